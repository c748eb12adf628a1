// The shared formatting operations, each checked against exact texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

#include "lists/format.h"
#include "support/expect_bytes.h"
#include "support/list_fixture.h"

namespace kv::lists {
namespace {

using test::ListFixture;

// Runs `body` on a fresh output file and returns the bytes written.
std::string written(ListFixture& f, const std::function<void(OutFile&)>& body) {
  // Each call writes /OUT.TXT again and returns its whole content after close, so the exact-text
  // checks below see only that body's bytes. Both open and close must return 0.
  std::unique_ptr<OutFile> out;
  EXPECT_EQ(f.fs.createText("/OUT.TXT", out), 0);
  body(*out);
  EXPECT_EQ(out->close(), 0);
  return f.fs.file("/OUT.TXT");
}

// Marks by age against the fixture's clock: today or 7 days back gives '*', 8 to 30 days back '+',
// 31 days back a blank, and a date after today '-'.
TEST(NewMark, AgeBoundaries) {
  ListFixture f(1686830400);  // 2023-06-15 12:00 UTC, not a leap year
  struct Case {
    PackedDate arrival;
    char mark;
  } cases[] = {
      {packDate(2023, 6, 15), '*'}, {packDate(2023, 6, 8), '*'},  {packDate(2023, 6, 7), '+'},
      {packDate(2023, 5, 16), '+'}, {packDate(2023, 5, 15), ' '}, {packDate(2023, 6, 16), '-'},
  };
  const sorting::SelectionClock clock = selectionClock(f.ctx);
  for (const Case& c : cases) {
    FileEntry e;
    // Both dates get the same value, so the mark does not depend on which of the two newMark
    // reads.
    e.writeDate = e.arrivalDate = c.arrival;
    EXPECT_EQ(newMark(e, clock), c.mark) << dateText({}, c.arrival);
  }
  // In a leap year, dates after February come out one day older.
  ListFixture leap;  // 2024-06-15
  FileEntry e;
  // Seven days back gives '*' in the first fixture but '+' here.
  e.writeDate = e.arrivalDate = packDate(2024, 6, 8);
  EXPECT_EQ(newMark(e, selectionClock(leap.ctx)), '+');
}

// The 15-character column is a four-wide size, its unit, two blanks, the date and the new mark
// ('+' for a date two weeks before the fixture's time). Kilobytes round up, so 1 byte shows 1K.
// 10238976 bytes is exactly 9999 K, and one byte more switches to 10M. A size too wide for four
// digits widens the column instead of being cut.
TEST(SizeDateColumn, SizesUnitsAndOffline) {
  ListFixture f;  // 2024-06-15
  struct Case {
    uint64_t size;
    const char* text;
  } cases[] = {
      {0, "   0K  6-01-24+"},
      {1, "   1K  6-01-24+"},
      {10238976, "9999K  6-01-24+"},
      {10238977, "  10M  6-01-24+"},
      {5ull * 1024 * 1024 * 1024, "5120M  6-01-24+"},  // beyond 32 bits
      {20ull << 40, "20971520M  6-01-24+"},            // wider than the column
  };
  for (const Case& c : cases) {
    FileEntry e;
    e.size = c.size;
    e.writeDate = e.arrivalDate = packDate(2024, 6, 1);
    EXPECT_EQ(sizeDateColumn(f.ctx, e), c.text) << c.size;
  }
  FileEntry offline;
  // A FileEntry left at its defaults is shown as offline. A configured offlineDesc replaces the
  // default text as given, without padding to 15.
  EXPECT_EQ(sizeDateColumn(f.ctx, offline), " -- OFFLINE -- ");
  copyText(f.ctx.settings.offlineDesc, "gone");
  EXPECT_EQ(sizeDateColumn(f.ctx, offline), "gone");
}

// Each rule at its rounding edges, where it turns to megabytes and at the
// next megabyte step; the rules differ exactly at these sizes.
TEST(ShownSize, EachRuleAtItsEdges) {
  // Total rounds kilobytes to nearest (512 bytes gives 1 K, 1536 gives 2 K). It switches to
  // megabytes once that reaches 9999 K, rounding those to nearest too, so 11009536 bytes (10.5 M)
  // gives 11. Newest switches at the same size but shows one megabyte less than total in every
  // case listed, 5120 M becoming 5119.
  struct Case {
    const char* rule;
    SizeRule sizes;
    // Ipf rounds halves down, so 512 bytes gives 0 K and 513 gives 1 K, and it switches one byte
    // later than total. Entry rounds kilobytes up and switches when that reaches 10000 K. Bbs
    // entry rounds to nearest and switches at 10239488 bytes, where its rounded value reaches
    // 10000 K.
    uint64_t bytes;
    unsigned long long value;
    char unit;
  } cases[] = {
      {"total", kTotalSize, 0, 0, 'K'},
      {"total", kTotalSize, 511, 0, 'K'},
      {"total", kTotalSize, 512, 1, 'K'},
      {"total", kTotalSize, 1535, 1, 'K'},
      {"total", kTotalSize, 1536, 2, 'K'},
      {"total", kTotalSize, 10238463, 9998, 'K'},
      {"total", kTotalSize, 10238464, 10, 'M'},  // 9999 K
      {"total", kTotalSize, 11009535, 10, 'M'},
      {"total", kTotalSize, 11009536, 11, 'M'},
      {"total", kTotalSize, 5ull << 30, 5120, 'M'},

      {"newest", kNewestTotalSize, 511, 0, 'K'},
      {"newest", kNewestTotalSize, 512, 1, 'K'},
      {"newest", kNewestTotalSize, 10238463, 9998, 'K'},
      {"newest", kNewestTotalSize, 10238464, 9, 'M'},  // 9999 K
      {"newest", kNewestTotalSize, 11009535, 9, 'M'},
      {"newest", kNewestTotalSize, 11009536, 10, 'M'},
      {"newest", kNewestTotalSize, 5ull << 30, 5119, 'M'},

      {"ipf", kIpfTotalSize, 512, 0, 'K'},
      {"ipf", kIpfTotalSize, 513, 1, 'K'},
      {"ipf", kIpfTotalSize, 1536, 1, 'K'},
      {"ipf", kIpfTotalSize, 1537, 2, 'K'},
      {"ipf", kIpfTotalSize, 10238464, 9998, 'K'},
      {"ipf", kIpfTotalSize, 10238465, 10, 'M'},  // 9999 K
      {"ipf", kIpfTotalSize, 11010560, 10, 'M'},
      {"ipf", kIpfTotalSize, 11010561, 11, 'M'},

      {"entry", kEntrySize, 0, 0, 'K'},
      {"entry", kEntrySize, 1, 1, 'K'},
      {"entry", kEntrySize, 1024, 1, 'K'},
      {"entry", kEntrySize, 1025, 2, 'K'},
      {"entry", kEntrySize, 10238976, 9999, 'K'},
      {"entry", kEntrySize, 10238977, 10, 'M'},  // 10000 K
      {"entry", kEntrySize, 11009024, 10, 'M'},
      {"entry", kEntrySize, 11009025, 11, 'M'},

      {"bbs entry", kBbsEntrySize, 511, 0, 'K'},
      {"bbs entry", kBbsEntrySize, 512, 1, 'K'},
      {"bbs entry", kBbsEntrySize, 10239487, 9999, 'K'},
      {"bbs entry", kBbsEntrySize, 10239488, 10, 'M'},  // 10000 K
      {"bbs entry", kBbsEntrySize, 11009535, 10, 'M'},
      {"bbs entry", kBbsEntrySize, 11009536, 11, 'M'},

      {"summary", kSummarySize, 511, 0, 'K'},
      {"summary", kSummarySize, 512, 1, 'K'},
      {"summary", kSummarySize, 10238464, 9999, 'K'},
      {"summary", kSummarySize, 20ull << 40, 21474836480ull, 'K'},
  };
  for (const Case& c : cases) {
    // Summary never switches to megabytes: 20 TiB stays 21474836480 K.
    const ShownSize size = shownSize(c.bytes, c.sizes);
    EXPECT_EQ(size.value, c.value) << c.rule << " " << c.bytes;
    EXPECT_EQ(size.unit, c.unit) << c.rule << " " << c.bytes;
  }
}

// The column writers against the printf forms they stand for, over edge
// values of every width: empty, short, exact, overflowing.
TEST(ColumnWriters, AsPrintfWritesThem) {
  // Reference text from the standard snprintf; 128 bytes hold every output tested here.
  auto printed = [](const char* fmt, auto... args) {
    char buf[128];
    const int n = std::snprintf(buf, sizeof buf, fmt, args...);
    return std::string(buf, static_cast<size_t>(n));
  };
  // The writer fills a raw buffer and returns how many characters it put there; no terminating NUL
  // is read.
  auto put = [](auto writer) {
    char buf[128];
    return std::string(buf, writer(buf));
  };
  // Edges of each digit count, both sides of 2^32, and the largest value with 20 digits. Widths 0
  // and 1 show that a number longer than its width is never cut, and width 25 pads past 20 digits.
  const unsigned long long numbers[] = {0,         9,          10,         99,    100,
                                        999,       1000,       9999,       10000, 99999999,
                                        100000000, 4294967295, 4294967296, ~0ull};
  for (unsigned long long v : numbers) {
    for (size_t width : {0, 1, 4, 8, 20, 25}) {
      ASSERT_EQ(put([&](char* p) { return putNumber(p, v, width); }),
                printed("%*llu", static_cast<int>(width), v))
          << v << " width " << width;
    }
  }
  // Empty and one-character texts, texts around the precisions 8 and 9, and a last text with bytes
  // above 0x7F, which must come out unchanged as printf copies them.
  const char* texts[] = {"", "A", "ABCDEFG", "ABCDEFGH", "ABCDEFGHI", "\x80\xff"};
  for (const char* text : texts) {
    for (size_t precision : {0, 1, 8, 9, 40}) {
      for (size_t width : {0, 1, 8, 15}) {
        const int w = static_cast<int>(width), pr = static_cast<int>(precision);
        // true asks for left justification, the '-' flag; false pads on the left.
        ASSERT_EQ(put([&](char* p) { return putField(p, text, precision, width, true); }),
                  printed("%-*.*s", w, pr, text))
            << '"' << text << "\" " << precision << " " << width;
        ASSERT_EQ(put([&](char* p) { return putField(p, text, precision, width, false); }),
                  printed("%*.*s", w, pr, text))
            << '"' << text << "\" " << precision << " " << width;
      }
    }
  }
  // "%15s" of the size-and-date column, for sizes around every unit step,
  // with a NUL date separator (a short date) and offline files.
  ListFixture f;
  const sorting::SelectionClock clock = selectionClock(f.ctx);
  for (char sep : {'-', '\0'}) {
    f.ctx.settings.countryInfo.dateSeparator = sep;
    for (uint64_t size :
         {0ull, 1ull, 1024ull, 1025ull, 10238976ull, 10238977ull, 20ull << 40, ~0ull - 2048}) {
      // Date 0 is checked next to dates in two centuries, for each separator and size.
      for (PackedDate date : {PackedDate{0}, packDate(2024, 6, 1), packDate(1999, 12, 31)}) {
        FileEntry e;
        e.size = size;
        e.writeDate = e.arrivalDate = date;
        // putSizeDate takes the clock computed once outside the loops, while sizeDateColumn gets
        // only the context; both must give the same 15 columns.
        ASSERT_EQ(put([&](char* p) { return putSizeDate(p, f.ctx, e, clock); }),
                  printed("%15s", sizeDateColumn(f.ctx, e).c_str()))
            << size << " " << date;
      }
    }
  }
}

// "%-12s" of the name as lists show it; a longer name ends its line and the
// next one starts with the lead and 12 blanks.
TEST(WriteNameColumn, PaddedShownAndLong) {
  ListFixture f;
  // Bytes 0x01 and 0x1F become blanks while 0x7F is kept. A line feed inside a name becomes a
  // blank, and that 14-character name moves the next column to a new line. The empty name still
  // fills 12 columns.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"", std::string(12, ' ')},
      {"A.ZIP", "A.ZIP       "},
      {"ABCDEFGH.ZIP", "ABCDEFGH.ZIP"},
      {"A\x01\x1f\x7f.Z", "A  \x7f.Z      "},
      {"ABCDEFGHI.ZIP", "ABCDEFGHI.ZIP\r\n>>" + std::string(12, ' ')},
      {"LONG\nNAME.TEXT", "LONG NAME.TEXT\r\n>>" + std::string(12, ' ')},
  };
  for (const Case& c : cases)
    EXPECT_EQ(written(f, [&](OutFile& o) { writeNameColumn(o, c.name, ">>"); }), c.bytes) << c.name;
}

TEST(RuleLine, RunsAndTheEightyColumnLimit) {
  const std::string d(1, static_cast<char>(kDoubleRule));
  auto run = [](char c, int n) { return std::string(static_cast<size_t>(n), c); };
  const char s = static_cast<char>(kSingleRule);
  // Runs of 12, 5, 9 and 50 with four blanks fill exactly 80 columns, last blank included, so
  // nothing is cut.
  EXPECT_EQ(ruleLineText(kSingleRule, {12, 5, 9, 50}),
            run(s, 12) + " " + run(s, 5) + " " + run(s, 9) + " " + run(s, 50) + " \n");
  EXPECT_EQ(ruleLineText(kDoubleRule, {79}), run(d[0], 79) + " \n");
  // The DUP list's rule: the last run is cut at position 78, no final blank.
  EXPECT_EQ(
      ruleLineText(kSingleRule, {12, 8, 5, 9, 45}),
      run(s, 12) + " " + run(s, 8) + " " + run(s, 5) + " " + run(s, 9) + " " + run(s, 41) + "\n");
  EXPECT_EQ(ruleLineText('-', {3}), "--- \n");
  ListFixture f;
  // ruleLine writes the same text through OutFile, and its line end comes out as CRLF.
  EXPECT_EQ(written(f, [](OutFile& o) { ruleLine(o, '=', {2, 1}); }), "== = \r\n");
}

TEST(WrapSegment, Cases) {
  struct Case {
    const char* text;
    int width;
    size_t skip;  // leading blanks skipped
    size_t length;
  } cases[] = {
      {"  hello world", 50, 2, 11},
      {"abcdefghij", 4, 0, 4},   // a long word is cut hard
      {"abc def", 5, 0, 3},      // back to the blank before the word
      {"abc  def", 4, 0, 3},     // break on a blank: trailing blanks dropped
      {"abc d", 4, 0, 3},        // the blank just before the limit
      {"abc", 3, 0, 3},          // exactly fits
      {"abc\r\ndef", 50, 0, 3},  // ends at CR
      {"a bcdefgh", 4, 0, 1},    // blank at position 1
      {" ", 10, 1, 0},
      {"", 10, 0, 0},
      {"xyz", 0, 0, 1},  // width below 1 takes one character
  };
  for (const Case& c : cases) {
    // The two-argument form finds the line end itself. start moves past the skipped blanks, and
    // length leaves out trailing blanks.
    Segment seg = wrapSegment(c.text, c.width);
    EXPECT_EQ(seg.start, c.text + c.skip) << c.text;
    EXPECT_EQ(seg.length, c.length) << c.text;
  }
}

// Against the segment rule applied to the whole rest of the text, for every
// short text of letters, blanks and line ends and every width around it.
TEST(WrapSegment, EveryShortTextAsTheWholeTextRuleGivesIt) {
  // The segment rule step by step. Skip leading blanks and measure up to the first NUL, CR or LF,
  // then take max(width, 1) characters capped at that length. If the cut falls inside a word, step
  // back to the blank before it, or keep the hard cut when the word has none. Finally drop
  // trailing blanks. For "abc def" at width 5, position 5 is 'e' and position 4 is 'd', so the
  // search back finds the blank at 3 and the length is 3.
  auto reference = [](const char* text, int width) {
    Segment seg;
    while (*text == ' ') ++text;
    seg.start = text;
    size_t len = 0;
    while (text[len] != '\0' && text[len] != '\r' && text[len] != '\n') ++len;
    if (len == 0) return seg;
    size_t n = width < 1 ? 1 : static_cast<size_t>(width);
    if (n > len) n = len;
    const auto ends = [](char c) { return c == '\0' || c == '\r' || c == '\n'; };
    if (n < len && text[n] != ' ' && !ends(text[n])) {
      if (text[n - 1] == ' ') {
        n = n - 1;
      } else {
        // k stops above 0 because leading blanks were already skipped, so position 0 holds no
        // blank; finding none keeps the hard cut at n.
        for (size_t k = n - 1; k > 0; --k)
          if (text[k] == ' ') {
            n = k;
            break;
          }
      }
    }
    while (n > 0 && text[n - 1] == ' ') --n;
    seg.length = n;
    return seg;
  };
  // '\r' is the line end among the three characters. Each length up to 8 yields all 3^length texts
  // by reading code in base 3, 9841 texts in all, and each is tried at widths -1 to 9.
  const char alphabet[] = {'a', ' ', '\r'};
  for (size_t length = 0; length <= 8; ++length) {
    size_t count = 1;
    for (size_t i = 0; i < length; ++i) count *= 3;
    for (size_t code = 0; code < count; ++code) {
      std::string text;
      for (size_t i = 0, c = code; i < length; ++i, c /= 3) text.push_back(alphabet[c % 3]);
      for (int width = -1; width <= 9; ++width) {
        const Segment want = reference(text.c_str(), width);
        // Also from every later point of the line with its end found
        // before, as the continuation lines are found.
        const char* end = lineEnd(text.c_str());
        // start runs up to end inclusive, so the three-argument form is also checked at the line
        // end itself.
        for (const char* start = text.c_str(); start <= end; ++start) {
          const Segment fromHere = reference(start, width), got = wrapSegment(start, end, width);
          ASSERT_EQ(got.start, fromHere.start) << '"' << text << "\" at " << start - text.c_str();
          ASSERT_EQ(got.length, fromHere.length) << '"' << text << "\" at " << start - text.c_str();
        }
        const Segment got = wrapSegment(text.c_str(), width);
        ASSERT_EQ(got.start, want.start) << '"' << text << "\" width " << width;
        ASSERT_EQ(got.length, want.length) << '"' << text << "\" width " << width;
      }
    }
  }
}

// The lines as the printf formats of the layout give them, for narrow, wide,
// negative and outsized continuation indents.
TEST(WriteDescription, AsThePrintfLayoutGivesIt) {
  ListFixture f;
  // Turns each \n into \r\n, as the file output does.
  auto crlf = [](const std::string& s) {
    std::string out;
    for (char c : s) {
      if (c == '\n') out.push_back('\r');
      out.push_back(c);
    }
    return out;
  };
  // Formats one line the way the layout's format string does: "%*s" of an empty string gives width
  // blanks of indent, then at most precision characters of text follow. printf takes a negative
  // width as a left-justified field, so it still gives its magnitude in blanks.
  auto printed = [](const char* fmt, int width, int precision, const char* text) {
    std::string buf(
        static_cast<size_t>(std::snprintf(nullptr, 0, fmt, width, "", precision, text)) + 1, '\0');
    std::snprintf(buf.data(), buf.size(), fmt, width, "", precision, text);
    buf.pop_back();
    return buf;
  };
  const std::string text =
      "  Alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu";
  // w2 covers one column, normal widths, exactly 79, and widths above 79 where 79 - w2 is
  // negative: w2 = 90 gives an 11-blank indent and w2 = 5000 gives 4921.
  for (DescMode mode : {DescMode::kWrapped, DescMode::kCut}) {
    ListSpec spec = defaultListSpec(kAll);
    spec.descMode = mode;
    for (int w1 : {1, 7, 50, 200}) {
      for (int w2 : {1, 12, 79, 90, 5000}) {
        std::string want;
        Segment seg = wrapSegment(text.c_str(), w1);
        if (mode == DescMode::kCut) {
          // The two leading blanks are counted in n though printing starts after them, so w1 = 7
          // shows 7 characters from 'A'.
          const int n = std::min(w1, static_cast<int>(text.size()));
          want = printed("%*s%-.*s\n", 0, n, seg.start);
        } else {
          // The first segment is printed without indent, then each later segment at width w2,
          // indented 79 - w2, until a segment is empty.
          want = printed("%*s%-.*s\n", 0, static_cast<int>(seg.length), seg.start);
          while ((seg = wrapSegment(seg.start + seg.length, w2)).length > 0)
            want += printed("%*s%-.*s\n", 79 - w2, static_cast<int>(seg.length), seg.start);
        }
        EXPECT_EQ(written(f, [&](OutFile& o) { writeDescription(o, text.c_str(), w1, w2, spec); }),
                  crlf(want))
            << (mode == DescMode::kCut ? "cut " : "wrapped ") << w1 << " " << w2;
      }
    }
  }
}

TEST(WriteDescription, WrappedCutAndEmpty) {
  ListFixture f;
  ListSpec wrap = defaultListSpec(kAll);  // 'W'
  ListSpec cut = defaultListSpec(kNew);   // 'T'
  const std::string text120 =
      "Alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho "
      "sigma tau upsilon phi chi psi omega";
  const std::string indent29(29, ' ');
  // Continuation lines start after 29 blanks, 79 - 50, so each one ends by column 79.
  EXPECT_EQ(written(f, [&](OutFile& o) { writeDescription(o, text120.c_str(), 50, 50, wrap); }),
            "Alpha beta gamma delta epsilon zeta eta theta iota\r\n" + indent29 +
                "kappa lambda mu nu xi omicron pi rho sigma tau\r\n" + indent29 +
                "upsilon phi chi psi omega\r\n");
  const std::string word60(60, 'w');
  // A 60-letter word has no blank to break at, so it is cut hard at 50 and the last 10 letters go
  // to the next line.
  EXPECT_EQ(written(f, [&](OutFile& o) { writeDescription(o, word60.c_str(), 50, 50, wrap); }),
            std::string(50, 'w') + "\r\n" + indent29 + std::string(10, 'w') + "\r\n");
  // Narrowed continuation lines (wrap indent 10) still end at column 79.
  EXPECT_EQ(written(f, [&](OutFile& o) { writeDescription(o, text120.c_str(), 50, 40, wrap); }),
            "Alpha beta gamma delta epsilon zeta eta theta iota\r\n" + std::string(39, ' ') +
                "kappa lambda mu nu xi omicron pi rho\r\n" + std::string(39, ' ') +
                "sigma tau upsilon phi chi psi omega\r\n");
  EXPECT_EQ(written(f, [&](OutFile& o) { writeDescription(o, text120.c_str(), 50, 50, cut); }),
            text120.substr(0, 50) + "\r\n");
  // Cut mode counts the leading blanks in the length but prints from the text.
  EXPECT_EQ(written(f, [&](OutFile& o) { writeDescription(o, "  abcdef", 5, 5, cut); }),
            "abcde\r\n");
  // A text of only blanks, and a null text, each write just an empty line.
  EXPECT_EQ(written(f, [&](OutFile& o) { writeDescription(o, "   ", 50, 50, wrap); }), "\r\n");
  EXPECT_EQ(written(f, [&](OutFile& o) { writeDescription(o, nullptr, 50, 50, cut); }), "\r\n");
}

// Bytes taken by each code, as these cases show. 0x19 repeats the next byte as many times as the
// byte after it gives. 0x16 takes one more byte with 0x01, none with 0x02, two with 0x08 and five
// with 0x0A, while 0x16 before 'A' is kept. Bytes 0x07, 0x08, 0x09 and 0x0C are dropped, and a
// code cut off by the end of the text writes nothing.
TEST(AvatarStrip, Codes) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"\x19\x2d\x05", "-----"},
      {std::string("\x16\x01\x0f\x41"), "A"},
      {"\x16\x41", "\x16\x41"},
      {"a\x07"
       "b\x08\x09\x0c"
       "c",
       "abc"},
      {"\x16\x08xyzQ", "zQ"},  // 0x16 0x08: four bytes in all
      {"\x16\x0a"
       "123456Z",
       "6Z"},  // 0x16 0x0A: seven bytes
      {"\x16\x02Z", "Z"},
      {std::string("x\x19-\x00", 4), "x"},  // repeat of 0 times
      {"ab\x19-", "ab"},                    // repeat cut off at the end
      {"ab\x16\x0d"
       "12",
       "ab"},  // command cut off at the end
  };
  for (const Case& c : cases)
    EXPECT_EQ(avatarStrip(c.in.c_str()), c.out) << test::visibleBytes(c.in);
  // The output area holds 2047 characters.
  std::string many;
  // Each group repeats 'x' 0xFF = 255 times, 2550 in all, and the result stops at 2047.
  for (int i = 0; i < 10; ++i) many += "\x19x\xff";
  EXPECT_EQ(avatarStrip(many.c_str()), std::string(2047, 'x'));
}

