// The host clock.
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace kv::platform {

SystemClock::SystemClock(const Environment& env) {
  auto v = env.get("SOURCE_DATE_EPOCH");
  // An unset, empty or over-long value leaves fixed_ empty, so now() reads the host clock; at most
  // 18 digits keeps t below the int64_t limit.
  if (!v || v->empty() || v->size() > 18) return;
  int64_t t = 0;
  for (char c : *v) {
    // A sign, a space or any other non-digit makes the whole value ignored.
    if (c < '0' || c > '9') return;
    t = t * 10 + (c - '0');
  }
  fixed_ = t;
}

int64_t SystemClock::now() const {
  if (fixed_) return *fixed_;
  return static_cast<int64_t>(std::time(nullptr));
}

int64_t SystemClock::monotonicMs() const {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

}  // namespace kv::platform
