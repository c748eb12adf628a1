#include "lists/web_text.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "platform/code_page.h"

namespace kv::lists::web {

std::string groupText(GroupMask mask) {
  std::string text;
  for (int bit = 0; bit < 32; ++bit)
    if (mask & (GroupMask{1} << bit))
      text.push_back(bit < 8 ? static_cast<char>('1' + bit) : static_cast<char>('A' + bit - 8));
  return text;
}

void appendUnicode(std::string& out, std::string_view text, int codePage) {
  platform::appendCodePageAsUtf8(out, text.data(), text.size(), codePage);
}

namespace {

// What appendHtml does with each byte: 0 copy as it is (ASCII text),
// 1 convert from the code page, 2 write a character reference, 3 a control
// byte.
constexpr auto kHtmlClass = [] {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = 3;
  t[0x7f] = 3;
  for (int c = 0x80; c < 0x100; ++c) t[c] = 1;
  for (unsigned char c : {'&', '<', '>', '"', '\''}) t[c] = 2;
  return t;
}();

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighs = 0x8080808080808080ull;

// Eight bytes at a time: whether any byte is below n (n <= 128; exact only
// when no byte has its high bit), or equal to c. A borrow out of a byte that
// matches can mark the byte above it too, so the tests are exact about
// whether some byte matches, not about which.
constexpr uint64_t anyBelow(uint64_t w, unsigned n) { return (w - kOnes * n) & ~w & kHighs; }
constexpr uint64_t anyEqual(uint64_t w, unsigned char c) {
  const uint64_t x = w ^ (kOnes * c);
  return (x - kOnes) & ~x & kHighs;
}

uint64_t load8(const unsigned char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// Whether none of the eight bytes needs more than the code-page conversion.
// It may say no for a word that does not need more (the caller then looks
// at each byte), never yes for one that does.
bool plainForHtml(uint64_t w) {
  // Bytes of 80h and above pass anyBelow's test as "not below"; mask them out
  // so that they cannot hide a match in anyEqual either.
  return !(anyBelow(w & ~kHighs, 0x20) & ~w) && !anyEqual(w, 0x7f) && !anyEqual(w, '&') &&
         !anyEqual(w, '<') && !anyEqual(w, '>') && !anyEqual(w, '"') && !anyEqual(w, '\'');
}

const char* reference(unsigned char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    default:
      return "&#39;";
  }
}

}  // namespace

bool appendHtml(std::string& out, std::string_view text, int codePage, bool keepLineEnds) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  bool control = false;
  while (p < end) {
    const auto* run = p;
    while (end - run >= 8 && plainForHtml(load8(run))) run += 8;
    while (run < end && kHtmlClass[*run] <= 1) ++run;
    if (run > p)
      platform::appendCodePageAsUtf8(out, reinterpret_cast<const char*>(p),
                                     static_cast<size_t>(run - p), codePage);
    if (run == end) break;
    const unsigned char c = *run;
    if (kHtmlClass[c] == 2) {
      out += reference(c);
    } else if (keepLineEnds && c == '\n') {
      out.push_back('\n');
    } else if (keepLineEnds && c == '\r') {
      // dropped: the line end is the LF
    } else {
      control = true;
      platform::appendUnicodeAsUtf8(out, c == 0x7f ? char32_t{0x2421} : char32_t{0x2400} + c);
    }
    p = run + 1;
  }
  return control;
}

bool appendUnicodeForJson(std::string& out, std::string_view text, int codePage) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  bool escape = false;
  while (p < end) {
    // Plain ASCII that needs no escape goes over eight bytes at a time.
    const auto* run = p;
    for (; end - run >= 8; run += 8) {
      const uint64_t w = load8(run);
      if ((w & kHighs) || anyBelow(w, 0x20) || anyEqual(w, '"') || anyEqual(w, '\\')) break;
    }
    out.append(reinterpret_cast<const char*>(p), static_cast<size_t>(run - p));
    const auto* stop = end - run >= 8 ? run + 8 : end;
    for (p = run; p < stop; ++p) {
      const unsigned char c = *p;
      if (c >= 0x80) {
        platform::appendUnicodeAsUtf8(out, platform::codePageChar(c, codePage));
        continue;
      }
      if (c < 0x20 || c == '"' || c == '\\') escape = true;
      out.push_back(static_cast<char>(c));
    }
  }
  return escape;
}

bool plainAsciiForJson(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  for (; end - p >= 8; p += 8) {
    const uint64_t w = load8(p);
    if ((w & kHighs) || anyBelow(w, 0x20) || anyEqual(w, '"') || anyEqual(w, '\\')) return false;
  }
  for (; p < end; ++p)
    if (*p >= 0x80 || *p < 0x20 || *p == '"' || *p == '\\') return false;
  return true;
}

bool needsJsonEscape(std::string_view text) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == '"' || c == '\\') return true;
  }
  return false;
}

void appendNumber(std::string& out, unsigned long long value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

std::string_view descriptionLine(const char* description, size_t cutAt) {
  if (!description) return {};
  while (*description == ' ') ++description;
  size_t n = std::strcspn(description, "\r\n");
  if (cutAt > 0 && n > cutAt) n = cutAt;
  return {description, n};
}

const char* periodUnit(LimitUnit unit) {
  switch (unit) {
    case LimitUnit::kDays:
      return "days";
    case LimitUnit::kWeeks:
      return "weeks";
    case LimitUnit::kFiles:
    case LimitUnit::kMonths:
      break;
  }
  return "months";
}

}  // namespace kv::lists::web
