#include "ipf/ipf.h"

#include <algorithm>

namespace kv::ipf {

std::string escapeIpf(const std::string& text) {
  std::string out;
  out.reserve(text.size() < kEscapeCut ? text.size() + 16 : kEscapeCut + 8);
  appendEscapedIpf(out, text);
  return out;
}

void appendEscapedIpf(std::string& out, std::string_view text) {
  // Runs of plain characters are copied at once; the cut is checked before
  // every character, so a symbol that starts below it is written whole.
  const size_t base = out.size();
  const size_t n = text.size();
  size_t i = 0;
  while (i < n && out.size() - base < kEscapeCut) {
    const size_t limit = std::min(n, i + (kEscapeCut - (out.size() - base)));
    size_t j = i;
    while (j < limit && text[j] != ':' && text[j] != '&' && text[j] != '`') ++j;
    out.append(text, i, j - i);
    i = j;
    if (i == limit) continue;  // the end of the text, or the cut
    switch (text[i++]) {
      case ':':
        out += "&colon.";
        break;
      case '&':
        out += "&amp.";
        break;
      default:
        out += "&rbl.";
        break;
    }
  }
}

std::string cutEscaped(const std::string& escaped, size_t width) {
  if (escaped.size() <= width) return escaped;
  if (width == 0) return {};
  size_t cut = width;
  // Every '&' of an escaped text opens a symbol that ends with '.'; a cut
  // inside one would leave a broken symbol, so the whole symbol goes.
  const size_t amp = escaped.rfind('&', width - 1);
  if (amp != std::string::npos && escaped.find('.', amp) >= width) cut = amp;
  return escaped.substr(0, cut);
}

}  // namespace kv::ipf
