// Wildcard patterns of directory searches.
#include "platform/search_pattern.h"
#include "platform/ascii.h"

namespace kv::platform {
namespace {

// '*' any run, '?' exactly one character, letters without regard to case.
bool wildMatch(const char* p, const char* pe, const char* n, const char* ne) {
  const char* starP = nullptr;
  const char* starN = nullptr;
  while (n < ne) {
    if (p < pe && *p == '*') {
      starP = ++p;
      starN = n;
    } else if (p < pe && (*p == '?' || upper(*p) == upper(*n))) {
      ++p;
      ++n;
    } else if (starP) {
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

bool hasWildcard(const std::string& pattern) {
  return pattern.find_first_of("*?") != std::string::npos;
}

bool matchSearchPattern(const std::string& pattern, const std::string& name) {
  const char* p = pattern.data();
  const char* n = name.data();
  if (wildMatch(p, p + pattern.size(), n, n + name.size())) return true;
  // A final ".*" also takes a name without any dot.
  size_t len = pattern.size();
  if (len >= 2 && pattern.compare(len - 2, 2, ".*") == 0 && name.find('.') == std::string::npos)
    return wildMatch(p, p + len - 2, n, n + name.size());
  return false;
}

}  // namespace kv::platform
