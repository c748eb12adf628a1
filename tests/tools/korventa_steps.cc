// KORVENTA with a step hook, for the crash tests: the real program, whose
// host layer calls the hook before every step that changes a file (see
// platform/cleanup.h). Environment:
//   KV_STOP_AT_STEP=N    before step N (counted from 1) the process sends
//                        itself a signal
//   KV_STOP_SIGNAL=S     that signal (default 9, SIGKILL: a dead stop)
//   KV_STEP_LOG=FILE     appends "N step path" for every step to FILE
// Built with the tests only; the program itself never sets a hook.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/korventa_run.h"
#include "platform/cleanup.h"
#include "platform/posix_fs.h"

namespace {

long stopAt = 0;
int stopSignal = SIGKILL;
const char* stepLog = nullptr;
long steps = 0;

void onStep(const char* step, const char* path) {
  ++steps;
  if (stepLog) {
    const std::string line = std::to_string(steps) + " " + step + " " + path + "\n";
    int fd = ::open(stepLog, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
      if (::write(fd, line.data(), line.size()) < 0) {
      }
      ::close(fd);
    }
  }
  if (steps == stopAt) ::raise(stopSignal);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace kv;
  if (const char* v = std::getenv("KV_STOP_AT_STEP")) stopAt = std::atol(v);
  if (const char* v = std::getenv("KV_STOP_SIGNAL")) stopSignal = std::atoi(v);
  stepLog = std::getenv("KV_STEP_LOG");
  platform::setStepHook(onStep);

  platform::installSignalCleanup();
  platform::Environment env = platform::Environment::fromProcess();
  platform::StreamConsole out(stdout, false);
  platform::StreamConsole err(stderr, false);
  platform::PosixFs fs;
  platform::SystemClock clock(env);
  platform::Host host(fs, clock, env, err);
  host.setSystemInfo(platform::PosixFs::systemInfo());
  RunContext ctx(host, out, err);
  ctx.settings.wordBits = static_cast<int>(sizeof(void*)) * CHAR_BIT;
  int code = runKorventa(ctx, argc, argv);
  out.flush();
  err.flush();
  return code;
}