TEST(CreatedWithBlock, ExactText) {
  ListFixture f;
  // wordBits appears as "(16-bits)" and the system name and version as "Linux 5.15"; the time text
  // is printed as passed.
  f.ctx.settings.wordBits = 16;
  f.host.setSystemInfo({"Linux", 5, 15});
  // The frame line is two blanks, 73 double-rule characters and a blank, written before and after
  // the two text lines.
  const std::string rule = "  " + std::string(73, static_cast<char>(kDoubleRule)) + " \r\n";
  EXPECT_TRUE(test::sameBytes(
      written(f, [&](OutFile& o) { createdWithBlock(f.ctx, o, "Sat Jun 15 12:00"); }),
      "\r\n\r\n" + rule +
          "   This list was created with KORVENTA 5.9q (16-bits)  -  by Korventa Team\r\n"
          "                  on Sat Jun 15 12:00 under Linux 5.15\r\n" +
          rule + "\r\n"));
}

TEST(TextLines, PlainAndEscaped) {
  ListFixture f;
  // An empty string writes an empty line, and each line ends with CRLF.
  EXPECT_EQ(written(f, [](OutFile& o) { textLines(o, {"one", "", "two"}); }), "one\r\n\r\ntwo\r\n");
  // The escape function is applied to each line before its line end is added.
  EscapeFn upper = [](const std::string& s) { return "<" + s + ">"; };
  EXPECT_EQ(written(f, [&](OutFile& o) { textLines(o, {"a"}, upper); }), "<a>\r\n");
}

