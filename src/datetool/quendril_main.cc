// QUENDRIL's entry point: wires the real host services to the date utility.
#include <cstdio>

#include "datetool/datetool.h"
#include "platform/posix_fs.h"

int main(int argc, char** argv) {
  using namespace kv;
  platform::Environment env = platform::Environment::fromProcess();
  // The only bytes above 7Fh QUENDRIL prints are host file names and the
  // specifications as given, which are already in the terminal's character
  // set: pass them through unchanged on both streams.
  platform::StreamConsole out(stdout, false);
  platform::StreamConsole err(stderr, false);
  platform::PosixFs fs;
  platform::SystemClock clock(env);
  platform::Host host(fs, clock, env, err);
  int code = datetool::runQuendril(host, out, err, argc, argv);
  out.flush();
  err.flush();
  return code;
}
