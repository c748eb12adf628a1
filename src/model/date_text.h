// Dates and times as the programs show them: packed file dates and times in
// the country's date order and with its separators, and the moment a run
// stamps on its lists. Every text here is built from values handed in, so
// it can be tested without a clock.
#pragma once

#include <cstdint>
#include <string>

#include "model/records.h"
#include "platform/country.h"

namespace kv {

// How dateText writes the year.
enum class YearForm {
  kTwoDigits,  // its last two digits, "%02u": 1994 gives "94", 2003 "03"
  kSince1900,  // years since 1900, "%2u": 1994 gives "94", 2003 "103"
};

// How timeText writes the time of day.
enum class TimeForm {
  kMinutes,  // "%2u%c%02u%c": hours, minutes, then 'a', 'p' or ' ' ("10:04a")
  kSeconds,  // "%2u%c%02u%c%02u%c": with seconds as well ("10:04:06a")
};

// "%2u%c%02u%c" and the year: month first when the country's date format is
// 0, else day first; the country's date separator between the fields.
// A NUL separator ends the text there.
std::string dateText(const platform::CountryInfo& country, PackedDate date,
                     YearForm year = YearForm::kTwoDigits);

// Hours, the time separator, minutes (and seconds), then a suffix. On a
// 12-hour clock (time format 0) hours from 13 on lose 12 and the suffix is
// 'p' from 12 o'clock on, 'a' before; on a 24-hour clock it is a blank.
// A NUL separator ends the text there.
std::string timeText(const platform::CountryInfo& country, PackedTime time,
                     TimeForm form = TimeForm::kMinutes);

// The same texts written at p, for the lists' hot columns: each returns the
// end of what it wrote (at most 9 and 10 characters); nothing is terminated.
char* putDate(char* p, const platform::CountryInfo& country, PackedDate date,
              YearForm year = YearForm::kTwoDigits);
char* putTime(char* p, const platform::CountryInfo& country, PackedTime time,
              TimeForm form = TimeForm::kMinutes);

// "Www Mmm dd hh:mm" for a moment in local time: the time stamp of a run.
std::string stampText(int64_t epochSeconds);

}  // namespace kv
