// The clocks the programs read: the time of day (for dates) and a clock
// that only moves forward (for time limits).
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
};

// The host clock, or SOURCE_DATE_EPOCH when it holds a whole number.
class SystemClock : public Clock {
 public:
  explicit SystemClock(const Environment& env);
  int64_t now() const override;

 private:
  std::optional<int64_t> fixed_;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(int64_t t) : t_(t) {}
  int64_t now() const override { return t_; }
  void set(int64_t t) { t_ = t; }

 private:
  int64_t t_;
};

}  // namespace kv::platform
