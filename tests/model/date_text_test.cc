// Dates and times as the lists and the file-date utility show them, checked
// against exact texts and, for every packed value, against the printf
// formats the texts are defined by.
#include "model/date_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace kv {
namespace {

using platform::CountryInfo;

// Sets only the four fields the date and time texts read; every other field keeps its default.
CountryInfo country(int dateFormat, char dateSep, char timeSep, int timeFormat) {
  CountryInfo c;
  c.dateFormat = dateFormat;
  c.dateSeparator = dateSep;
  c.timeSeparator = timeSep;
  c.timeFormat = timeFormat;
  return c;
}
// Format 0 puts the month first and, with time format 0, gives a 12-hour clock with an a or p
// suffix. kDe puts the day first with a 24-hour clock, and kSe differs from kDe in its separators
// only.
const CountryInfo kUs = country(0, '/', ':', 0);
const CountryInfo kDe = country(1, '.', ':', 1);
const CountryInfo kSe = country(2, '-', '.', 1);

// kTwoDigits prints the year modulo 100, so 2000 gives "00". kSince1900 prints year minus 1900 at
// least two wide, so 2003 gives "103" and 2107 gives "207". The packed value 0 has day 0 and month
// 0, and its 80 years since 1900 give " 0/00/80".
TEST(DateText, CountryOrderSeparatorAndYearForm) {
  struct Case {
    PackedDate date;
    CountryInfo country;
    YearForm year;
    const char* text;
  } cases[] = {
      {packDate(1993, 12, 10), country(1, '.', ':', 0), YearForm::kTwoDigits, "10.12.93"},
      {packDate(1993, 12, 10), country(0, '-', ':', 0), YearForm::kTwoDigits, "12-10-93"},
      {packDate(1993, 12, 10), country(2, '.', ':', 0), YearForm::kTwoDigits, "10.12.93"},
      {packDate(1994, 7, 3), country(1, '.', ':', 0), YearForm::kTwoDigits, " 3.07.94"},
      {packDate(2000, 1, 9), country(0, '/', ':', 0), YearForm::kTwoDigits, " 1/09/00"},
      {packDate(2003, 1, 2), kUs, YearForm::kTwoDigits, " 1/02/03"},

      {packDate(1994, 3, 15), kUs, YearForm::kSince1900, " 3/15/94"},
      {packDate(2003, 1, 2), kUs, YearForm::kSince1900, " 1/02/103"},
      {packDate(1999, 12, 31), kUs, YearForm::kSince1900, "12/31/99"},
      {packDate(2000, 7, 4), kDe, YearForm::kSince1900, " 4.07.100"},
      {packDate(1994, 3, 15), kDe, YearForm::kSince1900, "15.03.94"},
      {packDate(1994, 3, 15), kSe, YearForm::kSince1900, "15-03-94"},  // any non-0: day first
      {packDate(2107, 12, 31), kUs, YearForm::kSince1900, "12/31/207"},
      {0, kUs, YearForm::kSince1900, " 0/00/80"},  // no date at all
  };
  for (const Case& c : cases) EXPECT_EQ(dateText(c.country, c.date, c.year), c.text) << c.text;
}

// On the 12-hour clock hour 0 stays " 0" with "a", 12 stays "12" with "p", and 13 becomes " 1p".
// The 24-hour clock puts a blank where the suffix would go.
TEST(TimeText, TwelveAndTwentyFourHourClocksWithAndWithoutSeconds) {
  struct Case {
    PackedTime time;
    CountryInfo country;
    TimeForm form;
    const char* text;
  } cases[] = {
      {packTime(0, 15, 0), kUs, TimeForm::kMinutes, " 0:15a"},
      {packTime(12, 30, 0), kUs, TimeForm::kMinutes, "12:30p"},
      {packTime(13, 5, 0), kUs, TimeForm::kMinutes, " 1:05p"},
      {packTime(21, 5, 0), kUs, TimeForm::kMinutes, " 9:05p"},
      {packTime(23, 59, 0), kDe, TimeForm::kMinutes, "23:59 "},
      {packTime(7, 1, 0), kDe, TimeForm::kMinutes, " 7:01 "},

      {packTime(10, 4, 6), kUs, TimeForm::kSeconds, "10:04:06a"},
      {packTime(0, 0, 0), kUs, TimeForm::kSeconds, " 0:00:00a"},
      {packTime(0, 59, 58), kUs, TimeForm::kSeconds, " 0:59:58a"},
      {packTime(11, 59, 58), kUs, TimeForm::kSeconds, "11:59:58a"},
      {packTime(12, 0, 0), kUs, TimeForm::kSeconds, "12:00:00p"},
      {packTime(13, 5, 2), kUs, TimeForm::kSeconds, " 1:05:02p"},
      {packTime(23, 30, 10), kUs, TimeForm::kSeconds, "11:30:10p"},
      {packTime(13, 5, 2), kDe, TimeForm::kSeconds, "13:05:02 "},
      {packTime(0, 7, 8), kDe, TimeForm::kSeconds, " 0:07:08 "},
      {packTime(9, 7, 8), kSe, TimeForm::kSeconds, " 9.07.08 "},
  };
  for (const Case& c : cases) EXPECT_EQ(timeText(c.country, c.time, c.form), c.text) << c.text;
}

// Every packed value in both forms, against the printf formats the texts are
// defined by (a NUL separator ends the text, as it ends printf's output
// string).
TEST(DateAndTimeText, EveryPackedValueAsPrintfWritesIt) {
  // Format 2 stands for any non-zero format: like 1, it puts the day first.
  for (int format : {0, 1, 2}) {
    // With a NUL separator, snprintf's string ends after the first field, so dateText and timeText
    // must stop there too.
    for (char sep : {'.', '\0'}) {
      // The 12-hour clock is tested only together with the month-first order.
      const CountryInfo ci = country(format, sep, sep, format == 0 ? 0 : 1);
      // All 65536 16-bit values are tried, including day 0, days above 31 and months 13 to 15, so
      // the formatter may not reject or clamp any of them.
      for (unsigned v = 0; v <= 0xffff; ++v) {
        // The day sits in the low 5 bits, the month in the next 4 and the years since 1980 in the
        // top 7; 0xffff gives day 31, month 15 and 127 + 80 = 207 years since 1900.
        const unsigned day = v & 0x1f, month = (v >> 5) & 0x0f, years = (v >> 9) + 80;
        const unsigned first = format == 0 ? month : day, second = format == 0 ? day : month;
        char want[64];
        std::snprintf(want, sizeof want, "%2u%c%02u%c%02u", first, sep, second, sep, years % 100);
        // ASSERT stops at the first wrong value rather than reporting thousands of failures.
        ASSERT_EQ(dateText(ci, static_cast<PackedDate>(v)), std::string(want)) << v;
        std::snprintf(want, sizeof want, "%2u%c%02u%c%2u", first, sep, second, sep, years);
        ASSERT_EQ(dateText(ci, static_cast<PackedDate>(v), YearForm::kSince1900), std::string(want))
            << v;
        // 0xffff gives hours 31, minutes 63 and seconds 31 × 2 = 62, and these are printed as they
        // are.
        unsigned hours = v >> 11, minutes = (v >> 5) & 0x3f, seconds = (v & 0x1f) * 2;
        char suffix = ' ';
        if (ci.timeFormat == 0) {
          suffix = hours >= 12 ? 'p' : 'a';
          // Only hours above 12 are reduced, so 31 becomes 19p while 0 and 12 stay unchanged.
          if (hours > 12) hours -= 12;
        }
        // In the minutes form the suffix follows the minutes directly, with no separator.
        std::snprintf(want, sizeof want, "%2u%c%02u%c", hours, sep, minutes, suffix);
        ASSERT_EQ(timeText(ci, static_cast<PackedTime>(v)), std::string(want)) << v;
        std::snprintf(want, sizeof want, "%2u%c%02u%c%02u%c", hours, sep, minutes, sep, seconds,
                      suffix);
        ASSERT_EQ(timeText(ci, static_cast<PackedTime>(v), TimeForm::kSeconds), std::string(want))
            << v;
      }
    }
  }
}

// Only hours and minutes are shown, so the 06 and 58 seconds of these examples never appear.
TEST(StampText, DayMonthDateAndTimeInLocalTime) {
  // The tests run with TZ=UTC.
  EXPECT_EQ(stampText(763725846), "Tue Mar 15 10:04");   // 1994-03-15 10:04:06
  EXPECT_EQ(stampText(1293839998), "Fri Dec 31 23:59");  // 2010-12-31 23:59:58
}

}  // namespace
}  // namespace kv
