#include "platform/cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace kv::platform {
namespace {

constexpr int kSlots = 16;
constexpr size_t kPathRoom = 4096;

// Written only with the signals blocked, one thread at a time; read by the
// handler, which takes a slot's path only once its flag says it is whole.
char registry[kSlots][kPathRoom];
std::atomic<int> used[kSlots];
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the flags");
std::mutex writers;  // never taken by the handler

StepHook stepHook = nullptr;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

class SignalsBlocked {
 public:
  SignalsBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kSignals) sigaddset(&set, s);
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsBlocked() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

extern "C" void removeTemporariesAndEnd(int sig) {
  for (int i = 0; i < kSlots; ++i)
    if (used[i].load(std::memory_order_acquire)) ::unlink(registry[i]);
  ::_exit(128 + sig);
}

}  // namespace

void installSignalCleanup() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = removeTemporariesAndEnd;
  sigemptyset(&sa.sa_mask);
  for (int s : kSignals) sigaddset(&sa.sa_mask, s);
  for (int s : kSignals) {
    // A signal the caller chose to ignore (nohup) stays ignored.
    struct sigaction old;
    if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(s, &sa, nullptr);
  }
}

void registerTemporary(const char* hostPath) {
  const size_t n = std::strlen(hostPath);
  if (n >= kPathRoom) return;
  SignalsBlocked blocked;
  std::lock_guard<std::mutex> lock(writers);
  for (int i = 0; i < kSlots; ++i) {
    if (used[i].load(std::memory_order_relaxed)) continue;
    std::memcpy(registry[i], hostPath, n + 1);
    used[i].store(1, std::memory_order_release);
    return;
  }
}

void forgetTemporary(const char* hostPath) {
  SignalsBlocked blocked;
  std::lock_guard<std::mutex> lock(writers);
  for (int i = 0; i < kSlots; ++i)
    if (used[i].load(std::memory_order_relaxed) && std::strcmp(registry[i], hostPath) == 0)
      used[i].store(0, std::memory_order_release);
}

void setStepHook(StepHook hook) { stepHook = hook; }

void beforeStep(const char* step, const char* path) {
  if (stepHook) stepHook(step, path);
}

}  // namespace kv::platform
