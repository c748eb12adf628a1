// The configuration reader: line recognition, words, line pieces, the
// unknown-keyword report and reading the file through the host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "support/host_fixture.h"

namespace kv::config {
namespace {

struct LineCase {
  const char* line;
  Keyword number;
  const char* parameter;  // nullptr: none
  const char* lineAfter;  // the line once parsed
};

TEST(ParseConfigLine, RecognisesKeywordsCommentsAndMissingParameters) {
  const LineCase cases[] = {
      {"  ;comment text\n", kKwComment, nullptr, "  ;comment text\n"},
      {"     \n", kKwComment, nullptr, "     \n"},
      {"", kKwComment, nullptr, ""},
      {"% percent", kKwComment, nullptr, "% percent"},
      {"* star", kKwComment, nullptr, "* star"},
      {"\r", kKwComment, nullptr, "\r"},
      {"title My list\n", kKwTitle, "My list", "title My list"},
      {"  TITLE   My list  \n", kKwTitle, "My list  ", "  TITLE   My list  "},
      {"TitleBar x\n", kKwTitle, "x", "TitleBar x"},
      {"Title\n", kKwUnknown, nullptr, "Title\n"},
      {"Title    \n", kKwUnknown, nullptr, "Title    \n"},
      {"Title\tMy list\n", kKwTitle, "list", "Title\tMy list"},
      {"Title\tMy\n", kKwUnknown, nullptr, "Title\tMy\n"},
      {"\tTitle x\n", kKwUnknown, "x", "\tTitle x"},
      {"Frobnicate x\n", kKwUnknown, "x", "Frobnicate x"},
      {"Areagroup A B\n", kKwAreagroup, "A B", "Areagroup A B"},
      {"AllFileList N\r", kKwAllFileList, "N", "AllFileList N"},
      {"AreaDat x", kKwAreaDat, "x", "AreaDat x"},
      {"Area x", kKwUnknown, "x", "Area x"},
      // DescFromArchive also stands alone; its line end goes either way.
      {"DescFromArchive FILE_ID.DIZ\r\n", kKwDescFromArchive, "FILE_ID.DIZ\r",
       "DescFromArchive FILE_ID.DIZ\r"},
      {"DescFromArchive\r\n", kKwDescFromArchive, "", "DescFromArchive"},
      {"  descfromarchive   \n", kKwDescFromArchive, "", "  descfromarchive   "},
      {"DescFrom x\n", kKwUnknown, "x", "DescFrom x"},
  };
  for (const LineCase& c : cases) {
    std::string buffer(c.line);
    buffer.push_back('\0');
    const char* parameter = reinterpret_cast<const char*>(1);
    Keyword k = parseConfigLine(buffer.data(), parameter);
    EXPECT_EQ(k, c.number) << "line: " << c.line;
    if (c.parameter)
      EXPECT_STREQ(parameter, c.parameter) << "line: " << c.line;
    else
      EXPECT_EQ(parameter, nullptr) << "line: " << c.line;
    EXPECT_STREQ(buffer.c_str(), c.lineAfter) << "line: " << c.line;
  }
}

TEST(ParseConfigLine, EveryKeywordHasItsNumberInAnyCase) {
  const std::pair<const char*, Keyword> keywords[] = {
      {"AllFileList", kKwAllFileList},
      {"AreaDat", kKwAreaDat},
      {"AreaEXclude", kKwAreaExclude},
      {"AreaINclude", kKwAreaInclude},
      {"AreaOrder", kKwAreaOrder},
      {"AVAstrip", kKwAvaStrip},
      {"BbsFileList", kKwBbsFileList},
      {"BottomLine", kKwBottomLine},
      {"DupFileList", kKwDupFileList},
      {"EmiFileList", kKwEmiFileList},
      {"FileEXclude", kKwFileExclude},
      {"FilFilePath", kKwFilFilePath},
      {"GblFileList", kKwGblFileList},
      {"IpfFileList", kKwIpfFileList},
      {"Ip2FileList", kKwIp2FileList},
      {"NewFileList", kKwNewFileList},
      {"NonDupEXT", kKwNonDupExt},
      {"OKFileList", kKwOkFileList},
      {"NotFoundDesc", kKwNotFoundDesc},
      {"OfflineDesc", kKwOfflineDesc},
      {"OrpFileList", kKwOrpFileList},
      {"OrphanDesc", kKwOrphanDesc},
      {"PreTitle", kKwPreTitle},
      {"SubTitle", kKwSubTitle},
      {"Title", kKwTitle},
      {"Areagroup", kKwAreagroup},
      {"DescFromArchive", kKwDescFromArchive},
      {"HtmlFileList", kKwHtmlFileList},
      {"JsonFileList", kKwJsonFileList},
      {"TextListCharset", kKwTextListCharset},
  };
  for (const auto& [word, number] : keywords) {
    for (bool lower : {false, true}) {
      std::string line = std::string(word) + " value\n";
      if (lower)
        for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      line.push_back('\0');
      const char* parameter = nullptr;
      EXPECT_EQ(parseConfigLine(line.data(), parameter), number) << line;
      EXPECT_STREQ(parameter, "value") << line;
    }
  }
}

TEST(Words, FirstAndNextWord) {
  EXPECT_EQ(firstWord("ab cd"), "ab");
  EXPECT_EQ(firstWord("ab\r\ncd"), "ab");
  EXPECT_EQ(firstWord("a\tb c"), "a\tb");
  EXPECT_EQ(firstWord(""), "");
  EXPECT_STREQ(nextWord("ab   cd ef"), "cd ef");
  EXPECT_EQ(nextWord("ab   "), nullptr);
  EXPECT_EQ(nextWord("ab  \r\n"), nullptr);
  EXPECT_EQ(nextWord("ab\rcd"), nullptr);
  EXPECT_EQ(nextWord(""), nullptr);
  EXPECT_STREQ(nextWord("a\tb c"), "c");
}

// Runs configuration text through the reader.
struct Reader {
  explicit Reader(const std::string& text) { processConfiguration(settings, err, text); }
  RunSettings settings;
  platform::StringConsole err;
};

std::string unknownReport(const std::string& shown) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "Unknown keyword or missing parameter value in:\a\n\t%-50.50s\n",
                shown.c_str());
  return buf;
}

