/*
 * Turns names and patterns into 11 upper-cased cells, 8 for the base and 3 for the extension, and
 * compares them cell by cell. A dot, blank or end pads the rest of a part with '.' fillers. The
 * extension is taken from after the dot or, for a base longer than 8 characters, from where the
 * base cells stopped.
 */
#include "model/short_name.h"

#include "platform/ascii.h"

namespace kv::names {
namespace {

unsigned char upperAscii(unsigned char c) {
  return static_cast<unsigned char>(platform::upper(static_cast<char>(c)));
}

// Where the extension part starts after `used` characters of base cells: at
// the end (no extension), after a '.', or right there (a base longer than 8
// characters runs on into the extension).
const char* extensionPart(const char* text, size_t used) {
  const char c = text[used];
  // The text "..." yields three filler cells, since nameCells and patternCells turn a dot into a
  // filler.
  if (c == '\0' || c == ' ') return "...";
  if (c == '.') return text + used + 1;
  // For VERYLONGNAME.TXT the base uses 8 characters and the extension cells become NAM.
  return text + used;
}

}  // namespace

bool fits83(const char* name) {
  size_t base = 0;
  const char* p = name;
  for (; *p && *p != '.'; ++p, ++base)
    if (*p == ' ') return false;
  // A leading dot (base 0) or a base over 8 characters fails.
  if (base == 0 || base > kBaseCells) return false;
  if (*p == '\0') return true;
  size_t ext = 0;
  for (++p; *p; ++p, ++ext)
    if (*p == ' ' || *p == '.') return false;
  return ext >= 1 && ext <= kExtCells;
}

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

size_t patternCells(size_t count, const char* pattern, unsigned char* cells) {
  size_t used = 0;
  size_t i = 0;
  while (i < count) {
    const unsigned char c = static_cast<unsigned char>(pattern[used]);
    if (c == '\0' || c == ' ' || c == '.') {
      for (; i < count; ++i) cells[i] = kFillerCell;
    } else if (c == '*') {
      // '*' ends the part: for *.TXT the base is eight wildcards, the '.' after the star leads
      // extensionPart to TXT, so README.TXT matches.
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

int matchCells(const Cells& name, const Cells& pattern) {
  for (size_t i = 0; i < kBaseCells + kExtCells; ++i) {
    if (pattern.c[i] == kAnyCell || pattern.c[i] == name.c[i]) continue;
    // kAnyCell is 0 and only a pattern holds it; the difference orders names, so name cell 'B'
    // against pattern cell 'A' gives 1.
    return static_cast<int>(name.c[i]) - static_cast<int>(pattern.c[i]);
  }
  return 0;
}

int fileNameMatch(const char* name, const char* pattern) {
  return matchCells(nameCellsOf(name), patternCellsOf(pattern));
}

}  // namespace kv::names
