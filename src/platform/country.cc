// OS2_COUNTRY values.
#include <cctype>

#include "platform/ascii.h"
#include "platform/country.h"

namespace kv::platform {
namespace {

bool isSeparatorChar(char c) {
  return c > ' ' && c < 0x7f && !std::isalnum(static_cast<unsigned char>(c));
}

}  // namespace

bool parseCountry(const std::string& value, CountryInfo& out) {
  // The value must be exactly seven characters: three order letters, the date separator, the time
  // separator and two clock digits. For example, "dmy.:24" gives format 1, '.', ':' and the
  // 24-hour clock.
  if (value.size() != 7) return false;
  std::string order;
  for (int i = 0; i < 3; ++i) order.push_back(upper(value[i]));
  int format;
  if (order == "MDY")
    format = 0;
  else if (order == "DMY")
    format = 1;
  else if (order == "YMD")
    format = 2;
  else
    return false;
  // Separators must be printable, non-alphanumeric ASCII. out is written only after every check
  // passes.
  if (!isSeparatorChar(value[3]) || !isSeparatorChar(value[4])) return false;
  std::string clock = value.substr(5);
  if (clock != "12" && clock != "24") return false;
  out.dateFormat = format;
  out.dateSeparator = value[3];
  out.timeSeparator = value[4];
  out.timeFormat = clock == "24" ? 1 : 0;
  return true;
}

}  // namespace kv::platform
