#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "lists/newest_lists_fixture.h"

namespace kv::test {
namespace {

struct BbsCase {
  const char* expected;  // file under tests/data/lists/bbs/
  std::function<void(NewestListsFixture&, ListSpec&)> configure;
  friend void PrintTo(const BbsCase& c, std::ostream* os) { *os << c.expected; }
};

class BbsListFiles : public ::testing::TestWithParam<BbsCase> {};

TEST_P(BbsListFiles, WholeListMatchesExpectedFile) {
  NewestListsFixture f;
  f.buildStandard();
  ListSpec spec = f.spec(kBbs, kPrivNormal);
  GetParam().configure(f, spec);

  const std::string list = f.run(lists::writeBbsList, spec);

  EXPECT_TRUE(matchesDataFile(list, std::string("lists/bbs/") + GetParam().expected));
  EXPECT_EQ(f.err.text, "");
}

INSTANTIATE_TEST_SUITE_P(Lists, BbsListFiles,
                         ::testing::Values(
                             // Every file up to Hidden by name, wrapped with an indent of 2:
                             // privilege letters S (Hidden and Sysop), N and T, a privilege
                             // control on every continuation line, 1,535 bytes rounded to 1 K.
                             // Header and trailer are copied byte for byte around the list.
                             BbsCase{"wrap_hidden.txt",
                                     [](NewestListsFixture& f, ListSpec& s) {
                                       f.fs.addFile("/KORVENTA.HDR",
                                                    "\x0c\x16\x01\x0bWelcome to the files\r\n");
                                       f.fs.addFile("/KORVENTA.TRL",
                                                    "\x16\x01\x0e"
                                                    "Bye\x17[script]\r\n");
                                       s.privilege = kPrivHidden;
                                       s.sortOrder = SortOrder::kAlphabetic;
                                       s.descMode = DescMode::kWrapped;
                                       s.wrapIndent = 2;
                                     }},
                             // The four newest for Normal, cut descriptions, no privilege notice;
                             // a configured include file is not copied, and missing header and
                             // trailer files leave the list without them.
                             BbsCase{"newest_x.txt",
                                     [](NewestListsFixture& f, ListSpec& s) {
                                       f.fs.addFile("/NEWS.INC", "Configured include\r\n");
                                       s.includeFile = "NEWS.INC";
                                       s.limit = 4;
                                       s.noPrivilegeInfo = PrivilegeInfo::kLeftOut;
                                     }}),
                         [](const ::testing::TestParamInfo<BbsCase>& info) {
                           std::string name = info.param.expected;
                           return name.substr(0, name.find('.'));
                         });

// Control bytes from descriptions, file names and area names reach the list
// as blanks; lines still break where the original text breaks, and the
// list's own colour and privilege codes are untouched.
TEST(BbsList, ControlBytesFromOutsideTextAreWrittenAsBlanks) {
  for (const auto& [descMode, expected] :
       {std::pair{DescMode::kCut, "lists/bbs/control_bytes_cut.txt"},
        std::pair{DescMode::kWrapped, "lists/bbs/control_bytes_wrap.txt"}}) {
    NewestListsFixture f;
    f.addArea("UP\x17LOAD", "Uploads");
    // A description that runs over a line feed (cut: shown up to 41
    // characters; wrapped: ends at the line feed), and one whose words hold
    // control bytes (no blank inside them, so no break there).
    f.addFile("UP\x17LOAD", {.name = "A\x07"
                                     "B.ZIP",
                             .size = 2048,
                             .date = packDate(2023, 6, 14),
                             .time = packTime(10, 0, 0),
                             .description = "Short\ntext\x0f"});
    f.addFile("UP\x17LOAD",
              {.name = "RUN.ZIP",
               .size = 2048,
               .date = packDate(2023, 6, 13),
               .time = packTime(10, 0, 0),
               .description = "Try\x17"
                              "Exec\x10LX me\x16\x01\x0c then some more words to wrap "
                              "over\x1b[2J the end"});
    f.build();
    ListSpec spec = f.spec(kBbs, kPrivNormal);
    spec.noPrivilegeInfo = PrivilegeInfo::kLeftOut;
    spec.descMode = descMode;

    const std::string list = f.run(lists::writeBbsList, spec);

    EXPECT_TRUE(matchesDataFile(list, expected));
    // Entry lines hold no control bytes besides their own codes: the
    // privilege control, then (file lines) the five colour changes at the
    // starts of the name, area, size, date and description columns.
    size_t lines = 0;
    for (size_t at = 0, end; (end = list.find("\r\n", at)) != std::string::npos; at = end + 2) {
      if (list[at] != '\x10') continue;
      ++lines;
      std::string body = list.substr(at + 3, end - at - 3);
      if (body.rfind("\x16\x01", 0) == 0)
        for (size_t column : {0, 13, 22, 28, 38}) {
          ASSERT_EQ(body.compare(column, 2, "\x16\x01"), 0) << visibleBytes(body);
          body.erase(column, 3);
        }
      for (unsigned char c : body) EXPECT_GE(c, 0x20) << visibleBytes(body);
    }
    EXPECT_EQ(lines, descMode == DescMode::kWrapped ? 3u : 2u);
  }
}

TEST(BbsList, UnopenedFileIsReportedAndLeavesTheArrayAlone) {
  NewestListsFixture f;
  f.buildStandard();
  f.fs.failOpenWrite("/KORVENTA.BBS", 5);
  const std::vector<FileEntry*> before = f.ctx.entries;
  ListSpec spec = f.spec(kBbs, kPrivNormal);

  lists::writeBbsList(f.ctx, spec);

  EXPECT_EQ(f.err.text, "\tCould not open outputfile: KORVENTA.BBS, rc=0\n");
  EXPECT_EQ(f.ctx.entries, before);
  EXPECT_FALSE(f.fs.has("/KORVENTA.BBS"));
}

// Kilobytes rounded to the nearest; from 10,000 K on megabytes rounded to
// the nearest (the other lists round up to whole kilobytes).
TEST(BbsList, SizesRoundToNearestKilobyte) {
  struct Case {
    uint64_t bytes;
    const char* shown;
  };
  for (const Case& c :
       {Case{0, "   0K"}, Case{511, "   0K"}, Case{512, "   1K"}, Case{1535, "   1K"},
        Case{1536, "   2K"}, Case{10239487, "9999K"}, Case{10239488, "  10M"}}) {
    NewestListsFixture f;
    f.addArea("UTIL", "Utilities");
    f.addFile("UTIL",
              {.name = "F.ZIP", .size = c.bytes, .date = packDate(2023, 6, 1), .description = "x"});
    f.build();
    ListSpec spec = f.spec(kBbs, kPrivNormal);

    const std::string list = f.run(lists::writeBbsList, spec);

    EXPECT_NE(list.find(std::string("F.ZIP        \x16\x01\x0cUTIL     \x16\x01\x05") + c.shown +
                        " \x16\x01\x02 6-01-23+"),
              std::string::npos)
        << c.bytes << " bytes:\n"
        << visibleBytes(list);
  }
}

}  // namespace
}  // namespace kv::test