TEST(IncludeFileCopy, CopiesLinesPrefixesForFilAndWarnsWhenMissing) {
  ListFixture f;
  // Mixes CRLF, LF and a missing final line end: each ended line comes out with CRLF, and the last
  // line stays without one.
  f.fs.addFile("/INC.TXT", "first\r\nsecond\nlast without newline");
  ListSpec all = defaultListSpec(kAll);
  all.includeFile = "INC.TXT";
  EXPECT_EQ(written(f, [&](OutFile& o) { includeFileCopy(f.ctx, o, all); }),
            "first\r\nsecond\r\nlast without newline");
  // For FIL every copied line starts with kGeneratedLinePrefix and a blank.
  ListSpec fil = defaultListSpec(kFil);
  fil.includeFile = "inc.txt";  // found without regard to case
  EXPECT_EQ(written(f, [&](OutFile& o) { includeFileCopy(f.ctx, o, fil); }),
            std::string(kGeneratedLinePrefix) + " first\r\n" + kGeneratedLinePrefix +
                " second\r\n" + kGeneratedLinePrefix + " last without newline");
  // A line longer than 2047 bytes arrives in pieces, each prefixed for FIL.
  f.fs.addFile("/LONG.TXT", std::string(2100, 'x') + "\n");
  fil.includeFile = "LONG.TXT";
  // The first piece of 2047 bytes gets no line end of its own; the second holds the remaining 53
  // and the CRLF.
  EXPECT_EQ(written(f, [&](OutFile& o) { includeFileCopy(f.ctx, o, fil); }),
            std::string(kGeneratedLinePrefix) + " " + std::string(2047, 'x') +
                kGeneratedLinePrefix + " " + std::string(53, 'x') + "\r\n");

  // A missing include file writes nothing, and its warning is printed only at kVerbose.
  all.includeFile = "MISSING.TXT";
  EXPECT_EQ(written(f, [&](OutFile& o) { includeFileCopy(f.ctx, o, all); }), "");
  EXPECT_EQ(f.out.text, "");
  f.ctx.settings.progressLevel = ProgressLevel::kVerbose;
  written(f, [&](OutFile& o) { includeFileCopy(f.ctx, o, all); });
  EXPECT_EQ(f.out.text, "\tWarning: Include-file - MISSING.TXT - not found!\n");
}

