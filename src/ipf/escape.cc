#include "ipf/ipf.h"

namespace kv::ipf {

std::string escapeIpf(const std::string& text) {
  std::string out;
  out.reserve(text.size() < kEscapeCut ? text.size() + 16 : kEscapeCut + 8);
  for (char c : text) {
    if (out.size() >= kEscapeCut) break;
    switch (c) {
      case ':': out += "&colon."; break;
      case '&': out += "&amp."; break;
      case '`': out += "&rbl."; break;
      default: out += c; break;
    }
  }
  return out;
}

std::string cutEscaped(const std::string& escaped, size_t width) {
  if (escaped.size() <= width) return escaped;
  size_t cut = width;
  // Every '&' of an escaped text opens a symbol that ends with '.'; a cut
  // inside one would leave a broken symbol, so the whole symbol goes.
  const size_t amp = escaped.rfind('&', width - 1);
  if (amp != std::string::npos && escaped.find('.', amp) >= width) cut = amp;
  return escaped.substr(0, cut);
}

}  // namespace kv::ipf
