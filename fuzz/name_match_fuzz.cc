// File names: two texts split from the input (at the first zero byte),
// compared both ways by the 8.3 match and by the whole-name comparison, with
// the ordering laws that the description reader's binary search and the DUP
// list rely on; and the whole input as a host name taken into code pages 437
// and 850 and back, and as lists and messages show it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "collect/collect.h"
#include "model/file_name.h"
#include "model/short_name.h"
#include "platform/code_page.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

int sign(int v) { return (v > 0) - (v < 0); }

bool hasWildcard(const std::string& s) {
  // Only the part before the first blank counts.
  const size_t end = s.find(' ');
  return s.substr(0, end).find_first_of("*?") != std::string::npos;
}

// The reader's comparison: without wildcards and blanks (a name word holds
// none) it is the byte order of the upper-cased names, which sorts the
// search array, whether the names fit 8.3 or not.
void checkWholeNames(const std::string& a, const std::string& b) {
  namespace names = kv::names;
  const int ab = names::compareWithPattern(a.c_str(), b.c_str());
  const int ba = names::compareWithPattern(b.c_str(), a.c_str());
  (void)names::excludedBy(a.c_str(), b.c_str());
  const bool plain =
      a.find_first_of("*? ") == std::string::npos && b.find_first_of("*? ") == std::string::npos;
  if (!plain) return;
  check(sign(ab) == -sign(ba));
  check(names::compareWithPattern(a.c_str(), a.c_str()) == 0);
  const std::string ua = names::upperCased(a.c_str()), ub = names::upperCased(b.c_str());
  check(sign(ab) == sign(std::strcmp(ua.c_str(), ub.c_str())));
}

// A host name into the code page: bytes that are not UTF-8 stay as they
// are, a converted name converts back to the same UTF-8, a lossy one marks
// each missing character with '?'; code-page bytes survive the way there and
// back; what lists and messages show holds no control byte.
void checkHostName(const std::string& name) {
  namespace platform = kv::platform;
  for (int cp : {437, 850}) {
    std::string out;
    const platform::NameForm form = platform::hostNameToCodePage(name, cp, out);
    check(out.size() <= name.size());
    if (form == platform::NameForm::kBytes) check(out == name);
    if (form == platform::NameForm::kConverted)
      check(platform::codePageTextToUtf8(out, cp) == name);
    if (form == platform::NameForm::kLossy) check(out.find('?') != std::string::npos);
    std::string back;
    check(platform::hostNameToCodePage(platform::codePageTextToUtf8(name, cp), cp, back) ==
          platform::NameForm::kConverted);
    check(back == name);
  }
  const std::string shown = kv::names::shownInList(name.c_str());
  const std::string message = kv::names::shownInMessage(name.c_str());
  for (unsigned char c : shown) check(c >= 0x20);
  for (unsigned char c : message) check(c >= 0x20 && c != 0x7f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  const size_t cut = all.find('\0');
  const std::string a = all.substr(0, cut);
  const std::string b = cut == std::string::npos ? std::string() : all.substr(cut + 1).c_str();

  const int ab = kv::names::fileNameMatch(a.c_str(), b.c_str());
  const int ba = kv::names::fileNameMatch(b.c_str(), a.c_str());
  (void)kv::names::fileNameMatch(a.c_str(), a.c_str());

  if (!hasWildcard(a) && !hasWildcard(b)) {
    // Without wildcards the match is an ordering: antisymmetric, and every
    // name matches itself.
    check(sign(ab) == -sign(ba));
    check(kv::names::fileNameMatch(a.c_str(), a.c_str()) == 0);
  }
  // "*.*" matches every name.
  if (!hasWildcard(a)) check(kv::names::fileNameMatch(a.c_str(), "*.*") == 0);

  unsigned char cells[kv::names::kBaseCells];
  const size_t used = kv::names::nameCells(kv::names::kBaseCells, a.c_str(), cells);
  check(used <= kv::names::kBaseCells && used <= a.size());
  const size_t pused = kv::names::patternCells(kv::names::kBaseCells, b.c_str(), cells);
  check(pused <= kv::names::kBaseCells && pused <= std::strlen(b.c_str()));

  kv::RunSettings s;
  s.fileExcludes = {b, "*.BAK", "FILES.*"};
  (void)kv::collect::isExcluded(s, a.c_str());

  checkWholeNames(a, b);
  checkHostName(all);
  return 0;
}