// Where the message goes: err at both kNormal and kQuiet, nowhere when quietOnQ is set at kQuiet,
// and out when onStdout is set. The rc shown is the one passed to open, not the code given to
// failOpenWrite.
TEST(ListFrame, OpenFailureMessages) {
  struct Case {
    ProgressLevel level;
    int rc;
    bool quietOnQ;
    bool onStdout;
    const char* out;
    const char* err;
  } cases[] = {
      {ProgressLevel::kNormal, 0, false, false, "",
       "\tCould not open outputfile: KORVENTA.A~N, rc=0\n"},
      {ProgressLevel::kQuiet, 3, false, false, "",
       "\tCould not open outputfile: KORVENTA.A~N, rc=3\n"},
      {ProgressLevel::kQuiet, 0, true, false, "", ""},
      {ProgressLevel::kNormal, 0, true, true, "\tCould not open outputfile: KORVENTA.A~N, rc=0\n",
       ""},
  };
  for (const Case& c : cases) {
    ListFixture f;
    f.fs.failOpenWrite("/KORVENTA.A~N", 5);
    f.ctx.settings.progressLevel = c.level;
    ListSpec spec = f.spec(kAll, kPrivNormal);
    ListFrame frame(f.ctx, spec);
    EXPECT_FALSE(frame.open(c.rc, c.quietOnQ, c.onStdout));
    EXPECT_EQ(f.out.text, c.out);
    EXPECT_EQ(f.err.text, c.err);
  }
}

