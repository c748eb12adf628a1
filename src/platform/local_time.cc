// Packed OS/2 dates and ISO 8601 texts in local time.
#include "platform/local_time.h"

#include <climits>
#include <ctime>

namespace kv::platform {
namespace {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and
// back (the civil-date algorithms on 400-year eras).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  // The year starts on 1 March so February's leap day ends it. For 1970-01-01 the shifted year is
  // 1969, with era 4, yoe 369 and doy 306, so doe is 135080 and 4*146097+135080-719468 gives 0.
  y -= m <= 2;
  // Floor division for negative years, so each era is exactly 400 years of 146097 days.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int64_t& y, int& m, int& d) {
  // Shifts the count to start at 0000-03-01, undoing the 719468 above; the steps below recover the
  // era, the year of the era and the March-based day of the year in turn.
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections remove the leap days (every fourth year, not centuries, but every fourth
  // century) so dividing by 365 gives the year of the era.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

// Local time minus UTC at a moment, as localtime_r gives it; false when it
// gives nothing or the moment is a leap second.
bool offsetAt(int64_t t, int64_t& offset) {
  const time_t tt = static_cast<time_t>(t);
  struct tm tm {};
  // tm_sec above 59 marks a leap second, which would put the offset one second off.
  if (!localtime_r(&tt, &tm) || tm.tm_sec > 59) return false;
  // Reading the local fields as if they were UTC and subtracting t gives the offset, such as 3600
  // for a zone one hour east.
  const int64_t local =
      daysFromCivil(tm.tm_year + int64_t{1900}, tm.tm_mon + 1, tm.tm_mday) * 86400 +
      tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
  offset = local - t;
  return true;
}

// Packs local calendar fields into the date and time words, clamping years
// outside 1980..2107 to the first and last moment the words can hold.
void packFields(int64_t year, int month, int day, int hours, int minutes, int twoSeconds,
                uint16_t& date, uint16_t& time) {
  if (year < 1980) {
    date = (1 << 5) | 1;  // 1980-01-01 00:00:00
    time = 0;
    return;
  }
  if (year > 2107) {
    date = static_cast<uint16_t>((127 << 9) | (12 << 5) | 31);  // 2107-12-31 23:59:58
    time = static_cast<uint16_t>((23 << 11) | (59 << 5) | 29);
    return;
  }
  date = static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
  time = static_cast<uint16_t>((hours << 11) | (minutes << 5) | twoSeconds);
}

}  // namespace

void LocalTimePacker::pack(int64_t epochSeconds, uint16_t& date, uint16_t& time) {
  // The same moment asked again reuses the last words without touching the offset cache.
  if (haveLast_ && epochSeconds == last_) {
    date = lastDate_;
    time = lastTime_;
    return;
  }
  packAnew(epochSeconds, date, time);
  haveLast_ = true;
  last_ = epochSeconds;
  lastDate_ = date;
  lastTime_ = time;
}

void LocalTimePacker::packAnew(int64_t epochSeconds, uint16_t& date, uint16_t& time) {
  // Far outside 1980..2107 the clamps answer; packLocalTime knows them.
  constexpr int64_t kFrom = 315532800 - 3 * 86400;  // 1979-12-29 UTC
  constexpr int64_t kTo = 4354819200 + 3 * 86400;   // 2108-01-04 UTC
  if (epochSeconds < kFrom || epochSeconds > kTo) return packLocalTime(epochSeconds, date, time);
  const int64_t hour = epochSeconds / 3600;
  auto it = offsets_.find(hour);
  if (it == offsets_.end()) {
    int64_t first = 0, last = 0;
    int32_t value = kVaries;
    // An hour whose first and last second give the same offset, within two days either way, caches
    // that offset; otherwise kVaries sends every moment of that hour through packLocalTime.
    if (offsetAt(hour * 3600, first) && offsetAt(hour * 3600 + 3599, last) && first == last &&
        first > -2 * 86400 && first < 2 * 86400)
      value = static_cast<int32_t>(first);
    it = offsets_.emplace(hour, value).first;
  }
  if (it->second == kVaries) return packLocalTime(epochSeconds, date, time);
  // 1994-07-03 19:05:08 UTC with offset 7200 gives local 21:05:08: local/86400 is the day number
  // and local%86400 is 75908 seconds, which gives 21 h, 5 min and 4 two-second units.
  const int64_t local = epochSeconds + it->second;  // positive in this range
  const int64_t seconds = local % 86400;
  int64_t year;
  int month, day;
  civilFromDays(local / 86400, year, month, day);
  packFields(year, month, day, static_cast<int>(seconds / 3600),
             static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60 / 2), date, time);
}

void packLocalTime(int64_t epochSeconds, uint16_t& date, uint16_t& time) {
  struct tm tm {};
  bool low = epochSeconds < 0;
  bool ok = false;
  if (epochSeconds >= LONG_MIN && epochSeconds <= LONG_MAX) {
    time_t t = static_cast<time_t>(epochSeconds);
    ok = localtime_r(&t, &tm) != nullptr;
  }
  // When localtime_r fails or the value does not fit a long, year 0 or 9999 makes packFields
  // clamp, so the zeroed fields are never packed.
  int year = ok ? tm.tm_year + 1900 : (low ? 0 : 9999);
  int twoSeconds = tm.tm_sec / 2;
  if (twoSeconds > 29) twoSeconds = 29;  // a leap second
  packFields(year, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, twoSeconds, date, time);
}

int64_t unpackLocalTime(uint16_t date, uint16_t time) {
  struct tm tm {};
  tm.tm_year = (date >> 9) + 80;
  tm.tm_mon = ((date >> 5) & 0x0f) - 1;
  tm.tm_mday = date & 0x1f;
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 0x3f;
  tm.tm_sec = (time & 0x1f) * 2;
  tm.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&tm));
}

