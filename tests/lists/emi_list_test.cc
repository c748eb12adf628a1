#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "lists/newest_lists_fixture.h"

namespace kv::test {
namespace {

struct EmiCase {
  const char* expected;  // file under tests/data/lists/emi/
  std::function<void(NewestListsFixture&, ListSpec&)> configure;
  friend void PrintTo(const EmiCase& c, std::ostream* os) { *os << c.expected; }
};

class EmiListFiles : public ::testing::TestWithParam<EmiCase> {};

TEST_P(EmiListFiles, WholeListMatchesExpectedFile) {
  NewestListsFixture f;
  f.buildStandard();
  // Configured title texts belong to the other lists, never to this one.
  f.ctx.settings.preTitleLines = {"== Pre-title line =="};
  f.ctx.settings.bottomLines = {"Bottom line"};
  ListSpec spec = f.spec(kEmi, kPrivNormal);
  GetParam().configure(f, spec);

  const std::string list = f.run(lists::writeEmiList, spec);

  EXPECT_TRUE(matchesDataFile(list, std::string("lists/emi/") + GetParam().expected));
  EXPECT_EQ(f.err.text, "");
}

INSTANTIATE_TEST_SUITE_P(Lists, EmiListFiles,
                         ::testing::Values(
                             // No limit: the heading shows 65535 with no unit word; every file,
                             // the one above 99,999,999 bytes widening its line and the offline
                             // one with the texts of its zero date and time; twelve-hour clock.
                             EmiCase{"no_limit.txt",
                                     [](NewestListsFixture& f, ListSpec& s) {
                                       f.fs.addFile("/EMI.INC", "Emissions of the week\r\n");
                                       s.includeFile = "EMI.INC";
                                     }},
                             // Ten days re-sorted by name, day-month-year with '.', 24-hour
                             // clock, continuation lines narrowed by 3.
                             EmiCase{"period_a.txt",
                                     [](NewestListsFixture& f, ListSpec& s) {
                                       f.ctx.settings.countryInfo.dateFormat = 1;
                                       f.ctx.settings.countryInfo.dateSeparator = '.';
                                       f.ctx.settings.countryInfo.timeFormat = 1;
                                       s.limit = 10;
                                       s.limitUnit = LimitUnit::kDays;
                                       s.sortOrder = SortOrder::kAlphabetic;
                                       s.wrapIndent = 3;
                                     }}),
                         [](const ::testing::TestParamInfo<EmiCase>& info) {
                           std::string name = info.param.expected;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace kv::test
