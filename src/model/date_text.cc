/*
 * Turns packed file dates and times into fixed-width text in the country's field order and
 * separators, and formats a run's time stamp from epoch seconds. putDate and putTime write into
 * the caller's buffer through one digit writer and return where they stopped. dateText and
 * timeText run them on a local buffer and copy the result.
 */
#include "model/date_text.h"

#include <cstdio>
#include <ctime>

namespace kv {
namespace {

// "%2u" (pad ' ') or "%02u" (pad '0') of a number below 1000.
char* digits(char* p, unsigned v, char pad) {
  // From 100 on, the hundreds digit is written and the tens are zero-padded: 103 gives "103", not
  // "1 3".
  if (v >= 100) {
    *p++ = static_cast<char>('0' + v / 100);
    v %= 100;
    pad = '0';
  }
  *p++ = v >= 10 ? static_cast<char>('0' + v / 10) : pad;
  *p++ = static_cast<char>('0' + v % 10);
  return p;
}

}  // namespace

// Written without printf: the lists call these for every entry. The text
// ends at a NUL separator, as it would in printf's output string.
char* putDate(char* p, const platform::CountryInfo& country, PackedDate date, YearForm year) {
  const unsigned day = dateDay(date);
  const unsigned month = dateMonth(date);
  const bool monthFirst = country.dateFormat == 0;
  p = digits(p, monthFirst ? month : day, ' ');
  if (country.dateSeparator == '\0') return p;
  *p++ = country.dateSeparator;
  p = digits(p, monthFirst ? day : month, '0');
  *p++ = country.dateSeparator;
  // Adding 80 gives years since 1900: a stored 23 gives 103, written "03" in two-digit form or
  // "103" otherwise.
  if (year == YearForm::kTwoDigits) return digits(p, (dateYears(date) + 80) % 100, '0');
  return digits(p, dateYears(date) + 80, ' ');
}

char* putTime(char* p, const platform::CountryInfo& country, PackedTime time, TimeForm form) {
  unsigned hours = timeHours(time);
  char suffix = ' ';
  if (country.timeFormat == 0) {
    // Example: hour 13 gives " 1p", hour 12 gives "12p", and hour 0 stays " 0a".
    suffix = hours >= 12 ? 'p' : 'a';
    if (hours > 12) hours -= 12;
  }
  p = digits(p, hours, ' ');
  if (country.timeSeparator == '\0') return p;
  *p++ = country.timeSeparator;
  p = digits(p, timeMinutes(time), '0');
  if (form == TimeForm::kSeconds) {
    *p++ = country.timeSeparator;
    // Seconds are stored in two-second steps, so a stored 3 is written "06".
    p = digits(p, timeTwoSeconds(time) * 2, '0');
  }
  *p++ = suffix;
  return p;
}

std::string dateText(const platform::CountryInfo& country, PackedDate date, YearForm year) {
  // 16 bytes holds the at most 10 characters written, and no terminator is needed.
  char buf[16];
  return std::string(buf, putDate(buf, country, date, year));
}

std::string timeText(const platform::CountryInfo& country, PackedTime time, TimeForm form) {
  char buf[16];
  return std::string(buf, putTime(buf, country, time, form));
}

std::string stampText(int64_t epochSeconds) {
  static const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  time_t t = static_cast<time_t>(epochSeconds);
  struct tm tm {};
  localtime_r(&t, &tm);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s %s %2d %02d:%02d", kDays[tm.tm_wday], kMonths[tm.tm_mon],
                tm.tm_mday, tm.tm_hour, tm.tm_min);
  return buf;
}

}  // namespace kv
