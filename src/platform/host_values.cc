// The value-level services of the host layer: environment, country
// information, packed OS/2 dates, search patterns and the clock.
#include <cctype>
#include <climits>
#include <ctime>

#include "platform/host.h"

// The POSIX process environment, a null-terminated array of "NAME=value" strings that fromProcess
// walks.
extern char** environ;

namespace kv::platform {
namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool isSeparatorChar(char c) {
  // Separators are printable ASCII other than space, letters and digits: '/', '.' or ':' qualify,
  // '5' or ' ' do not.
  return c > ' ' && c < 0x7f && !std::isalnum(static_cast<unsigned char>(c));
}

// '*' any run, '?' exactly one character, letters without regard to case.
bool wildMatch(const char* p, const char* pe, const char* n, const char* ne) {
  const char* starP = nullptr;
  const char* starN = nullptr;
  while (n < ne) {
    if (p < pe && *p == '*') {
      // Remember where the pattern resumes after the star and which name character the star began
      // at, so a later mismatch can retry with the star taking one more character.
      starP = ++p;
      starN = n;
    } else if (p < pe && (*p == '?' || upper(*p) == upper(*n))) {
      ++p;
      ++n;
    } else if (starP) {
      // Backtrack: the last star swallows one more name character and matching restarts just after
      // it, so "*.TXT" against "A.B.TXT" fails from the first dot and succeeds from the second.
      p = starP;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pe && *p == '*') ++p;
  return p == pe;
}

}  // namespace

std::optional<std::string> Environment::get(const std::string& name) const {
  auto it = vars.find(name);
  if (it == vars.end()) return std::nullopt;
  return it->second;
}

Environment Environment::fromProcess() {
  Environment env;
  // A null environ gives an empty set; entries without '=' are skipped, and emplace keeps the
  // first of duplicate names.
  for (char** e = environ; e && *e; ++e) {
    std::string entry(*e);
    size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    env.vars.emplace(entry.substr(0, eq), entry.substr(eq + 1));
  }
  return env;
}

bool parseCountry(const std::string& value, CountryInfo& out) {
  // Exactly seven characters: a date order (any case), a date separator, a time separator and "12"
  // or "24"; "DMY./24" gives dateFormat 1, '.', '/' and timeFormat 1.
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
  if (!isSeparatorChar(value[3]) || !isSeparatorChar(value[4])) return false;
  std::string clock = value.substr(5);
  if (clock != "12" && clock != "24") return false;
  out.dateFormat = format;
  out.dateSeparator = value[3];
  out.timeSeparator = value[4];
  out.timeFormat = clock == "24" ? 1 : 0;
  return true;
}

void packLocalTime(int64_t epochSeconds, uint16_t& date, uint16_t& time) {
  struct tm tm {};
  bool low = epochSeconds < 0;
  bool ok = false;
  // Only values that fit a long reach localtime_r; others, or a failed conversion, give year 0 or
  // 9999 and so the clamps below.
  if (epochSeconds >= LONG_MIN && epochSeconds <= LONG_MAX) {
    time_t t = static_cast<time_t>(epochSeconds);
    ok = localtime_r(&t, &tm) != nullptr;
  }
  int year = ok ? tm.tm_year + 1900 : (low ? 0 : 9999);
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
  // Packed seconds are halved, so 37 s is stored as 18; a leap second's 60 would give 30, so it is
  // held at 29.
  int twoSeconds = tm.tm_sec / 2;
  if (twoSeconds > 29) twoSeconds = 29;  // a leap second
  // Date word: years since 1980 in bits 9-15, month in 5-8, day in 0-4; 1994-07-03 gives
  // (14<<9)|(7<<5)|3 = 7395. Time word: hour in 11-15, minute in 5-10, two-second count in 0-4.
  date = static_cast<uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | twoSeconds);
}

int64_t unpackLocalTime(uint16_t date, uint16_t time) {
  struct tm tm {};
  // mktime normalises these fields and, with tm_isdst -1, decides whether daylight saving applies.
  tm.tm_year = (date >> 9) + 80;
  tm.tm_mon = ((date >> 5) & 0x0f) - 1;
  tm.tm_mday = date & 0x1f;
  tm.tm_hour = time >> 11;
  tm.tm_min = (time >> 5) & 0x3f;
  tm.tm_sec = (time & 0x1f) * 2;
  tm.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&tm));
}

bool matchSearchPattern(const std::string& pattern, const std::string& name) {
  const char* p = pattern.data();
  const char* n = name.data();
  if (wildMatch(p, p + pattern.size(), n, n + name.size())) return true;
  // A final ".*" also takes a name without any dot.
  size_t len = pattern.size();
  // "README" against "*.*" fails the full match but then matches "*" once the ".*" is dropped.
  if (len >= 2 && pattern.compare(len - 2, 2, ".*") == 0 &&
      name.find('.') == std::string::npos)
    return wildMatch(p, p + len - 2, n, n + name.size());
  return false;
}

SystemClock::SystemClock(const Environment& env) {
  auto v = env.get("SOURCE_DATE_EPOCH");
  // An empty value, one over 18 digits (which could overflow int64) or one with a non-digit leaves
  // the clock following the system time.
  if (!v || v->empty() || v->size() > 18) return;
  int64_t t = 0;
  for (char c : *v) {
    if (c < '0' || c > '9') return;
    t = t * 10 + (c - '0');
  }
  fixed_ = t;
}

int64_t SystemClock::now() const {
  // A valid SOURCE_DATE_EPOCH makes every now() return the same moment.
  if (fixed_) return *fixed_;
  return static_cast<int64_t>(std::time(nullptr));
}

}  // namespace kv::platform