TEST(ProcessConfiguration, ReportsUnknownKeywordsAndMissingParametersAsRead) {
  Reader r(
      "Title\n"
      "   Frobnicate the list\n"
      "\tTitle tabbed\n"
      "Areagroup A\n"
      "Title kept\n"
      "PreTitle " +
      std::string(60, 'x') + "\n");
  EXPECT_EQ(r.err.text, unknownReport("Title\n") + unknownReport("   Frobnicate the list") +
                            unknownReport("\tTitle tabbed") + unknownReport("Areagroup A"));
  EXPECT_STREQ(r.settings.title, "kept");
  ASSERT_EQ(r.settings.preTitleLines.size(), 1u);
  EXPECT_EQ(r.settings.preTitleLines[0], std::string(60, 'x'));
}

TEST(ProcessConfiguration, LongLinesArriveInPiecesOf254) {
  // 300 characters: the second piece starts a line of its own.
  std::string first = "PreTitle " + std::string(245, 'a');
  ASSERT_EQ(first.size(), 254u);
  std::string line = first + "SubTitle " + std::string(37, 'b');
  ASSERT_EQ(line.size(), 300u);
  Reader r(line + "\nBottomLine end\n");
  EXPECT_EQ(r.err.text, "");
  ASSERT_EQ(r.settings.preTitleLines.size(), 1u);
  EXPECT_EQ(r.settings.preTitleLines[0], std::string(245, 'a'));
  ASSERT_EQ(r.settings.subTitleLines.size(), 1u);
  EXPECT_EQ(r.settings.subTitleLines[0], std::string(37, 'b'));
  ASSERT_EQ(r.settings.bottomLines.size(), 1u);

  // A piece without a keyword is reported, cut to 50 columns.
  Reader r2("Title " + std::string(248, 'x') + std::string(46, 'y') + "\n");
  EXPECT_STREQ(r2.settings.title, std::string(20, 'x').c_str());
  EXPECT_EQ(r2.err.text, unknownReport(std::string(46, 'y') + "\n"));
}

TEST(ProcessConfiguration, BinaryBytesCrLfAndCtrlZ) {
  Reader r(std::string("Title ab\0cd\r\n", 13) +
           "AreaDat c:\\max\\area.dat\r\n"
           "SubTitle \xc9\xcd\xbb\n"
           "NotFoundDesc \x01\x02\x7f\n"
           "AreaDat second.dat\n"
           "\x1a"
           "SubTitle appended after an old end mark\n"
           "\x1a\r\n \x1a");
  EXPECT_EQ(r.err.text, "");
  EXPECT_STREQ(r.settings.title, "ab");
  EXPECT_STREQ(r.settings.areaFileName, "SECOND.DAT");
  ASSERT_EQ(r.settings.subTitleLines.size(), 2u);
  EXPECT_EQ(r.settings.subTitleLines[0], "\xc9\xcd\xbb");
  EXPECT_EQ(r.settings.subTitleLines[1], "appended after an old end mark");
  EXPECT_STREQ(r.settings.notFoundDesc, "\x01\x02\x7f");
}

TEST(ReadConfiguration, MissingFileIsReportedAndDefaultsStay) {
  test::HostFixture f;
  readConfiguration(f.ctx, "C:\\NOPE.CFG");
  EXPECT_EQ(f.err.text, "\tCould not open inputfile: C:\\NOPE.CFG, rc=2\n");
  EXPECT_EQ(f.out.text, "");
  EXPECT_STREQ(f.ctx.settings.areaFileName, "AREA.DAT");

  test::HostFixture g;
  readConfiguration(g.ctx, "");
  EXPECT_EQ(g.err.text, "\tCould not open inputfile: , rc=2\n");
}

TEST(ReadConfiguration, AnnouncesTheFileUnlessQuiet) {
  test::HostFixture f;
  f.fs.addFile("/c/KV/MY.CFG", "; sample\r\nTitle Files of the BBS\r\nAllFileList N\r\n");
  readConfiguration(f.ctx, "C:\\KV\\MY.CFG");
  EXPECT_EQ(f.out.text, "Processing configuration file: C:\\KV\\MY.CFG\n");
  EXPECT_EQ(f.err.text, "");
  EXPECT_STREQ(f.ctx.settings.title, "Files of the BBS");
  EXPECT_EQ(f.ctx.settings.listSpecs[kAll].size(), 1u);

  test::HostFixture q;
  q.fs.addFile("/c/MY.CFG", "Title x\n");
  q.ctx.settings.progressLevel = 'Q';
  readConfiguration(q.ctx, "c:\\my.cfg");
  EXPECT_EQ(q.out.text, "");
  EXPECT_STREQ(q.ctx.settings.title, "x");
}

}  // namespace
}  // namespace kv::config
