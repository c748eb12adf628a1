// Text of the web lists: whatever bytes a name or description holds, the
// HTML text opens no markup and is valid UTF-8, and the JSON text agrees
// with its escape test.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "lists/web_text.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Accepts only one- to three-byte sequences, judged by their lead and continuation bits; a
// four-byte lead such as F0 fails, and overlong forms are not examined.
bool validUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // For example, C3 shifted right by 5 is 6, a two-byte lead, and E2 shifted right by 4 is E, a
    // three-byte lead.
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // Bit 0 of the first byte chooses code page 850 over 437 and bit 1 keeps line ends; the rest of
  // the input is the text.
  const int codePage = (data[0] & 1) ? 850 : 437;
  const bool keepLineEnds = (data[0] & 2) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::string html;
  kv::lists::web::appendHtml(html, text, codePage, keepLineEnds);
  check(validUtf8(html));
  check(html.find_first_of("<>\"'") == std::string::npos);
  // Each ampersand must open one of the five entities, so no bare ampersand is left.
  for (size_t at = html.find('&'); at != std::string::npos; at = html.find('&', at + 1)) {
    const std::string_view rest = std::string_view(html).substr(at);
    check(rest.rfind("&amp;", 0) == 0 || rest.rfind("&lt;", 0) == 0 || rest.rfind("&gt;", 0) == 0 ||
          rest.rfind("&quot;", 0) == 0 || rest.rfind("&#39;", 0) == 0);
  }
  for (char c : html) check(static_cast<unsigned char>(c) >= 0x20 || (keepLineEnds && c == '\n'));

  std::string plain, json;
  kv::lists::web::appendUnicode(plain, text, codePage);
  const bool escape = kv::lists::web::appendUnicodeForJson(json, text, codePage);
  check(json == plain);
  check(validUtf8(json));
  check(escape == kv::lists::web::needsJsonEscape(json));
  // The ASCII shortcut must hold exactly when nothing needs escaping and the conversion left the
  // text unchanged.
  check(kv::lists::web::plainAsciiForJson(text) == (!escape && json == std::string(text)));
  return 0;
}
