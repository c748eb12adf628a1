// The area file reader: selection, the area table, sort names and the
// answers to damaged or missing files.
#include "areas/areas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/area_dat_builder.h"
#include "support/host_fixture.h"

namespace kv::areas {
namespace {

using test::AreaDatBuilder;

// Single-bit group masks; SelectsByPrivilegeGroupsAndDownloadPath shows that an area passes only
// when every group bit it holds is also in settings().listGroupMask.
constexpr GroupMask kGroup1 = 1u << 0;
constexpr GroupMask kGroupA = 1u << 8;
constexpr GroupMask kGroupB = 1u << 9;

class ReadAreas : public ::testing::Test {
 protected:
  // Widest defaults: the hidden privilege ceiling and every group, so the privilege and group
  // checks pass the areas built below unless a test narrows them.
  void SetUp() override {
    copyText(settings().areaFileName, "C:\\MAX\\AREA.DAT");
    settings().maxListPrivilege = kPrivHidden;
    settings().listGroupMask = kAllGroups;
  }
  RunSettings& settings() { return f.ctx.settings; }
  // The fixture maps drive C: onto /c, so this is the file the DOS-style areaFileName set in SetUp
  // names.
  void put(const std::string& bytes) { f.fs.addFile("/c/MAX/AREA.DAT", bytes); }

  // Runs the reader; returns the area count, or -rc when the file cannot be
  // read (the failure's file name in unreadable).
  int run() {
    // A file that cannot be opened throws instead of returning, so one int carries both outcomes:
    // 2 for two areas, -2 for a missing file.
    try {
      return readAreas(f.ctx);
    } catch (const AreaFileUnreadable& e) {
      unreadable = e.fileName;
      return -e.rc;
    }
  }
  std::vector<std::string> names() const {
    std::vector<std::string> v;
    for (const AreaEntry& a : f.ctx.areas) v.push_back(a.name);
    return v;
  }

  test::HostFixture f;
  std::string unreadable;
};

TEST_F(ReadAreas, FillsTheTableInFileOrder) {
  put(AreaDatBuilder()
          .addArea("UTIL", "C:\\FILES\\UTIL", 2, kGroupA, "C:\\MAX\\UTIL.BBS", "Utilities")
          .addArea("GAMES", "C:\\FILES\\GAMES\\", -2, 0, "", "Games and more")
          .bytes());
  ASSERT_EQ(run(), 2);
  EXPECT_EQ(f.out.text, "Collecting filearea information from C:\\MAX\\AREA.DAT\n");
  EXPECT_EQ(f.err.text, "");
  ASSERT_EQ(f.ctx.areas.size(), 2u);
  const AreaEntry& util = f.ctx.areas[0];
  EXPECT_STREQ(util.name, "UTIL");
  // A path without a closing backslash gets one, and a path that already ends in one (GAMES) is
  // kept as is.
  EXPECT_STREQ(util.downloadPath, "C:\\FILES\\UTIL\\");
  EXPECT_STREQ(util.filesBbsPath, "C:\\MAX\\UTIL.BBS");
  EXPECT_STREQ(util.description, "Utilities");
  EXPECT_EQ(util.privilege, 2);
  EXPECT_EQ(util.groupMask, kGroupA);
  EXPECT_EQ(util.recordIndex, 0);
  // fileCount and newest stay empty here; only the counting pass over a list fills them.
  EXPECT_EQ(util.fileCount, 0u);
  EXPECT_EQ(util.newest, nullptr);
  const AreaEntry& games = f.ctx.areas[1];
  EXPECT_STREQ(games.downloadPath, "C:\\FILES\\GAMES\\");
  EXPECT_EQ(games.privilege, -2);
  EXPECT_EQ(games.recordIndex, 1);
  // areaNameWidth is the longest selected name (GAMES, 5), and every sortName is padded to it, so
  // UTIL becomes "UTIL ".
  EXPECT_EQ(f.ctx.areaNameWidth, 5);
  EXPECT_EQ(settings().areaCount, 2);
  EXPECT_STREQ(util.sortName, "UTIL ");
  EXPECT_STREQ(games.sortName, "GAMES");
}

TEST_F(ReadAreas, SelectsByPrivilegeGroupsAndDownloadPath) {
  settings().maxListPrivilege = 2;
  settings().listGroupMask = kGroupA | kGroup1;
  put(AreaDatBuilder()
          .addArea("TWIT", "C:\\T", -2)
          .addArea("NORMAL", "C:\\N", 2, kGroupA | kGroup1)
          .addArea("SYSOP", "C:\\S", 10)
          .addArea("GROUPB", "C:\\B", 0, kGroupA | kGroupB)
          .addArea("NOPATH", "", 0)
          .addArea("BLANK", " C:\\X", 0)
          .addArea("LOW", "C:\\L", -300)  // below the scale: still selected
          .addArea("HIGH", "C:\\H", 300)
          .bytes());
  // Three of eight pass. SYSOP (10) and HIGH (300) are above privilege 2. GROUPB also holds group
  // B, which the list mask lacks, even though both share A. NOPATH has no path, and BLANK's path
  // begins with a blank. LOW at -300 is below the scale yet kept.
  ASSERT_EQ(run(), 3);
  EXPECT_EQ(names(), (std::vector<std::string>{"TWIT", "NORMAL", "LOW"}));
  // recordIndex keeps the record's position in the file (LOW is the seventh record), not its place
  // in the table.
  EXPECT_EQ(f.ctx.areas[2].recordIndex, 6);
  EXPECT_EQ(f.ctx.areas[2].privilege, -300);
  EXPECT_EQ(privilegeLetter(f.ctx.areas[2].privilege), 'T');
}

// With the twit ceiling and no groups at all, only an area at twit privilege with an empty group
// mask is selected.
TEST_F(ReadAreas, NoListMeansOnlyTwitAreas) {
  settings().maxListPrivilege = kPrivTwit;
  settings().listGroupMask = 0;
  put(AreaDatBuilder().addArea("A", "C:\\A", -2).addArea("B", "C:\\B", 0).bytes());
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"A"}));
}

