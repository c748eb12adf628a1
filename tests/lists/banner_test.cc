// Block-letter rows, banners and the font tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lists/banner.h"
#include "lists/fonts.h"
#include "support/expect_bytes.h"
#include "support/list_fixture.h"

namespace kv::lists {
namespace {

// Holds 50 characters, the last a blank, in the order the font tables store their glyphs; drawn in
// chunks of eight, it ends in the two-character chunk "~ ".
constexpr char kOrder[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_*-|.()[]/\\`~ ";

// Cell codes of a glyph row as display bytes (code page 437).
std::string cells(const char* codes) {
  // Each digit of a cell code picks the byte at that position, so "30" yields bytes[3] and then
  // bytes[0].
  static const unsigned char bytes[] = {0x20, 0xDC, 0xDF, 0xDB, 0xB0, 0xDD, 0xDE, 0xB1};
  std::string out;
  for (const char* p = codes; *p; ++p) out.push_back(static_cast<char>(bytes[*p - '0']));
  return out;
}

TEST(Fonts, TablesAreComplete) {
  // Widths are indexed like kOrder: in font 2, for example, I (index 8) is 6 cells wide and '1'
  // (index 27) is 5.
  const int widths2[] = {8, 8, 8, 8, 8, 8, 8, 8, 6, 8, 8, 8, 8, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
                         8, 8, 5, 8, 8, 8, 8, 8, 8, 8, 8, 7, 8, 5, 3, 3, 5, 5, 4, 4, 7, 7, 4, 8, 6};
  const int widths4[] = {8, 8, 8, 8, 8, 8, 8, 8, 5, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
                         8, 8, 5, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 5, 2, 3, 4, 4, 4, 4, 5, 5, 4, 8, 6};
  for (int n = 1; n <= 4; ++n) {
    const Font* font = builtInFont(n);
    ASSERT_NE(font, nullptr);
    for (int i = 0; i < kGlyphCount; ++i) {
      const Glyph& g = font->glyphs[i];
      EXPECT_EQ(g.ch, kOrder[i]) << "font " << n << " glyph " << i;
      if (n == 2) {
        EXPECT_EQ(g.width, widths2[i]) << g.ch;
      }
      if (n == 4) {
        EXPECT_EQ(g.width, widths4[i]) << g.ch;
      }
      for (int r = 0; r < font->rowCount; ++r) {
        ASSERT_NE(g.rows[r], nullptr) << "font " << n << " " << g.ch;
        // Each row string has exactly one cell code per column of the glyph's width.
        EXPECT_EQ(std::strlen(g.rows[r]), static_cast<size_t>(g.width))
            << "font " << n << " " << g.ch;
        // Only font 2 may use codes 5 and 6, the half-block columns that code page 850 redraws;
        // the other fonts keep to codes 0 to 3.
        const char* allowed = n == 2 ? "02356" : "0123";
        for (const char* p = g.rows[r]; *p; ++p)
          EXPECT_NE(std::strchr(allowed, *p), nullptr) << "font " << n << " " << g.ch;
      }
    }
  }
  // Only fonts 1 to 4 are built in; numbers on either side of that range give no table.
  EXPECT_EQ(builtInFont(0), nullptr);
  EXPECT_EQ(builtInFont(5), nullptr);
}

TEST(Fonts, SampleGlyphsOfFonts2And4) {
  struct Case {
    int font;
    char ch;
    const char* rows[5];
  } cases[] = {
      {2, 'A', {"03333300", "33000330", "33633330", "33000330", "33000330"}},
      {2, 'B', {"33633300", "33000330", "33633300", "33000330", "33633300"}},
      {2, 'C', {"03633300", "33000330", "33000000", "33000330", "03633300"}},
      {2, '0', {"06333300", "36000330", "36030330", "36000330", "06333300"}},
      {2, '1', {"33300", "03300", "03300", "03300", "33330"}},
      {4, 'A', {"32222233", "30333033", "00111103", "00333303", "11333313"}},
      {4, 'B', {"22222233", "03333123", "00111103", "00333303", "11111113"}},
      {4, 'C', {"22222223", "03333313", "00333333", "00333323", "11111113"}},
      {4, '0', {"22222223", "03333303", "03333003", "03333003", "11111113"}},
      {4, '1', {"33233", "33033", "30033", "30033", "31133"}},
  };
  for (const Case& c : cases) {
    for (int r = 0; r < 5; ++r) {
      // Tracing font 2 '1', row 0 "33300" gives five bytes; dropping the last and adding the lead
      // blank gives five again, whereas font 4 keeps all five and gains a lead byte, making six.
      std::string expected = cells(c.rows[r]);
      // Lead column first; fonts 1-3 drop the last (spacing) column.
      if (c.font == 4)
        expected = "\xDB" + expected;
      else
        expected = " " + expected.substr(0, expected.size() - 1);
      // A width limit of 20 never cuts a single character.
      EXPECT_EQ(blockLetterRow(std::string(1, c.ch), 20, c.font, r, 437), expected)
          << "font " << c.font << " " << c.ch << " row " << r;
    }
  }
}

// Every glyph of every font drawn into tests/data/lists/fonts.txt (code page
// 437; view with iconv -f CP437 -t UTF-8).
TEST(Fonts, RenderedGlyphsMatchFixture) {
  std::string text;
  for (int n = 1; n <= 4; ++n) {
    text += "Font " + std::to_string(n) + "\n";
    const std::string all = kOrder;
    for (size_t i = 0; i < all.size(); i += 8) {
      const std::string chunk = all.substr(i, 8);
      text += "[" + chunk + "]\n";
      // fontRows(n) decides how many rows each chunk gets, so the fixture shows three rows per
      // chunk for font 1 and five for font 4.
      for (int r = 0; r < fontRows(n); ++r) text += blockLetterRow(chunk, 20, n, r, 437) + "\n";
    }
    text += "\n";
  }
  EXPECT_TRUE(test::matchesDataFile(text, "lists/fonts.txt"));
}

TEST(BlockLetterRow, FitAndCut) {
  // KORVENTA in font 3: lead blank + 8 x 8 cells, last cell dropped.
  const std::string row0 = blockLetterRow("KORVENTA", 20, 3, 0, 437);
  const std::string glyphs = cells(
      "30003000"
      "32223330"
      "32222300"
      "33000030"
      "32222220"
      "32222230"
      "22232220"
      "03222300");
  EXPECT_EQ(row0, " " + glyphs.substr(0, glyphs.size() - 1));
  // All four rows of font 3 have the same width: a lead blank plus 63 cells makes 64.
  for (int r = 0; r < 4; ++r) EXPECT_EQ(blockLetterRow("KORVENTA", 20, 3, r, 437).size(), 64u);
  // 20 characters of width 8: 1 + 9 x 8 = 73 fits, 81 does not.
  const std::string title = "ABCDEFGHJKLMNOPQRSTU";  // no narrow I
  // Only the first nine characters are drawn, so the tenth, K, and everything after it are
  // dropped.
  EXPECT_EQ(blockLetterRow(title, 20, 3, 1, 437), blockLetterRow("ABCDEFGHJ", 20, 3, 1, 437));
  // 72 is the lead blank plus nine glyphs of eight cells, minus the dropped spacing column.
  EXPECT_EQ(blockLetterRow(title, 20, 3, 1, 437).size(), 72u);
  // M limits the characters taken.
  EXPECT_EQ(blockLetterRow("ABCDEF", 3, 1, 0, 437), blockLetterRow("ABC", 20, 1, 0, 437));
}

TEST(BlockLetterRow, CaseMissingGlyphsFontZeroAndEmptyRows) {
  for (int font = 0; font <= 4; ++font)
    for (int r = 0; r < 5; ++r)
      EXPECT_EQ(blockLetterRow("abc", 20, font, r, 437), blockLetterRow("ABC", 20, font, r, 437));
  // '&' has no glyph: 8 blanks (font 3), 8 full blocks (font 4).
  EXPECT_EQ(blockLetterRow("&I", 20, 3, 0, 437), std::string(9, ' ') + cells("0300"));
  // Font 4 fills a missing glyph with the same byte as its lead column and keeps every column: 1 +
  // 8 = 9.
  EXPECT_EQ(blockLetterRow("&", 20, 4, 2, 437), std::string(9, '\xDB'));
  // Font 0 and unknown fonts draw font 2; font 0 has no banner rows.
  EXPECT_EQ(blockLetterRow("AB", 3, 0, 2, 437), blockLetterRow("AB", 3, 2, 2, 437));
  EXPECT_EQ(fontRows(0), 0);
  EXPECT_EQ(fontRows(1), 3);
  EXPECT_EQ(fontRows(3), 4);
  EXPECT_EQ(fontRows(4), 5);
  // Font 9 is unknown and reports five rows.
  EXPECT_EQ(fontRows(9), 5);
  // Rows past the font's height are blank; rows out of 0..4 count as row 0.
  EXPECT_EQ(blockLetterRow("A", 20, 3, 4, 437), std::string(8, ' '));
  EXPECT_EQ(blockLetterRow("A", 20, 3, 7, 437), blockLetterRow("A", 20, 3, 0, 437));
  EXPECT_EQ(blockLetterRow("A", 20, 4, -1, 437), blockLetterRow("A", 20, 4, 0, 437));
  // Nothing to draw.
  EXPECT_EQ(blockLetterRow("", 20, 3, 0, 437), "");
  // With nothing to draw, fonts 1 to 3 return an empty row, while font 4 still writes its lead
  // column.
  EXPECT_EQ(blockLetterRow("", 20, 4, 0, 437), "\xDB");
}

TEST(BlockLetterRow, CodePage850DrawsHalfBlocksAsDoubleLines) {
  // Row 1 of font 2 '0' is "36000330"; the last column is dropped and a lead blank goes in front.
  EXPECT_EQ(blockLetterRow("0", 20, 2, 1, 437), " " + cells("3600033"));
  // Under code page 850, the cells of code 3 and the blanks keep their bytes; only the code-6
  // column is drawn with another byte.
  EXPECT_EQ(blockLetterRow("0", 20, 2, 1, 850), std::string(" \xDB\xBA   \xDB\xDB"));
  // Fonts without half-block columns are unchanged.
  EXPECT_EQ(blockLetterRow("KV", 20, 3, 1, 850), blockLetterRow("KV", 20, 3, 1, 437));
}

TEST(BlockLetterBanner, RowsWithPrefixAndFontZero) {
  test::ListFixture f;
  // Each call rewrites /B.TXT in the fixture's file system and returns its bytes.
  auto banner = [&](int font) {
    std::unique_ptr<platform::OutFile> out;
    // createText must return 0 and fill out before the banner can be written.
    EXPECT_EQ(f.fs.createText("/B.TXT", out), 0);
    ListSpec spec = defaultListSpec(kAll);
    spec.titleFont = static_cast<int16_t>(font);
    blockLetterBanner(*out, 8, ">", "i", spec, 437);
    out->close();
    return f.fs.file("/B.TXT");
  };
  // Font 1 draws the lower-case 'i' as 'I' in three rows, each following the ">" prefix and a
  // blank and ending in CRLF.
  EXPECT_EQ(banner(1),
            "> " + cells("232") + "\r\n> " + cells("030") + "\r\n> " + cells("131") + "\r\n");
  // Font 0 has no banner rows, so nothing is written, not even a line end.
  EXPECT_EQ(banner(0), "");
}

}  // namespace
}  // namespace kv::lists
