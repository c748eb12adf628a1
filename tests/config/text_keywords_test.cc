// The keywords that fill single settings and text lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "platform/console.h"

namespace kv::config {
namespace {

// Reads the text into fresh settings. Unless the caller asks for the reports, any report fails the
// test.
RunSettings read(const std::string& text, std::string* errors = nullptr) {
  RunSettings s;
  platform::StringConsole err;
  processConfiguration(s, err, text);
  if (errors)
    *errors = err.text;
  else
    EXPECT_EQ(err.text, "") << text;
  return s;
}

TEST(TextKeywords, ReplacingSettingsTakeTheirLimits) {
  RunSettings s = read(
      "Title Twenty-five characters!\n"
      "AreaDat c:\\max\\area.dat\n"
      "AreaDat d:\\max\\" +
      std::string(90, 'p') +
      "\n"
      "NotFoundDesc " +
      std::string(50, 'n') +
      "\n"
      "OrphanDesc   orphan text with trailing blanks   \n");
  EXPECT_STREQ(s.title, "Twenty-five characte");
  EXPECT_EQ(std::string(s.areaFileName), "D:\\MAX\\" + std::string(73, 'P'));
  EXPECT_EQ(std::string(s.notFoundDesc), std::string(45, 'n'));
  EXPECT_STREQ(s.orphanDesc, "orphan text with trailing blanks   ");
}

// The text is cut to 14 characters and one blank is appended, so it is at most 15 long, the length
// of the default.
TEST(TextKeywords, OfflineDescIsPaddedWithOneBlank) {
  EXPECT_STREQ(read("OfflineDesc [not on line]\n").offlineDesc, "[not on line] ");
  EXPECT_STREQ(read("OfflineDesc 12345678901234567890\n").offlineDesc, "12345678901234 ");
  EXPECT_STREQ(read("OfflineDesc a\nOfflineDesc b\n").offlineDesc, "b ");
  EXPECT_STREQ(RunSettings().offlineDesc, " -- OFFLINE -- ");
}

// Each ~ becomes one blank, and each line is one entry, in file order.
TEST(TextKeywords, TextLinesReplaceTildesAndKeepOrder) {
  RunSettings s = read(
      "PreTitle ~~~Files\n"
      "PreTitle second  line~\n"
      "SubTitle Sub~title\n"
      "BottomLine ~\n");
  EXPECT_EQ(s.preTitleLines, (std::vector<std::string>{"   Files", "second  line "}));
  EXPECT_EQ(s.subTitleLines, (std::vector<std::string>{"Sub title"}));
  EXPECT_EQ(s.bottomLines, (std::vector<std::string>{" "}));
}

// Each blank-separated word becomes an entry with its case kept, appended line after line.
TEST(TextKeywords, AreaPrefixesAreWordsAddedInOrder) {
  RunSettings s = read(
      "AreaINclude OS2 DOS\n"
      "AreaINclude   win  \n"
      "AreaEXclude PRIVATE\n");
  EXPECT_EQ(s.areaIncludes, (std::vector<std::string>{"OS2", "DOS", "win"}));
  EXPECT_EQ(s.areaExcludes, (std::vector<std::string>{"PRIVATE"}));
}

TEST(TextKeywords, FileExcludeStoresTheWholeParameter) {
  RunSettings s = read("FileEXclude *.BAK *.TMP\nFileEXclude files.bbs\n");
  EXPECT_EQ(s.fileExcludes, (std::vector<std::string>{"*.BAK *.TMP", "files.bbs"}));
}

// Words pair up two at a time within a line, each cut to 3 characters with its case kept. An odd
// last word gets an empty partner, and a new line starts new pairs.
TEST(TextKeywords, NonDupExtensionsComeInPairs) {
  RunSettings s = read("NonDupEXT ZIP ARJ LZH\nNonDupEXT zipx arjy\n");
  ASSERT_EQ(s.nonDupExtPairs.size(), 3u);
  EXPECT_STREQ(s.nonDupExtPairs[0].first, "ZIP");
  EXPECT_STREQ(s.nonDupExtPairs[0].second, "ARJ");
  EXPECT_STREQ(s.nonDupExtPairs[1].first, "LZH");
  EXPECT_STREQ(s.nonDupExtPairs[1].second, "");
  EXPECT_STREQ(s.nonDupExtPairs[2].first, "zip");
  EXPECT_STREQ(s.nonDupExtPairs[2].second, "arj");
}

// The defaults are sort-name order with stripping on. AVAstrip yes keeps stripping on, while No
// and x give kKeep. AreaOrder key, include and alpha choose their orders. A later group or Z line
// brings back sort-name order.
TEST(TextKeywords, LetterSettings) {
  struct Case {
    const char* line;
    AreaOrder areaOrder;
    AvatarStrip avatarStrip;
  };
  constexpr AvatarStrip kStrip = AvatarStrip::kStrip;
  const Case cases[] = {
      {"AVAstrip No\n", AreaOrder::kSortName, AvatarStrip::kKeep},
      {"AVAstrip x\n", AreaOrder::kSortName, AvatarStrip::kKeep},
      {"AVAstrip yes\n", AreaOrder::kSortName, kStrip},
      {"AreaOrder key\n", AreaOrder::kAreaFile, kStrip},
      {"AreaOrder include\n", AreaOrder::kIncludeList, kStrip},
      {"AreaOrder alpha\n", AreaOrder::kName, kStrip},
      {"AreaOrder key\nAreaOrder group\n", AreaOrder::kSortName, kStrip},
      {"AreaOrder alpha\nAreaOrder Z\n", AreaOrder::kSortName, kStrip},
  };
  for (const Case& c : cases) {
    RunSettings s = read(c.line);
    EXPECT_EQ(s.areaOrder, c.areaOrder) << c.line;
    EXPECT_EQ(s.avatarStrip, c.avatarStrip) << c.line;
  }
}

// Each of the four lines lacks its parameter, so each is reported and changes nothing. The shown
// line is padded to 50 columns, so every report is 46 + 3 + 50 + 1 = 100 characters, 400 in all.
TEST(TextKeywords, MissingParametersChangeNothing) {
  std::string errors;
  RunSettings s = read("Title\nAreaDat   \nOfflineDesc\nNonDupEXT\n", &errors);
  EXPECT_STREQ(s.title, "");
  EXPECT_STREQ(s.areaFileName, "AREA.DAT");
  EXPECT_STREQ(s.offlineDesc, " -- OFFLINE -- ");
  EXPECT_TRUE(s.nonDupExtPairs.empty());
  EXPECT_EQ(errors.size(), 4 * std::string("Unknown keyword or missing parameter value in:\a\n\t")
                                   .append(50, ' ')
                                   .append("\n")
                                   .size());
}

// Without the keyword the list is empty, and the bare keyword gives FILE_ID.DIZ and DESC.SDI.
// Given words keep their case and drop the \r of the line end.
TEST(TextKeywords, DescFromArchiveTakesMemberNamesOrItsDefault) {
  EXPECT_TRUE(read("Title x\n").archiveDescMembers.empty());
  EXPECT_EQ(read("DescFromArchive\n").archiveDescMembers,
            (std::vector<std::string>{"FILE_ID.DIZ", "DESC.SDI"}));
  EXPECT_EQ(read("DescFromArchive desc.sdi  file_id.diz\r\n").archiveDescMembers,
            (std::vector<std::string>{"desc.sdi", "file_id.diz"}));
  // A later line replaces the list.
  EXPECT_EQ(read("DescFromArchive A.TXT\nDescFromArchive B.TXT\n").archiveDescMembers,
            (std::vector<std::string>{"B.TXT"}));
}

// Every older keyword line reads as before, whatever stands behind it.
TEST(TextKeywords, DescFromArchiveLeavesOtherLinesAlone) {
  std::string errors;
  // Only a line that starts with the full keyword counts. As a parameter the word is plain text,
  // and DescFromArchiv, one letter short, is reported.
  RunSettings s =
      read("Title DescFromArchive\nOrphanDesc DescFromArchive\nDescFromArchiv x\n", &errors);
  EXPECT_STREQ(s.title, "DescFromArchive");
  EXPECT_STREQ(s.orphanDesc, "DescFromArchive");
  EXPECT_TRUE(s.archiveDescMembers.empty());
  EXPECT_NE(errors.find("DescFromArchiv x"), std::string::npos);
}

}  // namespace
}  // namespace kv::config