TEST_F(ReadAreas, IncludeAndExcludePrefixes) {
  settings().areaIncludes = {"PRIV"};
  settings().areaExcludes = {"PRIVATE"};
  put(AreaDatBuilder()
          .addArea("PRIV1", "C:\\1")
          .addArea("priv2", "C:\\2")
          .addArea("PRIVATE3", "C:\\3")
          .addArea("OTHER", "C:\\4")
          .bytes());
  // Prefixes match regardless of case (priv2 matches PRIV), and the longer exclude PRIVATE drops
  // PRIVATE3 even though PRIV includes it.
  ASSERT_EQ(run(), 2);
  EXPECT_EQ(names(), (std::vector<std::string>{"PRIV1", "priv2"}));
}

TEST(AreaNameSelected, PrefixRules) {
  struct Case {
    std::vector<std::string> includes, excludes;
    const char* name;
    bool selected;
  };
  // No includes admits everything. Excludes also ignore case (x drops XRAY). A prefix longer than
  // the name never matches, whether include or exclude. An exclude wins over an include that also
  // matches.
  const Case cases[] = {
      {{}, {}, "ANY", true},
      {{}, {"x"}, "XRAY", false},
      {{}, {"XRAYS"}, "XRAY", true},
      {{"OS2", "DOS"}, {}, "dos1", true},
      {{"OS2", "DOS"}, {}, "WIN", false},
      {{"OS2"}, {"OS2B"}, "OS2BETA", false},
      {{"OS2"}, {"OS2B"}, "OS2A", true},
      {{"LONGPREFIX"}, {}, "LONG", false},
  };
  for (const Case& c : cases) {
    RunSettings s;
    s.areaIncludes = c.includes;
    s.areaExcludes = c.excludes;
    EXPECT_EQ(areaNameSelected(s, c.name), c.selected) << c.name;
  }
}

TEST(SortNameOf, TrailingDigitsMoveRight) {
  struct Case {
    const char* name;
    size_t width;
    const char* sortName;
  };
  const Case cases[] = {
      {"AB12", 6, "AB  12"}, {"A1", 6, "A    1"}, {"12", 6, "    12"}, {"AB2", 4, "AB 2"},
      {"AB10", 4, "AB10"},   {"1A", 4, "  1A"},   {"ABC", 5, "ABC  "}, {"A12B", 5, "A12B "},
      {"X123", 6, "X  123"}, {"A", 1, "A"},       {"9", 3, "  9"},     {"", 3, "   "},
  };
  // A name ending in digits keeps its letters at the left and its digits at the right edge: AB12
  // at width 6 is "AB  12". A name that fills the width (AB10 at 4) is unchanged, and an empty
  // name is all blanks. So "AB 2" sorts before "AB10", since a blank is lower than '1'.
  for (const Case& c : cases) EXPECT_EQ(sortNameOf(c.name, c.width), c.sortName) << c.name;
  // Numbered areas order by their number.
  EXPECT_LT(sortNameOf("AB2", 4), sortNameOf("AB10", 4));
}

