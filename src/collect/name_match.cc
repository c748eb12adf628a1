// The 8.3 file-name match and the FileEXclude test.
#include "collect/collect.h"

namespace kv::collect {
namespace {

unsigned char upperAscii(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Where the extension part starts after `used` characters of base cells: at
// the end (no extension), after a '.', or right there (a base longer than 8
// characters runs on into the extension).
const char* extensionPart(const char* text, size_t used) {
  // Called with the character after the consumed base cells; the "..." text yields only filler
  // cells, because each '.' becomes a filler cell without being consumed.
  const char c = text[used];
  if (c == '\0' || c == ' ') return "...";
  if (c == '.') return text + used + 1;
  return text + used;
}

}  // namespace

// Fills exactly count cells. A '.', blank or end pads every remaining cell with kFillerCell
// without advancing, so the returned count stops at the separator: for "AB.TXT" the base cells are
// A, B, then fillers, and 2 is returned, so the extension starts after the '.'.
size_t nameCells(size_t count, const char* name, unsigned char* cells) {
  size_t used = 0;
  for (size_t i = 0; i < count; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[used]);
    if (c == '.' || c == ' ' || c == '\0') {
      cells[i] = kFillerCell;
    } else {
      cells[i] = upperAscii(c);
      ++used;
    }
  }
  return used;
}

// A '*' makes all remaining cells kAnyCell and consumes only itself: "A*.T?T" gives base A then
// any cells, returns 2, and extension cells T, any, T.
size_t patternCells(size_t count, const char* pattern, unsigned char* cells) {
  size_t used = 0;
  size_t i = 0;
  while (i < count) {
    const unsigned char c = static_cast<unsigned char>(pattern[used]);
    if (c == '\0' || c == ' ' || c == '.') {
      for (; i < count; ++i) cells[i] = kFillerCell;
    } else if (c == '*') {
      for (; i < count; ++i) cells[i] = kAnyCell;
      ++used;
    } else {
      cells[i++] = c == '?' ? kAnyCell : upperAscii(c);
      ++used;
    }
  }
  return used;
}

Cells nameCellsOf(const char* name) {
  Cells n;
  const size_t used = nameCells(kBaseCells, name, n.c);
  nameCells(kExtCells, extensionPart(name, used), n.c + kBaseCells);
  return n;
}

Cells patternCellsOf(const char* pattern) {
  Cells p;
  const size_t used = patternCells(kBaseCells, pattern, p.c);
  patternCells(kExtCells, extensionPart(pattern, used), p.c + kBaseCells);
  return p;
}

// The first cell where the pattern is neither kAnyCell nor equal decides; its signed byte
// difference orders names for a binary search, and zero means a match.
int matchCells(const Cells& name, const Cells& pattern) {
  for (size_t i = 0; i < kBaseCells + kExtCells; ++i) {
    if (pattern.c[i] == kAnyCell || pattern.c[i] == name.c[i]) continue;
    return static_cast<int>(name.c[i]) - static_cast<int>(pattern.c[i]);
  }
  return 0;
}

int fileNameMatch(const char* name, const char* pattern) {
  return matchCells(nameCellsOf(name), patternCellsOf(pattern));
}

// With no patterns, nothing is excluded.
bool isExcluded(const RunSettings& settings, const char* name) {
  for (const std::string& pattern : settings.fileExcludes)
    if (fileNameMatch(name, pattern.c_str()) == 0) return true;
  return false;
}

}  // namespace kv::collect
