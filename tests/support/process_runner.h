// ProcessRunner: runs a program as a child process with a chosen
// environment, working directory and (when the caller is root) user, and
// captures what it writes to standard output and standard error:
//
//   kv::test::ProcessRun run;
//   run.argv = {KV_BINARY_DIR "/bin/korventa", "/Q"};
//   run.env = {{"OS2_DRIVE_C", dir}, {"SOURCE_DATE_EPOCH", "1718452800"}};
//   run.cwd = dir;
//   kv::test::ProcessResult r = kv::test::runProcess(run);
//   EXPECT_EQ(r.exitCode, 0) << r.describe();
//
// The child gets only the variables given (plus TZ=UTC unless TZ is given),
// and standard input from /dev/null. A child still running after
// `timeoutSeconds` is killed, so a hang fails the test instead of the suite.
#pragma once

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kv::test {

struct ProcessRun {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::map<std::string, std::string> env;
  std::string cwd;           // empty: the caller's
  std::optional<uid_t> uid;  // run as this user (needs root)
  std::optional<gid_t> gid;
  int timeoutSeconds = 30;
};

struct ProcessResult {
  // The exit status; -N when the child was ended by signal N (a crash).
  int exitCode = -1;
  std::string out;
  std::string err;
  bool timedOut = false;
  // The child could not be started (chdir, user change or exec failed);
  // `err` says why.
  bool startFailed = false;

  bool crashed() const { return exitCode < 0; }
  // Exit code and both streams, for failure messages.
  std::string describe() const;
};

ProcessResult runProcess(const ProcessRun& run);

}  // namespace kv::test
