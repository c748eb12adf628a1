// Runs a child process with pipes on its standard output and error, read
// together with poll() so neither pipe can fill up and stall the child.
#include "support/process_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace kv::test {
namespace {

struct Pipe {
  int fd[2] = {-1, -1};
  // O_CLOEXEC closes the status pipe's write end in the child on a successful exec. The parent
  // then reads end of file with no text, which means the start succeeded.
  bool open() { return ::pipe2(fd, O_CLOEXEC) == 0; }
  void closeEnd(int i) {
    if (fd[i] >= 0) ::close(fd[i]);
    fd[i] = -1;
  }
  // Closes whichever ends are still open, on every return path.
  ~Pipe() {
    closeEnd(0);
    closeEnd(1);
  }
};

// In the child: reports why it could not start and ends.
[[noreturn]] void startFailure(int fd, const char* step) {
  // Sends the failed step and errno text to the parent through the status pipe. It ends with
  // _exit(127), which skips exit handlers and buffers copied from the parent.
  const std::string text = std::string(step) + ": " + std::strerror(errno);
  (void)!::write(fd, text.data(), text.size());
  ::_exit(127);
}

}  // namespace

std::string ProcessResult::describe() const {
  std::string s = "exit code " + std::to_string(exitCode);
  if (timedOut) s += " (timed out)";
  if (startFailed) s += " (could not start)";
  return s + "\n--- stdout ---\n" + out + "\n--- stderr ---\n" + err;
}

ProcessResult runProcess(const ProcessRun& run) {
  ProcessResult result;
  Pipe out, err, status;
  // Fails before forking when there is no program or a pipe cannot be made.
  if (run.argv.empty() || !out.open() || !err.open() || !status.open()) {
    result.startFailed = true;
    result.err = "no program or no pipes";
    return result;
  }

  // The environment and arguments are built before fork, so the child only has to hand them to
  // execve. The strings must stay alive until then.
  std::vector<std::string> envText;
  for (const auto& [name, value] : run.env) envText.push_back(name + "=" + value);
  if (!run.env.count("TZ")) envText.push_back("TZ=UTC");
  std::vector<char*> envp, argv;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  // A copy, because execve takes non-const char pointers.
  std::vector<std::string> args = run.argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) {
    result.startFailed = true;
    result.err = std::string("fork: ") + std::strerror(errno);
    return result;
  }
  if (pid == 0) {
    const int report = status.fd[1];
    // The child's standard input is /dev/null, so a program that reads it gets end of file at once
    // instead of waiting.
    int devNull = ::open("/dev/null", O_RDONLY);
    if (devNull < 0 || ::dup2(devNull, 0) < 0 || ::dup2(out.fd[1], 1) < 0 ||
        ::dup2(err.fd[1], 2) < 0)
      startFailure(report, "redirect");
    if (!run.cwd.empty() && ::chdir(run.cwd.c_str()) != 0) startFailure(report, "chdir");
    // Supplementary groups and the group are dropped before the user changes, because once root is
    // given up they can no longer be changed.
    if (run.gid && (::setgroups(0, nullptr) != 0 || ::setgid(*run.gid) != 0))
      startFailure(report, "setgid");
    if (run.uid && ::setuid(*run.uid) != 0) startFailure(report, "setuid");
    ::execve(argv[0], argv.data(), envp.data());
    startFailure(report, "exec");
  }

  // The parent closes its write ends, so end of file arrives once the child has closed its own.
  out.closeEnd(1);
  err.closeEnd(1);
  status.closeEnd(1);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(run.timeoutSeconds);
  std::string startText;
  pollfd fds[3] = {{out.fd[0], POLLIN, 0}, {err.fd[0], POLLIN, 0}, {status.fd[0], POLLIN, 0}};
  std::string* sinks[3] = {&result.out, &result.err, &startText};
  int openCount = 3;
  // Reads until all three pipes reach end of file, or until the deadline passes.
  while (openCount > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // On a timeout the child is killed and reading stops, so output not yet read is lost.
    if (left.count() <= 0) {
      ::kill(pid, SIGKILL);
      result.timedOut = true;
      break;
    }
    // Waits at most the time left before the deadline.
    const int n = ::poll(fds, 3, static_cast<int>(left.count()));
    if (n < 0 && errno != EINTR) break;
    for (int i = 0; i < 3; ++i) {
      // POLLHUP and POLLERR are handled too, so the read that returns end of file still happens.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[65536];
      const ssize_t got = ::read(fds[i].fd, buf, sizeof buf);
      if (got > 0) {
        sinks[i]->append(buf, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --openCount;
      }
    }
  }

  int wstatus = 0;
  // Retried on EINTR so the child is always collected.
  while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  // A normal exit gives its status; death by signal gives the signal's negative number, for
  // example -9 after the timeout's SIGKILL.
  if (WIFEXITED(wstatus))
    result.exitCode = WEXITSTATUS(wstatus);
  else if (WIFSIGNALED(wstatus))
    result.exitCode = -WTERMSIG(wstatus);
  // Any text on the status pipe means exec or a step before it failed, and it replaces whatever
  // the child wrote to stderr.
  if (!startText.empty()) {
    result.startFailed = true;
    result.err = startText;
  }
  return result;
}

}  // namespace kv::test