TEST_F(ReadAreas, SortNamesUseTheLongestSelectedName) {
  settings().maxListPrivilege = 2;
  put(AreaDatBuilder()
          .addArea("AB12", "C:\\1")
          .addArea("A1", "C:\\2")
          .addArea("12", "C:\\3")
          .addArea("LONGNAME9", "C:\\4", 10)  // not selected: does not count
          .addArea("NEWEST", "C:\\5")
          .bytes());
  ASSERT_EQ(run(), 4);
  // The width is 6 from AB12 and NEWEST; LONGNAME9 is above the privilege ceiling, so its 9
  // characters do not widen the sort names.
  EXPECT_EQ(f.ctx.areaNameWidth, 6);
  const char* expected[] = {"AB  12", "A    1", "    12", "NEWEST"};
  for (size_t i = 0; i < 4; ++i) EXPECT_STREQ(f.ctx.areas[i].sortName, expected[i]);
}

TEST_F(ReadAreas, LongNamesAreSkippedWithAMessage) {
  // A name field of 40 characters without a zero byte.
  std::string full = test::areaDatRecord({"", "C:\\40", 0, 0, "", ""});
  // The whole name field is overwritten, so it has no terminating zero; the message must still
  // print exactly the 40 field bytes.
  full.replace(kNameOffset, kNameFieldSize, std::string(kNameFieldSize, 'N'));
  put(AreaDatBuilder()
          .addArea("NINECHARS", "C:\\9")
          .addArea("TENCHARS10", "C:\\10")
          .addRaw(full)
          .addArea("TOOLONGBUT", "", 0)  // not selected: no message
          .bytes());
  // Nine characters pass and ten do not. The length check runs only on selected areas, so
  // TOOLONGBUT (no path) gets no message.
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"NINECHARS"}));
  EXPECT_EQ(f.err.text,
            "\tArea name too long, area skipped: TENCHARS10\n"
            "\tArea name too long, area skipped: " +
                std::string(40, 'N') + "\n");
}

TEST_F(ReadAreas, FullLengthPathsKeepTheirBackslash) {
  std::string path79 = "C:\\" + std::string(76, 'P');
  put(AreaDatBuilder().addArea("A", path79).addArea("B", path79 + "XYZ").bytes());
  ASSERT_EQ(run(), 2);
  EXPECT_EQ(std::string(f.ctx.areas[0].downloadPath), path79 + "\\");
  // The 79-character path gains its backslash (80 bytes). The 82-character one is cut back to the
  // same 79 characters before the backslash is added.
  EXPECT_EQ(std::string(f.ctx.areas[1].downloadPath), path79 + "\\");
}

// The reader only reports the failure; the driver tells it and ends the run.
TEST_F(ReadAreas, MissingFileIsReportedWithItsReturnCode) {
  f.fs.addDir("/c/MAX");
  // A missing file in an existing folder gives 2, and a missing folder gives 3; neither prints
  // anything.
  EXPECT_EQ(run(), -2);
  EXPECT_EQ(unreadable, "C:\\MAX\\AREA.DAT");
  EXPECT_EQ(f.err.text, "");
  EXPECT_EQ(f.out.text, "");

  copyText(settings().areaFileName, "C:\\NODIR\\AREA.DAT");
  EXPECT_EQ(run(), -3);
  EXPECT_EQ(unreadable, "C:\\NODIR\\AREA.DAT");
  EXPECT_TRUE(f.ctx.areas.empty());
}

TEST_F(ReadAreas, UnmappedDriveIsInvalid) {
  copyText(settings().areaFileName, "Q:\\AREA.DAT");
  // Q: is not mapped in the fixture, which gives 15.
  EXPECT_EQ(run(), -15);
  EXPECT_EQ(unreadable, "Q:\\AREA.DAT");
}

TEST_F(ReadAreas, UnsupportedFilesGiveNoAreas) {
  const std::string unsupported =
      "Sorry, C:\\MAX\\AREA.DAT-file has unsupported AREA.DAT format!\n"
      "KORVENTA 5.9q works only for MAXIMUS CBCS version 2.00 and up!\n";
  std::string zeroLength = AreaDatBuilder().addArea("A", "C:\\A").bytes();
  // Bytes 4 and 5 hold the record length (the count test below writes its stride into byte 4);
  // zeroing them leaves a length of 0.
  zeroLength[4] = zeroLength[5] = '\0';
  std::string wrongSignature = AreaDatBuilder().addArea("A", "C:\\A").bytes();
  // Bytes 0 to 3 are the "ADAT" signature; changing the last one breaks it.
  wrongSignature[3] = 'X';
  const std::string cases[] = {
      "",
      "AD",
      std::string(3000, '\xa5'),
      "This is a text file, not an area file.\r\n",
      zeroLength,
      wrongSignature,
  };
  for (const std::string& bytes : cases) {
    test::HostFixture g;
    copyText(g.ctx.settings.areaFileName, "C:\\MAX\\AREA.DAT");
    g.ctx.settings.maxListPrivilege = kPrivHidden;
    g.fs.addFile("/c/MAX/AREA.DAT", bytes);
    // Unlike a file that cannot be opened, an unsupported one does not throw: the reader prints
    // the two-line message and returns 0.
    EXPECT_EQ(readAreas(g.ctx), 0) << bytes.size();
    EXPECT_EQ(g.err.text, unsupported) << bytes.size();
    EXPECT_TRUE(g.ctx.areas.empty());
  }
}

