// The 8.3 file-name match: two texts split from the input (at the first zero
// byte), compared both ways, with the ordering laws that the description
// reader's binary search and the DUP list rely on.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "collect/collect.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  const size_t cut = all.find('\0');
  const std::string a = all.substr(0, cut);
  const std::string b = cut == std::string::npos ? std::string() : all.substr(cut + 1).c_str();

  const int ab = kv::collect::fileNameMatch(a.c_str(), b.c_str());
  const int ba = kv::collect::fileNameMatch(b.c_str(), a.c_str());
  (void)kv::collect::fileNameMatch(a.c_str(), a.c_str());

  if (!hasWildcard(a) && !hasWildcard(b)) {
    // Without wildcards the match is an ordering: antisymmetric, and every
    // name matches itself.
    check(sign(ab) == -sign(ba));
    check(kv::collect::fileNameMatch(a.c_str(), a.c_str()) == 0);
  }
  // "*.*" matches every name.
  if (!hasWildcard(a)) check(kv::collect::fileNameMatch(a.c_str(), "*.*") == 0);

  unsigned char cells[kv::collect::kBaseCells];
  const size_t used = kv::collect::nameCells(kv::collect::kBaseCells, a.c_str(), cells);
  check(used <= kv::collect::kBaseCells && used <= a.size());
  const size_t pused = kv::collect::patternCells(kv::collect::kBaseCells, b.c_str(), cells);
  check(pused <= kv::collect::kBaseCells && pused <= std::strlen(b.c_str()));

  kv::RunSettings s;
  s.fileExcludes = {b, "*.BAK", "FILES.*"};
  (void)kv::collect::isExcluded(s, a.c_str());
  return 0;
}
