// The clocks the programs read: the time of day (for dates) and a clock
// that only moves forward (for time limits). Logic reads both through
// Clock, so tests hand it fixed ones.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/environment.h"

namespace kv::platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since 1970-01-01 UTC.
  virtual int64_t now() const = 0;
  // Milliseconds from some fixed start on a clock that never goes back
  // (not set with the date, not SOURCE_DATE_EPOCH): for time limits only.
  virtual int64_t monotonicMs() const = 0;
};

// The host clock, or SOURCE_DATE_EPOCH when it holds a whole number.
class SystemClock : public Clock {
 public:
  explicit SystemClock(const Environment& env);
  int64_t now() const override;
  int64_t monotonicMs() const override;

 private:
  std::optional<int64_t> fixed_;
};

// A clock that stands still until told otherwise.
class FixedClock : public Clock {
 public:
  explicit FixedClock(int64_t t) : t_(t) {}
  int64_t now() const override { return t_; }
  int64_t monotonicMs() const override { return ms_; }
  void set(int64_t t) { t_ = t; }
  void advanceMs(int64_t ms) { ms_ += ms; }

 private:
  int64_t t_;
  int64_t ms_ = 0;
};

}  // namespace kv::platform
