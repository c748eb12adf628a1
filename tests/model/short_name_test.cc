// The 8.3 name rules: the form test, the cells a name or a pattern fills and
// the match of a name against a pattern, which also orders names.
#include "model/short_name.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace kv::names {
namespace {

TEST(ShortName, Fits83) {
  struct Case {
    const char* name;
    bool fits;
  } cases[] = {
      {"A.ZIP", true},
      {"ABCDEFGH.ZIP", true},
      {"README", true},
      {"CAF\x82.ZIP", true},
      {"*.*", true},
      {"A?.*", true},
      {"ABCDEFGHI.ZIP", false},
      {"A.ZIPX", false},
      {"A.B.C", false},
      {"A.", false},
      {".ZIP", false},
      {"", false},
      {"SP ACE.ZIP", false},
      {"LONGFILENAME", false},
      {"LINUX-6.1.TAR.XZ", false},
  };
  for (const Case& c : cases) EXPECT_EQ(fits83(c.name), c.fits) << c.name;
}

struct MatchCase {
  const char* name;
  const char* pattern;
  int expected;  // exact result: 0 on a match, else name cell minus pattern cell
};

TEST(FileNameMatch, TableOfNamesAndPatterns) {
  const MatchCase cases[] = {
      {"README.TXT", "*.*", 0},
      {"README", "*.*", 0},
      {"README", "*", 0},
      {"README.TXT", "*", 'T' - '.'},  // "*" alone leaves three filler cells
      {"readme", "README", 0},         // case does not count
      {"README.TXT", "READ?E.*", 0},
      {"OLD.BAK", "*.BAK", 0},
      {"OLD.BAKX", "*.BAK", 0},  // only three extension characters
      {"OLD.BA", "*.BAK", '.' - 'K'},
      {"A.TXT", "A?.*", 0},  // "?" also matches a filler cell
      {"AB.TXT", "A?.*", 0},
      {"ABC.TXT", "A?.*", 'C' - '.'},
      {"LONGFILENA", "LONGFILE.NA", 0},  // a long base runs on into the extension
      {"ABC.ZIP", "abc.zip", 0},
      {"ABC.ZIP", "ABD.ZIP", 'C' - 'D'},
      {"AB.ZIP", "AB1.ZIP", '.' - '1'},  // '.' sorts before digits
      {"AB1.ZIP", "AB.ZIP", '1' - '.'},
      {"ABC.ZIP", "ABC.ZIP FOO", 0},  // a blank ends the pattern
      {"ABC.ZIP", "ABC.ARJ", 'Z' - 'A'},
      {"A.B.C", "A.B", 0},  // extension "B" then a filler
      {"\x81"
       "BC.ZIP",
       "\x81"
       "BC.ZIP",
       0},
      {"\x81"
       "BC.ZIP",
       "ABC.ZIP", 0x81 - 'A'},  // bytes compare unsigned
  };
  for (const MatchCase& c : cases)
    EXPECT_EQ(fileNameMatch(c.name, c.pattern), c.expected) << c.name << " vs " << c.pattern;
}

TEST(FileNameMatch, OrdersPlainNamesByBaseThenExtension) {
  const char* sorted[] = {"A.ZIP", "A1.ARJ", "AB.ARJ", "AB.ZIP", "ABC", "B.A"};
  for (size_t i = 0; i + 1 < std::size(sorted); ++i) {
    EXPECT_LT(fileNameMatch(sorted[i], sorted[i + 1]), 0) << sorted[i];
    EXPECT_GT(fileNameMatch(sorted[i + 1], sorted[i]), 0) << sorted[i];
  }
}

std::string cellText(const unsigned char* cells, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i)
    s.push_back(cells[i] == kAnyCell ? '@' : static_cast<char>(cells[i]));
  return s;
}

TEST(FileNameMatch, CellOperations) {
  struct CellCase {
    bool pattern;
    size_t count;
    const char* text;
    const char* cells;  // '@' shows a wildcard cell
    size_t used;
  };
  const CellCase cases[] = {
      {false, 8, "ab.c", "AB......", 2},   {false, 8, "ABCDEFGHIJ", "ABCDEFGH", 8},
      {false, 3, "zi p", "ZI.", 2},        {false, 8, "", "........", 0},
      {true, 8, "A*.ZIP", "A@@@@@@@", 2},  {true, 3, "?X", "@X.", 2},
      {true, 8, "*", "@@@@@@@@", 1},       {true, 3, ".", "...", 0},
      {true, 8, "a?c def", "A@C.....", 3},
  };
  for (const CellCase& c : cases) {
    unsigned char cells[8] = {};
    const size_t used =
        c.pattern ? patternCells(c.count, c.text, cells) : nameCells(c.count, c.text, cells);
    EXPECT_EQ(cellText(cells, c.count), c.cells) << c.text;
    EXPECT_EQ(used, c.used) << c.text;
  }
}

}  // namespace
}  // namespace kv::names
