// ASCII letters without regard to case, the way OS/2 compares names: only
// 'a'..'z' change; code-page letters (80h and up) are left as they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kv::platform {

constexpr char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string upperCased(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = upper(c);
  return u;
}

inline bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

}  // namespace kv::platform
