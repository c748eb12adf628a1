// KORVENTA's entry point: wires the real host services to the run.
#include <cstdio>
#include <thread>

#include "driver/korventa_run.h"
#include "platform/cleanup.h"
#include "platform/posix_fs.h"

#include <climits>

// The word size the created-with block shows: the pointer width of this
// build, or 16 for the build with the 16-bit behaviour.
#ifndef KORVENTA_WORD_BITS
#define KORVENTA_WORD_BITS (static_cast<int>(sizeof(void*)) * CHAR_BIT)
#endif

int main(int argc, char** argv) {
  using namespace kv;
  // A run ended by SIGINT, SIGTERM or SIGHUP leaves no temporary file.
  platform::installSignalCleanup();
  platform::Environment env = platform::Environment::fromProcess();
  platform::StreamConsole out(stdout, platform::StreamConsole::wantsUtf8(stdout));
  platform::StreamConsole err(stderr, platform::StreamConsole::wantsUtf8(stderr));
  platform::PosixFs fs;
  platform::SystemClock clock(env);
  platform::Host host(fs, clock, env, err);
  host.setSystemInfo(platform::PosixFs::systemInfo());
  out.setCodePage(host.country().codePage);
  err.setCodePage(host.country().codePage);
  RunContext ctx(host, out, err);
  ctx.settings.wordBits = KORVENTA_WORD_BITS;
  ctx.threads = collectionThreads(env, std::thread::hardware_concurrency());
  int code = runKorventa(ctx, argc, argv);
  out.flush();
  err.flush();
  return code;
}
