// The 8.3 name rules: how a short name of the FAT form (a base of up to 8
// characters, an extension of up to 3) is tested, taken apart into cells and
// matched against a pattern with "?" and "*" wildcards. The description
// reader, the FileEXclude patterns and the DUP list's key all use these
// rules; names of any other form are compared whole (model/file_name.h).
#pragma once

#include <cstddef>

namespace kv::names {

// True when `name` has the 8.3 form: a base of 1 to 8 bytes, and either no
// dot or one dot followed by 1 to 3 bytes, with no blank. "?" and "*" count
// as characters, so a pattern can be tested the same way.
bool fits83(const char* name);

// A name in the 8.3 form is 11 cells: 8 for the base, 3 for the extension,
// upper-cased (a-z only). A pattern cell may also be the wildcard kAnyCell.
inline constexpr size_t kBaseCells = 8;
inline constexpr size_t kExtCells = 3;
// The filler of a cell that the name does not use, and the wildcard cell.
inline constexpr unsigned char kFillerCell = '.';
inline constexpr unsigned char kAnyCell = 0;

// Fills `count` cells from a name: '.', blank or the end gives the filler and
// consumes nothing (so every later cell is a filler too); any other character
// is upper-cased (a-z only) and consumed. Returns the characters consumed.
size_t nameCells(size_t count, const char* name, unsigned char* cells);

// Fills `count` cells from a pattern: end, blank or '.' fills the rest with
// the filler, consuming nothing; '*' fills the rest with kAnyCell and is
// consumed; '?' gives kAnyCell; any other character is upper-cased.
size_t patternCells(size_t count, const char* pattern, unsigned char* cells);

// 0 when `name` matches `pattern` in the 8.3 form; otherwise the name cell
// minus the pattern cell at the first difference, so the result also orders
// names. Only the first three characters of an extension count; a blank
// ends a name or a pattern.
int fileNameMatch(const char* name, const char* pattern);

// A name or a pattern in its 11 cells (base, then extension), for matching
// one pattern against many names without taking them apart each time.
struct Cells {
  unsigned char c[kBaseCells + kExtCells];
};
Cells nameCellsOf(const char* name);
Cells patternCellsOf(const char* pattern);
// fileNameMatch on cells: matchCells(nameCellsOf(n), patternCellsOf(p)) is
// fileNameMatch(n, p).
int matchCells(const Cells& name, const Cells& pattern);

}  // namespace kv::names
