// The four built-in block-letter fonts as data (used by banner.cc).
//
// A glyph is the character it draws, its width in cells and one text per row,
// each character of which is the cell code of one cell (left to right):
//   0 blank, 1 lower half block, 2 upper half block, 3 full block,
//   5 left half block, 6 right half block (4 and 7 are unused).
// Every font holds the same 50 characters in the same order: A-Z, 0-9,
// '_', '*', '-', '|', '.', '(', ')', '[', ']', '/', '\', '`', '~' and the
// blank, which is always last.
#pragma once

#include <cstddef>

namespace kv::lists {

inline constexpr int kGlyphCount = 50;
inline constexpr int kMaxFontRows = 5;

struct Glyph {
  char ch;
  int width;
  const char* rows[kMaxFontRows];  // rows beyond the font's row count are null
};

struct Font {
  int advance;  // width used for a character the font has no glyph for
  int rowCount;
  const Glyph* glyphs;  // kGlyphCount glyphs
};

// Font 1..4; any other number gives nullptr.
const Font* builtInFont(int number);

}  // namespace kv::lists
