/*
 * Converts code pages 437 and 850 to and from Unicode. Each byte from 80h up is looked up in a
 * 128-entry table and encoded as UTF-8. Host names go the other way: they are decoded as strict
 * UTF-8 and searched in reverse tables built from the same arrays. Every lookup uses the 850 table
 * for code page 850 and the 437 table for any other number. A host name always yields some
 * code-page form: converted, converted with '?' for missing characters, or its raw bytes when it
 * is not valid UTF-8.
 */
#include "platform/code_page.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace kv::platform {
namespace {

// Unicode code points of bytes 80h-FFh.
constexpr char16_t kCp437Table[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80h
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88h
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90h
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98h
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0h
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8h
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0h
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8h
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0h
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8h
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0h
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8h
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0h
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8h
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0h
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8h
};

constexpr char16_t kCp850Table[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80h
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88h
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90h
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 98h
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0h
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8h
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // B0h
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // B8h
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // C0h
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8h
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // D0h
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // D8h
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // E0h
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // E8h
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // F0h
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // F8h
};

// Any code page other than 850 reads the 437 table.
const char16_t* tableFor(int codePage) { return codePage == 850 ? kCp850Table : kCp437Table; }

// Encodes one character in one to three bytes: one below 80h, two below 800h, otherwise three. For
// 3A9h the two bytes are C0h|0Eh = CEh and 80h|29h = A9h.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Decodes one UTF-8 character at text[i]; false when the bytes there are no
// well-formed character (overlong forms, surrogates and values beyond
// 10FFFFh included).
bool decodeUtf8(std::string_view text, size_t& i, char32_t& c) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  size_t extra;
  char32_t min;
  if (b0 < 0x80) {
    c = b0;
    ++i;
    return true;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1, c = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2, c = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3, c = b0 & 0x07, min = 0x10000;
  } else {
    // Continuation bytes, C0h, C1h and F5h to FFh cannot start a character.
    return false;
  }
  // The last continuation byte, at i + extra, must lie inside text, so a character cut off at the
  // end fails.
  if (i + extra >= text.size()) return false;
  for (size_t k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return false;
    // Each continuation byte adds six bits: C3h A9h gives (3 << 6) | 29h = E9h.
    c = (c << 6) | (b & 0x3F);
  }
  // min catches overlong forms, such as E0h 80h 80h, which decodes to 0, below 800h.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  // i moves past the character only on success.
  i += extra + 1;
  return true;
}

// Byte of the code page for a Unicode character, or 0 when it has none.
class ReverseTable {
 public:
  // Entry b maps to byte 80h + b, so a found byte is never 0, which leaves 0 free to mean none.
  explicit ReverseTable(const char16_t* table) {
    for (int b = 0; b < 128; ++b) entries_[b] = {table[b], static_cast<unsigned char>(0x80 + b)};
  }
  // A linear scan of the 128 pairs; the first matching entry wins.
  unsigned char find(char32_t c) const {
    for (const auto& [code, byte] : entries_)
      if (code == c) return byte;
    return 0;
  }

 private:
  std::array<std::pair<char32_t, unsigned char>, 128> entries_{};
};

}  // namespace

char32_t codePageChar(unsigned char byte, int codePage) {
  if (byte < 0x80) return byte;
  return tableFor(codePage)[byte - 0x80];
}

std::string codePageToUtf8(unsigned char byte, int codePage) {
  std::string out;
  appendUtf8(out, codePageChar(byte, codePage));
  return out;
}

std::string codePageTextToUtf8(std::string_view text, int codePage) {
  std::string out;
  // Reserves half again the input; longer output simply grows the string.
  out.reserve(text.size() + text.size() / 2);
  for (char ch : text) appendUtf8(out, codePageChar(static_cast<unsigned char>(ch), codePage));
  return out;
}

void appendCodePageAsUtf8(std::string& out, const char* data, size_t size, int codePage) {
  const char* end = data + size;
  while (data < end) {
    // Runs of ASCII are found eight bytes at a time.
    const char* run = data;
    while (end - run >= 8) {
      uint64_t word;
      std::memcpy(&word, run, 8);
      // A set high bit in any of the eight bytes ends the fast scan; the byte loop below then
      // finds the exact spot.
      if (word & 0x8080808080808080ull) break;
      run += 8;
    }
    while (run < end && static_cast<unsigned char>(*run) < 0x80) ++run;
    // Example: 20 ASCII bytes then a high byte. Two words pass, four more bytes pass singly, the
    // 20 bytes are copied, then the high byte is converted.
    out.append(data, static_cast<size_t>(run - data));
    if (run == end) break;
    appendUtf8(out, codePageChar(static_cast<unsigned char>(*run), codePage));
    // Scanning resumes right after the converted byte.
    data = run + 1;
  }
}

void appendUnicodeAsUtf8(std::string& out, char32_t c) { appendUtf8(out, c); }

bool isAscii(std::string_view text) {
  for (char ch : text)
    if (static_cast<unsigned char>(ch) >= 0x80) return false;
  return true;
}

NameForm hostNameToCodePage(std::string_view hostName, int codePage, std::string& out) {
  out.clear();
  // Pure ASCII names need neither decoding nor a table and are reported as converted.
  if (isAscii(hostName)) {
    out.assign(hostName);
    return NameForm::kConverted;
  }
  // Function-local statics: each reverse table is built once, on the first call, and shared after
  // that.
  static const ReverseTable k437(kCp437Table);
  static const ReverseTable k850(kCp850Table);
  const ReverseTable& reverse = codePage == 850 ? k850 : k437;
  bool lossy = false;
  std::string converted;
  converted.reserve(hostName.size());
  for (size_t i = 0; i < hostName.size();) {
    char32_t c = 0;
    if (!decodeUtf8(hostName, i, c)) {
      // One malformed sequence anywhere discards the partial conversion and keeps the whole name
      // as its raw bytes.
      out.assign(hostName);
      return NameForm::kBytes;
    }
    if (c < 0x80) {
      converted.push_back(static_cast<char>(c));
    } else if (const unsigned char b = reverse.find(c)) {
      converted.push_back(static_cast<char>(b));
    } else {
      converted.push_back('?');
      lossy = true;
    }
  }
  // out receives the converted name only after the whole name has decoded.
  out = std::move(converted);
  return lossy ? NameForm::kLossy : NameForm::kConverted;
}

std::string consoleName(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = kConsoleStandIn;
  return out;
}

}  // namespace kv::platform