// After 200000 bytes are written, close returns the failure code 112 and reports it on err with
// the file name.
TEST(ListFrame, AFullDiskIsReportedWhenTheListCloses) {
  ListFixture f;
  f.fs.failWrite("/KORVENTA.A~N", 112, 10);
  ListSpec spec = f.spec(kAll, kPrivNormal);
  ListFrame frame(f.ctx, spec);
  ASSERT_TRUE(frame.open());
  frame.out().write(std::string(200000, 'x'));
  EXPECT_EQ(frame.close(), 112);
  EXPECT_EQ(f.err.text, "\tCould not write outputfile: KORVENTA.A~N, rc=112\n");
}

// The list file here is KORVENTA.N~S. Of 52 counted entries, counting prints 25 and 50, and
// finishCount prints the final 52 with a line end; the written "x\n" arrives as CRLF.
TEST(ListFrame, VerboseProgress) {
  ListFixture f;
  f.ctx.settings.progressLevel = ProgressLevel::kVerbose;
  f.ctx.settings.entryCount = 60;
  f.ctx.settings.areaCount = 4;
  ListSpec spec = f.spec(kNew, kPrivSysop);
  ListFrame frame(f.ctx, spec);
  ASSERT_TRUE(frame.open());
  frame.announceSort();
  frame.announceResort(12);
  frame.announceWriting();
  for (int i = 0; i < 52; ++i) frame.countEntry();
  frame.finishCount();
  frame.out().write("x\n");
  EXPECT_EQ(frame.close(), 0);
  EXPECT_EQ(f.out.text,
            "Sorting 60 entries from 4 areas for KORVENTA.N~S\n"
            "Re-sorting first 12 entries on filename\n"
            "Writing KORVENTA.N~S\n \tFile entries written\r"
            "    25\r    50\r    52\n");
  EXPECT_EQ(f.output("KORVENTA.N~S"), "x\r\n");

  // With the same spec but a kQuiet context, the same calls print nothing.
  ListFixture quiet;
  quiet.ctx.settings.progressLevel = ProgressLevel::kQuiet;
  ListFrame q(quiet.ctx, spec);
  ASSERT_TRUE(q.open());
  q.announceSort();
  q.announceWriting();
  q.countEntry();
  q.finishCount();
  q.close();
  EXPECT_EQ(quiet.out.text, "");
}

}  // namespace
}  // namespace kv::lists
