// Moments in local time (TZ honoured): packed into OS/2 date and time words,
// and written as ISO 8601 text. The classes remember the zone's offsets, so
// whole directories and lists cost few time-zone calls.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace kv::platform {

// Packs a moment (seconds since 1970 UTC) into OS/2 date and time words in
// local time (TZ honoured): seconds rounded down to even, clamped to
// 1980-01-01 00:00:00 .. 2107-12-31 23:59:58.
void packLocalTime(int64_t epochSeconds, uint16_t& date, uint16_t& time);
// Inverse of packLocalTime (local time), for writing creation dates.
int64_t unpackLocalTime(uint16_t date, uint16_t time);

// packLocalTime for many moments: remembers the zone's offset from UTC for
// each hour in which it does not change (both ends of the hour agree), so
// most moments need no localtime_r; hours with a change, leap seconds and
// moments far outside the packed range go through packLocalTime itself. The
// results are packLocalTime's. The zone (TZ) must stay the same for the
// packer's life.
class LocalTimePacker {
 public:
  void pack(int64_t epochSeconds, uint16_t& date, uint16_t& time);

 private:
  void packAnew(int64_t epochSeconds, uint16_t& date, uint16_t& time);

  static constexpr int32_t kVaries = INT32_MIN;
  std::unordered_map<int64_t, int32_t> offsets_;  // hour since 1970 -> seconds, or kVaries
  // The last moment packed: a file's times are often one and the same.
  bool haveLast_ = false;
  int64_t last_ = 0;
  uint16_t lastDate_ = 0, lastTime_ = 0;
};

// ISO 8601 text of a moment in local time (TZ honoured) with the zone's
// offset from UTC: "2026-12-13T05:22:48+01:00".
std::string isoLocalTime(int64_t epochSeconds);

// ISO 8601 texts of packed local dates and times, each with the offset from
// UTC that the zone had at that moment ("1994-07-03T21:05:08+02:00"). The
// offset is looked up once per day (per hour on a day when it changes) and
// remembered, so a whole list of dates costs few time-zone calls. A date
// word whose day is 0 has no text.
class IsoTimeFormatter {
 public:
  // False (and `out` unchanged) when the date word holds no date.
  bool format(uint16_t date, uint16_t time, std::string& out);

 private:
  static constexpr int32_t kVaries = INT32_MIN;
  std::unordered_map<uint16_t, int32_t> dayOffsets_;   // date -> seconds east, or kVaries
  std::unordered_map<uint32_t, int32_t> hourOffsets_;  // date << 5 | hour, on days that vary
  // The date asked last: files of one upload share it.
  uint16_t lastDate_ = 0;
  int32_t lastDayOffset_ = 0;
  // The moment written last and its text: a file's arrival is mostly its
  // last write.
  uint32_t lastMoment_ = 0;
  std::string lastText_;
};

}  // namespace kv::platform
