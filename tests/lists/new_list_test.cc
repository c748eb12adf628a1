/*
 * Checks the NEW list writer against the shared newest-lists collection. Three option sets are
 * compared whole against data files, and one test covers a period that admits no file. Others
 * cover the verbose progress output and the size shown in the heading. Each test builds a fresh
 * fixture, adjusts its settings and a ListSpec, runs writeNewList through the fixture, and
 * inspects the bytes written and the captured output and error text.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "lists/newest_lists_fixture.h"

namespace kv::test {
namespace {

struct NewCase {
  const char* expected;  // file under tests/data/lists/new/
  std::function<void(ListSpec&)> configure;
  // Lets gtest print a case as its expected file name instead of the bytes of a struct that holds
  // a std::function.
  friend void PrintTo(const NewCase& c, std::ostream* os) { *os << c.expected; }
};

class NewListFiles : public ::testing::TestWithParam<NewCase> {};

TEST_P(NewListFiles, WholeListMatchesExpectedFile) {
  NewestListsFixture f;
  f.buildStandard();
  // These settings and the include file are applied before each case's options, which only change
  // the ListSpec, so every data file is written under the same pre-title, sub-title, bottom and
  // include lines.
  f.ctx.settings.preTitleLines = {"== Pre-title line =="};
  f.ctx.settings.subTitleLines = {"-- Sub-title line --"};
  f.ctx.settings.bottomLines = {"Bottom line one", "Bottom line two"};
  f.fs.addFile("/NEWS.INC", "Include line\r\n");
  ListSpec spec = f.spec(kNew, kPrivNormal);
  // Runs after the shared setup, so a case overrides only the ListSpec fields it names and keeps
  // the rest of the fixture's spec.
  GetParam().configure(spec);

  const std::string list = f.run(lists::writeNewList, spec);

  EXPECT_TRUE(matchesDataFile(list, std::string("lists/new/") + GetParam().expected));
  EXPECT_EQ(f.err.text, "");
}

INSTANTIATE_TEST_SUITE_P(
    Orders, NewListFiles,
    ::testing::Values(
        // The three newest files shown to Normal, newest first, title in font 1.
        NewCase{"count_d.txt",
                [](ListSpec& s) {
                  s.limit = 3;
                  s.titleFont = 1;
                  s.includeFile = "NEWS.INC";
                }},
        // Two weeks, re-sorted by name, wrapped and narrowed continuation lines.
        NewCase{"period_a.txt",
                [](ListSpec& s) {
                  s.limit = 2;
                  s.limitUnit = LimitUnit::kWeeks;
                  s.sortOrder = SortOrder::kAlphabetic;
                  s.titleFont = 0;
                  s.descMode = DescMode::kWrapped;
                  s.wrapIndent = 4;
                }},
        // 30 days for Sysop, grouped by area, future files allowed, no privilege line.
        NewCase{"period_g.txt",
                [](ListSpec& s) {
                  s.privilege = kPrivSysop;
                  s.limit = 30;
                  s.limitUnit = LimitUnit::kDays;
                  s.sortOrder = SortOrder::kGrouped;
                  s.titleFont = 0;
                  s.skipFuture = SkipFuture::kTurnedOff;
                  s.noPrivilegeInfo = PrivilegeInfo::kLeftOut;
                }}),
    [](const ::testing::TestParamInfo<NewCase>& info) {
      std::string name = info.param.expected;
      // gtest parameter names allow only letters, digits and underscores, so the extension is
      // dropped: count_d.txt names the case count_d.
      return name.substr(0, name.find('.'));
    });

TEST(NewList, PeriodWithoutFilesHasHeadingAndClosingBlockOnly) {
  NewestListsFixture f;
  f.buildStandard();
  // Moving now a year past the fixed today leaves every file outside the 7-day window, while the
  // heading still reports the count and size of the whole collection.
  f.setNow(NewestListsFixture::kToday + 365 * 86400);
  ListSpec spec = f.spec(kNew, kPrivNormal);
  spec.limit = 7;
  spec.limitUnit = LimitUnit::kDays;
  spec.titleFont = 0;

  const std::string list = f.run(lists::writeNewList, spec);

  EXPECT_NE(list.find(") Last 7 days newest of a total of 8 files (127 MB)"), std::string::npos)
      << list;
  // The column heading's rule line is followed directly by the closing block.
  EXPECT_NE(list.find(std::string(41, '\xc4') + " \r\n\r\n\r\n  \xcd"), std::string::npos) << list;
}

TEST(NewList, VerboseProgressCountsFromZeroBeforeEachEntry) {
  NewestListsFixture f;
  f.buildStandard();
  f.ctx.settings.progressLevel = ProgressLevel::kVerbose;
  ListSpec spec = f.spec(kNew, kPrivNormal);
  spec.limit = 2;
  spec.limitUnit = LimitUnit::kWeeks;
  spec.sortOrder = SortOrder::kAlphabetic;

  f.run(lists::writeNewList, spec);

  // The collection holds 11 entries, ten files and one comment line in three areas. The progress
  // counter is rewritten in place with carriage returns, starting at 0 before any entry and ending
  // at the 4 entries written.
  EXPECT_EQ(f.out.text,
            "Sorting 11 entries from 3 areas for KORVENTA.N~N\n"
            "Re-sorting first 7 entries on filename\n"
            "Writing KORVENTA.N~N\n"
            " \tFile entries written\r"
            "     0\r"
            "     4\n");
}

// The heading's total counts kilobytes up to 9998 K; from 9999 K on it shows
// megabytes with 512 K subtracted before dividing.
TEST(NewList, HeadingTotalSubtracts512KFromMegabytes) {
  struct Case {
    uint64_t bytes;
    const char* shown;
  };
  // Worked through the rule: 9999 K gives (9999 - 512) / 1024 = 9.26, shown as 9 MB; 10000 K also
  // gives 9; 10752 K gives 10240 / 1024 = 10 MB; 9998 K stays in kilobytes.
  for (const Case& c : {Case{9998 * 1024, "(9998 KB)"}, Case{9999 * 1024, "(9 MB)"},
                        Case{10000 * 1024, "(9 MB)"}, Case{10752 * 1024, "(10 MB)"}}) {
    // A fresh fixture per case with a single file, so the heading's total is exactly that file's
    // size.
    NewestListsFixture f;
    f.addArea("UTIL", "Utilities");
    f.addFile(
        "UTIL",
        {.name = "BIG.ZIP", .size = c.bytes, .date = packDate(2023, 6, 14), .description = "Big"});
    f.build();
    ListSpec spec = f.spec(kNew, kPrivNormal);
    spec.limit = 7;
    spec.limitUnit = LimitUnit::kDays;

    const std::string list = f.run(lists::writeNewList, spec);

    EXPECT_NE(list.find(std::string("Last 7 days newest of a total of 1 files ") + c.shown),
              std::string::npos)
        << c.bytes << " bytes:\n"
        << list;
  }
}

}  // namespace
}  // namespace kv::test
