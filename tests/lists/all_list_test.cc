// Complete ALL lists for small collections, compared with expected files.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "lists/writers.h"
#include "support/expect_bytes.h"
#include "support/list_fixture.h"

namespace kv::lists {
namespace {

using test::FileSpec;
using test::ListFixture;

// Today is Saturday 15 June 2024, 12:00 UTC.
constexpr PackedDate kToday = packDate(2024, 6, 15);

void addLongNameBbs(ListFixture& f) {
  f.addArea("UTILITY", "Utilities for every day", kPrivNormal,
            groupBit('1') | groupBit('3') | groupBit('A'));
  f.addArea("GAMES", "Games and puzzles", kPrivNormal);
  f.addArea("SYSOP", "Sysop tools", kPrivSysop);
  f.addFile("UTILITY", {.name = "ZIP.EXE",
                        .size = 150000,
                        .date = packDate(2024, 6, 12),
                        .time = packTime(9, 30, 0),
                        .description = "The zipper"});
  f.addFile("UTILITY", {.name = "ARC.ZIP",
                        .size = 1,
                        .date = packDate(2023, 1, 2),
                        .description = "An old archiver with a very long description that "
                                       "has to be wrapped over several lines of the list, "
                                       "because it is longer than fifty characters"});
  f.addFile("UTILITY", {.name = "GONE.ZIP", .description = "Listed but not present"});
  f.addFile("UTILITY", {.name = "WORTHY.ZIP",
                        .size = 4096,
                        .date = packDate(2024, 5, 1),
                        .description = "Only for worthy callers",
                        .privilege = 3});
  f.addFile("GAMES", {.name = "CHESS.ZIP",
                      .size = 20480,
                      .date = packDate(2024, 5, 20),
                      .created = packDate(2024, 6, 14),
                      .description = "  Chess"});
  f.addFile("GAMES", {.name = "EMPTY.TXT", .size = 0, .date = kToday, .description = ""});
  f.addFile("SYSOP", {.name = "TOOLS.ZIP",
                      .size = 1024,
                      .date = kToday,
                      .description = "Sysop only",
                      .privilege = kPrivSysop});
}

// Each golden case lays out a collection and the list's settings; the
// written list must match its expected file byte for byte.
struct GoldenCase {
  const char* name;
  ListSpec (*setUp)(ListFixture& f);
  const char* outputName;
  const char* expectedFile;  // under tests/data
  const char* stdoutText;    // what the run prints; nullptr: not checked
};

// Long area names: banner headers, text lines, an include file.
ListSpec longAreaNames(ListFixture& f) {
  addLongNameBbs(f);
  f.build();
  f.ctx.settings.preTitleLines = {"Welcome to the BBS"};
  f.ctx.settings.subTitleLines = {"All files"};
  f.ctx.settings.bottomLines = {"-- end --"};
  f.fs.addFile("/ALL.HDR", "Header line 1\r\nHeader line 2\n");
  ListSpec spec = f.spec(kAll, kPrivNormal);
  spec.includeFile = "ALL.HDR";
  return spec;
}

// Short area names (three characters at most) with a period of one week,
// day-month-year dates and a 24-hour clock, font 1, verbose progress.
ListSpec shortAreaNamesWithPeriod(ListFixture& f) {
  f.ctx.settings.countryInfo = {1, '.', ':', 1, 437};
  f.ctx.settings.progressLevel = ProgressLevel::kVerbose;
  f.addArea("OS2", "OS/2 programs", kPrivNormal, groupBit('B'));
  f.addArea("DOS", "DOS programs", kPrivTwit);
  f.addArea("WIN", "Nothing new here");
  f.addFile("OS2", {.name = "NEW.ZIP",
                    .size = 3000,
                    .date = packDate(2024, 6, 13),
                    .description = "New this week"});
  f.addFile("OS2", {.name = "OLD.ZIP",
                    .size = 5000,
                    .date = packDate(2024, 3, 1),
                    .description = "Counted in the summary, not listed"});
  f.addFile("DOS", {.name = "SOON.ZIP",
                    .size = 100,
                    .date = packDate(2024, 6, 16),
                    .description = "Dated tomorrow"});
  f.addFile("DOS", {.name = "FRESH.ZIP",
                    .size = 2048,
                    .date = packDate(2024, 6, 10),
                    .description = "Five days old"});
  f.addFile("WIN", {.name = "WIN.ZIP",
                    .size = 9999,
                    .date = packDate(2023, 6, 1),
                    .description = "Older than the period"});
  f.build();
  ListSpec spec = f.spec(kAll, kPrivNormal);
  spec.titleFont = 1;
  spec.limit = 1;
  spec.limitUnit = LimitUnit::kWeeks;
  return spec;
}

// Description-file order with comment lines (AVATAR codes stripped), no
// privilege information, font 0 (no banners; short names still drawn in
// font 2).
ListSpec keepOrderWithCommentsNoPrivilegeFontZero(ListFixture& f) {
  f.addArea("ART", "Pictures", kPrivNormal, groupBit('2'));
  f.addArea("TXT", "Texts");
  f.addArea("SEC", "Secret", kPrivSysop);
  f.addText("ART", "\x16\x01\x0f=== \x19-\x03 Pictures \x19-\x03 ===", 1);
  f.addFile("ART", {.name = "B.GIF",
                    .size = 4096,
                    .date = packDate(2024, 1, 5),
                    .description = "Second in the file",
                    .sequence = 9});
  f.addFile("ART", {.name = "A.GIF",
                    .size = 2048,
                    .date = packDate(2024, 1, 6),
                    .description = "Third in the file",
                    .sequence = 10});
  f.addText("ART", "Uploads welcome", 11);
  f.addText("TXT", "Comment of an area whose files are all hidden", 1);
  f.addFile("TXT", {.name = "HIDDEN.TXT",
                    .size = 10,
                    .date = packDate(2024, 1, 6),
                    .description = "Sysop only",
                    .privilege = kPrivSysop,
                    .sequence = 9});
  f.addText("SEC", "Secret comment", 1, kPrivSysop);
  f.build();
  ListSpec spec = f.spec(kAll, kPrivNormal);
  spec.sortOrder = SortOrder::kKept;
  spec.noPrivilegeInfo = PrivilegeInfo::kLeftOut;
  spec.titleFont = 0;
  spec.descMode = DescMode::kCut;
  return spec;
}

// Code page 850: the half-block shading of font 2 becomes double lines.
ListSpec codePage850Font2(ListFixture& f) {
  f.ctx.settings.countryInfo.codePage = 850;
  f.addArea("BACKUP", "Backups");
  f.addFile(
      "BACKUP",
      {.name = "DATA.ZIP", .size = 10238977, .date = packDate(2024, 6, 1), .description = "Big"});
  f.build();
  ListSpec spec = f.spec(kAll, kPrivSysop);
  spec.titleFont = 2;
  spec.wrapIndent = 10;
  return spec;
}

const GoldenCase kGoldenCases[] = {
    {"LongAreaNamesUseBannerHeaders", longAreaNames, "KORVENTA.A~N", "lists/all/long_names.txt",
     "Writing KORVENTA.A~N\n"},
    {"ShortAreaNamesWithPeriod", shortAreaNamesWithPeriod, "KORVENTA.A~N",
     "lists/all/short_names_period.txt",
     "Sorting 5 entries from 3 areas for KORVENTA.A~N\n"
     "Re-sorting first 3 entries on filename\n"
     "Writing KORVENTA.A~N\n"
     " \tFile entries written\r"
     "     3\n"
     "Writing  Summary\n"},
    {"KeepOrderWithCommentsNoPrivilegeFontZero", keepOrderWithCommentsNoPrivilegeFontZero,
     "KORVENTA.A~N", "lists/all/keep_order.txt", nullptr},
    {"CodePage850Font2", codePage850Font2, "KORVENTA.A~S", "lists/all/cp850_font2.txt", nullptr},
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

class AllListGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(AllListGolden, MatchesExpectedFile) {
  const GoldenCase& c = GetParam();
  ListFixture f;
  ListSpec spec = c.setUp(f);
  writeAllList(f.ctx, spec);
  EXPECT_EQ(f.err.text, "");
  if (c.stdoutText) {
    EXPECT_EQ(f.out.text, c.stdoutText);
  }
  EXPECT_TRUE(test::matchesDataFile(f.output(c.outputName), c.expectedFile));
}

INSTANTIATE_TEST_SUITE_P(AllList, AllListGolden, ::testing::ValuesIn(kGoldenCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                           return std::string(info.param.name);
                         });

// /X leaves out the privilege texts and nothing else: in the banner layout
// (an area name longer than three characters) the privilege line goes with
// its line end; in the block-letter layout only the text beside the third
// row goes, the row itself stays.
TEST(AllList, NoPrivilegeInfoLeavesOutOnlyThePrivilegeTexts) {
  struct Case {
    const char* layout;
    const char* areaName;
    const char* header;  // a piece of the area header without /X
    const char* withX;   // what stands in its place with /X
  };
  const Case cases[] = {
      {"banner", "UTILITY", "\n Privilege: Normal/13A\r\n", "\n"},
      {"block letters", "UTL", "\xBA Privilege: Normal/13A\r\n", "\xBA\r\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.layout);
    std::string written[2];
    for (PrivilegeInfo x : {PrivilegeInfo::kShown, PrivilegeInfo::kLeftOut}) {
      ListFixture f;
      f.addArea(k.areaName, "Utilities", kPrivNormal,
                groupBit('1') | groupBit('3') | groupBit('A'));
      f.addFile(k.areaName, {.name = "ZIP.EXE",
                             .size = 150000,
                             .date = packDate(2024, 6, 12),
                             .description = "The zipper"});
      f.build();
      ListSpec spec = f.spec(kAll, kPrivNormal);
      spec.noPrivilegeInfo = x;
      writeAllList(f.ctx, spec);
      written[x == PrivilegeInfo::kLeftOut] = f.output("KORVENTA.A~N");
    }
    std::string expected = written[0];
    const std::string heading = "                   Maximum privilege shown: Normal\r\n";
    ASSERT_NE(expected.find(heading), std::string::npos);
    expected.erase(expected.find(heading), heading.size());
    const std::string header = k.header;
    const size_t at = expected.find(header);
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, header.size(), k.withX);
    EXPECT_EQ(written[1], expected);
    EXPECT_EQ(written[1].find("\r\n\r\n Newest:"), std::string::npos);
  }
}

}  // namespace
}  // namespace kv::lists