TEST_F(ReadAreas, TruncatedFilesCountWholeRecordsOnly) {
  std::string two = AreaDatBuilder().addArea("A", "C:\\A").addArea("B", "C:\\B").bytes();
  put(two.substr(0, two.size() - 1));
  // The second record lacks one byte, so only whole records are counted and the partial one is
  // silently ignored.
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"A"}));
  EXPECT_EQ(f.err.text, "");

  // Shorter than one record: no record at all, and no message.
  test::HostFixture g;
  // A bare file name resolves to /AREA.DAT in this fixture; 1000 bytes hold the header but no
  // whole record, which is not treated as an unsupported format.
  copyText(g.ctx.settings.areaFileName, "AREA.DAT");
  g.fs.addFile("/AREA.DAT", two.substr(0, 1000));
  EXPECT_EQ(readAreas(g.ctx), 0);
  EXPECT_EQ(g.err.text, "");
}

TEST_F(ReadAreas, ShortRecordsReadZerosPastTheEnd) {
  // Records of 1000 bytes: the group mask of the last record lies past the
  // end of the file and reads as zero.
  settings().listGroupMask = 0;
  // The stride is 1000 bytes, but the group mask lies beyond that within the record. It reads as
  // zero, so the area passes even an empty list mask.
  put(AreaDatBuilder(1000).addArea("SHORT", "C:\\S", 0).bytes());
  ASSERT_EQ(run(), 1);
  EXPECT_EQ(f.ctx.areas[0].groupMask, 0u);

  // A longer stride than the part that is read.
  test::HostFixture g;
  g.ctx.settings.maxListPrivilege = kPrivHidden;
  // A 1500-byte stride is longer than the fields read; records are still found at multiples of the
  // stride (B at the second).
  g.fs.addFile("/AREA.DAT",
               AreaDatBuilder(1500).addArea("A", "C:\\A").addArea("B", "C:\\B").bytes());
  EXPECT_EQ(readAreas(g.ctx), 2);
  EXPECT_STREQ(g.ctx.areas[1].name, "B");
}

TEST_F(ReadAreas, QuietRunsPrintNoProgress) {
  settings().progressLevel = ProgressLevel::kQuiet;
  put(AreaDatBuilder().addArea("A", "C:\\A").bytes());
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(f.out.text, "");
}

TEST_F(ReadAreas, NoSelectedAreaLeavesTheTableUntouched) {
  settings().maxListPrivilege = kPrivTwit;
  put(AreaDatBuilder().addArea("A", "C:\\A", 5).bytes());
  // No selected area leaves both the table and settings().areaCount at zero.
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(f.ctx.areas.empty());
  EXPECT_EQ(settings().areaCount, 0);
}

// The record count is 16 bits in the 32-bit build and 32 bits in the 16-bit
// build. With a stride of 8 bytes, 65736 records fit in half a megabyte;
// only record 65536 holds an area.
TEST(ReadAreasRecordCount, SixteenBitBuildCountsBeyond65535) {
  const uint32_t records = 65536 + 200;
  const size_t stride = 8;
  std::string data(records * stride, '\0');
  data.replace(0, 4, "ADAT");
  data[4] = static_cast<char>(stride);
  // Record 65536 is the first index a 16-bit count cannot reach: 65736 wraps to 200, so that walk
  // stops at record 199.
  const size_t at = 65536 * stride;
  data.replace(at + kNameOffset, 3, "BIG");
  data.replace(at + kDownloadPathOffset, 4, "C:\\X");

  for (int bits : {64, 16}) {
    test::HostFixture f;
    f.ctx.settings.wordBits = bits;
    f.ctx.settings.maxListPrivilege = kPrivHidden;
    f.fs.addFile("/AREA.DAT", data);
    // readAreas returns a 16-bit area count in either build; only the record count width differs
    // with wordBits.
    uint16_t count = readAreas(f.ctx);
    if (bits == 16) {
      ASSERT_EQ(count, 1) << bits;
      EXPECT_STREQ(f.ctx.areas[0].name, "BIG");
      EXPECT_STREQ(f.ctx.areas[0].downloadPath, "C:\\X\\");
    } else {
      EXPECT_EQ(count, 0) << bits;  // 65736 records counted as 200
    }
  }
}

}  // namespace
}  // namespace kv::areas
