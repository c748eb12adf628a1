// Country information: the four values the programs format dates and times
// with, and the code page of the lists.
#pragma once

#include <string>

namespace kv::platform {

struct CountryInfo {
  int dateFormat = 0;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
  char dateSeparator = '-';
  char timeSeparator = ':';
  int timeFormat = 0;  // 0 twelve-hour clock, 1 twenty-four-hour clock
  int codePage = 437;
};

// Parses an OS2_COUNTRY value such as "MDY-:12", "DMY.:24" or "ymd-.24".
// Returns false (and leaves `out` unchanged) when the value is malformed.
bool parseCountry(const std::string& value, CountryInfo& out);

}  // namespace kv::platform
