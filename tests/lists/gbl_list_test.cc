#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "lists/newest_lists_fixture.h"

namespace kv::test {
namespace {

struct GblCase {
  const char* expected;  // file under tests/data/lists/gbl/
  std::function<void(NewestListsFixture&, ListSpec&)> configure;
  friend void PrintTo(const GblCase& c, std::ostream* os) { *os << c.expected; }
};

class GblListFiles : public ::testing::TestWithParam<GblCase> {};

TEST_P(GblListFiles, WholeListMatchesExpectedFile) {
  NewestListsFixture f;
  f.buildStandard();
  f.ctx.settings.preTitleLines = {"== Pre-title line =="};
  f.ctx.settings.bottomLines = {"Bottom line"};
  ListSpec spec = f.spec(kGbl, kPrivNormal);
  spec.titleFont = 0;
  GetParam().configure(f, spec);

  const std::string list = f.run(lists::writeGblList, spec);

  EXPECT_TRUE(matchesDataFile(list, std::string("lists/gbl/") + GetParam().expected));
  EXPECT_EQ(f.err.text, "");
}

INSTANTIATE_TEST_SUITE_P(Orders, GblListFiles,
                         ::testing::Values(
                             // By name across areas: the two ZIPPER.ZIP stand together in area
                             // order; the offline file and the one dated tomorrow are listed.
                             GblCase{"order_a.txt", [](NewestListsFixture&, ListSpec&) {}},
                             // Newest first for Sysop; a two-week period limits the entries but
                             // not the heading's count and total; cut descriptions.
                             GblCase{"order_d.txt",
                                     [](NewestListsFixture&, ListSpec& s) {
                                       s.privilege = kPrivSysop;
                                       s.sortOrder = SortOrder::kDate;
                                       s.limit = 2;
                                       s.limitUnit = LimitUnit::kWeeks;
                                       s.descMode = DescMode::kCut;
                                     }},
                             // An unsorted order inherits the array as the NEW list grouped by
                             // area left it; the comment line that order K admits is not listed.
                             GblCase{"inherited.txt",
                                     [](NewestListsFixture& f, ListSpec& s) {
                                       ListSpec newList = f.spec(kNew, kPrivNormal);
                                       newList.limit = 30;
                                       newList.limitUnit = LimitUnit::kDays;
                                       newList.sortOrder = SortOrder::kGrouped;
                                       lists::writeNewList(f.ctx, newList);
                                       s.sortOrder = SortOrder::kKept;
                                       s.noPrivilegeInfo = PrivilegeInfo::kLeftOut;
                                       s.wrapIndent = 5;
                                     }}),
                         [](const ::testing::TestParamInfo<GblCase>& info) {
                           std::string name = info.param.expected;
                           return name.substr(0, name.find('.'));
                         });

// Unlike the lists with a period, the heading rounds megabytes by adding
// 512 K: 10,000 K shows 10 M.
TEST(GblList, HeadingTotalRoundsMegabytesToNearest) {
  struct Case {
    uint64_t bytes;
    const char* shown;
  };
  for (const Case& c : {Case{9998 * 1024, "(9998 KB)"}, Case{9999 * 1024, "(10 MB)"},
                        Case{10000 * 1024, "(10 MB)"}}) {
    NewestListsFixture f;
    f.addArea("UTIL", "Utilities");
    f.addFile(
        "UTIL",
        {.name = "BIG.ZIP", .size = c.bytes, .date = packDate(2023, 6, 14), .description = "Big"});
    f.build();
    ListSpec spec = f.spec(kGbl, kPrivNormal);

    const std::string list = f.run(lists::writeGblList, spec);

    EXPECT_NE(list.find(std::string(") Available: 1 files ") + c.shown), std::string::npos)
        << c.bytes << " bytes:\n"
        << list;
  }
}

}  // namespace
}  // namespace kv::test