namespace {

char* putDigits(char* p, long long v, int width) {
  if (width == 2) {  // the common case, without a loop
    p[0] = static_cast<char>('0' + v / 10 % 10);
    p[1] = static_cast<char>('0' + v % 10);
    return p + 2;
  }
  // Digits are written from the right; a value wider than `width` keeps only its low digits.
  for (int i = width - 1; i >= 0; --i) {
    p[i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return p + width;
}

// "YYYY-MM-DDTHH:MM:SS+HH:MM" from local fields and the offset in seconds.
void appendIso(std::string& out, long long year, int month, int day, int hours, int minutes,
               int seconds, int64_t offset) {
  char buf[32];
  char* p = buf;
  // Years are held to four digits so the fixed layout and the 32-byte buffer always suffice.
  if (year < 0 || year > 9999) year = year < 0 ? 0 : 9999;
  p = putDigits(p, year, 4);
  *p++ = '-';
  p = putDigits(p, month, 2);
  *p++ = '-';
  p = putDigits(p, day, 2);
  *p++ = 'T';
  p = putDigits(p, hours, 2);
  *p++ = ':';
  p = putDigits(p, minutes, 2);
  *p++ = ':';
  p = putDigits(p, seconds, 2);
  *p++ = offset < 0 ? '-' : '+';
  // The offset is written in whole minutes: -19800 gives "-05:30".
  const int64_t magnitude = (offset < 0 ? -offset : offset) / 60;
  p = putDigits(p, (magnitude / 60) % 100, 2);
  *p++ = ':';
  p = putDigits(p, magnitude % 60, 2);
  out.append(buf, static_cast<size_t>(p - buf));
}

}  // namespace

std::string isoLocalTime(int64_t epochSeconds) {
  const time_t t = static_cast<time_t>(epochSeconds);
  struct tm tm {};
  std::string out;
  // Without local fields, the text is the epoch in UTC.
  if (!localtime_r(&t, &tm)) return "1970-01-01T00:00:00+00:00";
  int64_t offset = 0;
  // An unknown offset (or a leap second) is written as +00:00 while the fields stay local.
  if (!offsetAt(epochSeconds, offset)) offset = 0;
  appendIso(out, tm.tm_year + 1900LL, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
            tm.tm_sec > 59 ? 59 : tm.tm_sec, offset);
  return out;
}

bool IsoTimeFormatter::format(uint16_t date, uint16_t time, std::string& out) {
  if ((date & 0x1f) == 0) return false;
  // The day is never 0 here, so the initial lastMoment_ of 0 never matches by accident.
  const uint32_t moment = static_cast<uint32_t>(date) << 16 | time;
  if (moment == lastMoment_) {
    out += lastText_;
    return true;
  }
  const unsigned hours = time >> 11;
  if (date != lastDate_) {
    // One offset for the whole day when its first and last moment agree
    // (no change of daylight saving that day); else one per hour.
    auto it = dayOffsets_.find(date);
    if (it == dayOffsets_.end()) {
      int64_t first = 0, last = 0;
      // 0xBF7D is (23<<11)|(59<<5)|29 = 49021.
      const bool known = offsetAt(unpackLocalTime(date, 0), first) &&
                         offsetAt(unpackLocalTime(date, 0xBF7D), last);  // 23:59:58
      it = dayOffsets_.emplace(date, known && first == last ? static_cast<int32_t>(first) : kVaries)
               .first;
    }
    lastDate_ = date;
    lastDayOffset_ = it->second;
  }
  int32_t offset = lastDayOffset_;
  if (offset == kVaries) {
    // The date sits above the five-bit hour (0..23), so each hour of a varying day has its own
    // entry.
    const uint32_t key = static_cast<uint32_t>(date) << 5 | hours;
    auto it = hourOffsets_.find(key);
    if (it == hourOffsets_.end()) {
      int64_t value = 0;
      if (!offsetAt(unpackLocalTime(date, time), value)) value = 0;
      it = hourOffsets_.emplace(key, static_cast<int32_t>(value)).first;
    }
    offset = it->second;
  }
  lastText_.clear();
  // The text shows the stored fields as they are; only the offset comes from the zone.
  appendIso(lastText_, (date >> 9) + 1980LL, (date >> 5) & 0x0f, date & 0x1f,
            static_cast<int>(hours), (time >> 5) & 0x3f, (time & 0x1f) * 2, offset);
  lastMoment_ = moment;
  out += lastText_;
  return true;
}

}  // namespace kv::platform
