#include "lists/banner.h"

#include <vector>

#include "lists/fonts.h"
#include "platform/ascii.h"

namespace kv::lists {

using platform::upper;

namespace {

constexpr int kMaxColumns = 80;  // a row stays below this many columns
constexpr int kFallbackFont = 2;

// Display bytes of the cell codes in code page 437.
constexpr unsigned char kBlockBytes[8] = {0x20, 0xDC, 0xDF, 0xDB, 0xB0, 0xDD, 0xDE, 0xB1};
// Code page 850 has no half blocks at these places: the half-block columns
// are drawn as double vertical lines.
constexpr unsigned char kHalfBlockCp850 = 0xBA;

char blockByte(int code, int codePage) {
  code &= 7;
  if (codePage == 850 && (code == 5 || code == 6)) return static_cast<char>(kHalfBlockCp850);
  return static_cast<char>(kBlockBytes[code]);
}

const Font& fontOrFallback(int font) {
  const Font* f = builtInFont(font);
  return f ? *f : *builtInFont(kFallbackFont);
}

const Glyph* findGlyph(const Font& font, char c) {
  for (int i = 0; i < kGlyphCount; ++i)
    if (font.glyphs[i].ch == c) return &font.glyphs[i];
  return nullptr;
}

}  // namespace

int fontRows(int font) {
  if (font == 0) return 0;
  return fontOrFallback(font).rowCount;
}

std::string blockLetterRow(const std::string& text, int maxChars, int font, int row, int codePage) {
  const bool inverse = font == 4;
  const Font& f = fontOrFallback(font);
  if (row < 0 || row > 4) row = 0;
  const bool emptyRow = row >= f.rowCount;

  // Fit: the glyphs that keep the row below 80 columns, lead column included.
  std::vector<const Glyph*> glyphs;
  int columns = 1;
  for (int i = 0; i < maxChars && i < static_cast<int>(text.size()) && text[i] != '\0'; ++i) {
    const Glyph* g = findGlyph(f, upper(text[i]));
    const int advance = g ? g->width : f.advance;
    if (columns + advance >= kMaxColumns) break;
    columns += advance;
    glyphs.push_back(g);
  }

  // Draw.
  std::string out(1, blockByte(inverse ? 3 : 0, codePage));
  const Glyph& blank = f.glyphs[kGlyphCount - 1];
  for (const Glyph* g : glyphs) {
    if (!g) {
      out.append(static_cast<size_t>(f.advance), blockByte(blank.rows[0][0] - '0', codePage));
      continue;
    }
    for (int c = 0; c < g->width; ++c)
      out.push_back(blockByte(emptyRow ? 0 : g->rows[row][c] - '0', codePage));
  }
  if (!inverse) out.pop_back();  // the empty spacing column of the last glyph
  return out;
}

void blockLetterBanner(platform::OutFile& out, int maxChars, const std::string& prefix,
                       const std::string& text, const ListSpec& spec, int codePage) {
  const int rows = fontRows(spec.titleFont);
  for (int n = 0; n < rows; ++n)
    out.printf("%s%s\n", prefix.c_str(),
               blockLetterRow(text, maxChars, spec.titleFont, n, codePage).c_str());
}

}  // namespace kv::lists
