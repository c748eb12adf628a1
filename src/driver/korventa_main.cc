// KORVENTA's entry point: wires the real host services to the run.
#include <cstdio>

#include "driver/run/korventa_run.h"
#include "platform/posix_fs.h"

#ifndef KORVENTA_WORD_BITS
#define KORVENTA_WORD_BITS 64
#endif

int main(int argc, char** argv) {
  using namespace kv;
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
  int code = runKorventa(ctx, argc, argv);
  out.flush();
  err.flush();
  return code;
}
