// IPF escaping and the cut of an escaped text: the first byte is the cut
// width, the rest the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ipf/ipf.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Undoes the three replacements; true when `escaped` holds only whole ones.
bool unescape(const std::string& escaped, std::string& plain) {
  plain.clear();
  for (size_t i = 0; i < escaped.size();) {
    if (escaped[i] != '&') {
      plain += escaped[i++];
      continue;
    }
    if (escaped.compare(i, 7, "&colon.") == 0) {
      plain += ':';
      i += 7;
    } else if (escaped.compare(i, 5, "&amp.") == 0) {
      plain += '&';
      i += 5;
    } else if (escaped.compare(i, 5, "&rbl.") == 0) {
      plain += '`';
      i += 5;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t width = data[0] * 9u;  // 0 .. 2295, across the escape cut
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  const std::string escaped = kv::ipf::escapeIpf(text);
  check(escaped.size() <= kv::ipf::kEscapeCut + 6);
  std::string plain;
  check(unescape(escaped, plain));
  // The escaped text stands for a prefix of the input, all of it when short.
  check(text.compare(0, plain.size(), plain) == 0);
  if (escaped.size() < kv::ipf::kEscapeCut) check(plain == text);

  const std::string cut = kv::ipf::cutEscaped(escaped, width);
  check(cut.size() <= width);
  check(escaped.compare(0, cut.size(), cut) == 0);
  std::string cutPlain;
  check(unescape(cut, cutPlain));  // no symbol cut in two
  return 0;
}
