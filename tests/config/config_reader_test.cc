// The configuration reader: line recognition, words, line pieces, the
// unknown-keyword report and reading the file through the host.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/config.h"
#include "support/host_fixture.h"

namespace kv::config {
namespace {

// One row of the table below: the raw line, the type and keyword expected, and the text the buffer
// holds after parsing. The parser cuts the line end out of its buffer for lines that yield a
// parameter, but leaves comments and parameterless lines as they came in.
struct LineCase {
  const char* line;
  LineType type;
  // This is the table's spelling, which the parser reports whatever case the line used, as when
  // "title My list" gives Title.
  const char* keyword;    // the keyword found; nullptr: none
  const char* parameter;  // nullptr: none
  const char* lineAfter;  // the line once parsed
};

TEST(ParseConfigLine, RecognisesKeywordsCommentsAndMissingParameters) {
  constexpr LineType kComment = LineType::kComment;
  constexpr LineType kKeyword = LineType::kKeyword;
  constexpr LineType kUnknown = LineType::kUnknown;
  // Keywords match by prefix and in any case, so TitleBar is Title with parameter x, while Area
  // matches none. Only blanks separate words, so a tab keeps Title\tMy as one word and leaves list
  // as the parameter, and a leading tab stops any keyword being found. Trailing blanks stay in the
  // parameter. The first DescFromArchive row keeps the \r of its \r\n ending in the parameter,
  // while AllFileList N\r loses its lone \r.
  const LineCase cases[] = {
      {"  ;comment text\n", kComment, nullptr, nullptr, "  ;comment text\n"},
      {"     \n", kComment, nullptr, nullptr, "     \n"},
      {"", kComment, nullptr, nullptr, ""},
      {"% percent", kComment, nullptr, nullptr, "% percent"},
      {"* star", kComment, nullptr, nullptr, "* star"},
      {"\r", kComment, nullptr, nullptr, "\r"},
      {"title My list\n", kKeyword, "Title", "My list", "title My list"},
      {"  TITLE   My list  \n", kKeyword, "Title", "My list  ", "  TITLE   My list  "},
      {"TitleBar x\n", kKeyword, "Title", "x", "TitleBar x"},
      {"Title\n", kUnknown, nullptr, nullptr, "Title\n"},
      {"Title    \n", kUnknown, nullptr, nullptr, "Title    \n"},
      {"Title\tMy list\n", kKeyword, "Title", "list", "Title\tMy list"},
      {"Title\tMy\n", kUnknown, nullptr, nullptr, "Title\tMy\n"},
      {"\tTitle x\n", kUnknown, nullptr, "x", "\tTitle x"},
      {"Frobnicate x\n", kUnknown, nullptr, "x", "Frobnicate x"},
      {"Areagroup A B\n", kKeyword, "Areagroup", "A B", "Areagroup A B"},
      {"AllFileList N\r", kKeyword, "AllFileList", "N", "AllFileList N"},
      {"AreaDat x", kKeyword, "AreaDat", "x", "AreaDat x"},
      {"Area x", kUnknown, nullptr, "x", "Area x"},
      // DescFromArchive also stands alone; its line end goes either way.
      {"DescFromArchive FILE_ID.DIZ\r\n", kKeyword, "DescFromArchive", "FILE_ID.DIZ\r",
       "DescFromArchive FILE_ID.DIZ\r"},
      {"DescFromArchive\r\n", kKeyword, "DescFromArchive", "", "DescFromArchive"},
      {"  descfromarchive   \n", kKeyword, "DescFromArchive", "", "  descfromarchive   "},
      {"DescFrom x\n", kUnknown, nullptr, "x", "DescFrom x"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(std::string("line: ") + c.line);
    // parseConfigLine writes into the text it is given, so each case gets its own writable copy,
    // with an extra NUL pushed on its end.
    std::string buffer(c.line);
    buffer.push_back('\0');
    const ConfigLine parsed = parseConfigLine(buffer.data());
    EXPECT_EQ(static_cast<int>(parsed.type), static_cast<int>(c.type));
    if (c.keyword) {
      // Asserted first, since the next line reads through the pointer.
      ASSERT_NE(parsed.keyword, nullptr);
      EXPECT_EQ(parsed.keyword->text, c.keyword);
    } else {
      EXPECT_EQ(parsed.keyword, nullptr);
    }
    if (c.parameter)
      EXPECT_STREQ(parsed.parameter, c.parameter);
    else
      EXPECT_EQ(parsed.parameter, nullptr);
    // c_str output is compared only up to the first NUL, so this checks where the parser ended the
    // line inside the buffer.
    EXPECT_STREQ(buffer.c_str(), c.lineAfter);
  }
}

// Every keyword of the table, in its own case and in lower case; a list
// keyword leads to the row of its kind.
TEST(ParseConfigLine, EveryKeywordIsFoundInAnyCase) {
  // Thirty rows. An empty optional marks a keyword that is not a list keyword, whose table entry
  // must then carry no list row.
  const std::pair<const char*, std::optional<ListKind>> keywords[] = {
      {"AllFileList", kAll},   {"AreaDat", {}},         {"AreaEXclude", {}},
      {"AreaINclude", {}},     {"AreaOrder", {}},       {"AVAstrip", {}},
      {"BbsFileList", kBbs},   {"BottomLine", {}},      {"DupFileList", kDup},
      {"EmiFileList", kEmi},   {"FileEXclude", {}},     {"FilFilePath", kFil},
      {"GblFileList", kGbl},   {"IpfFileList", kIpf},   {"Ip2FileList", kIp2},
      {"NewFileList", kNew},   {"NonDupEXT", {}},       {"OKFileList", kOk},
      {"NotFoundDesc", {}},    {"OfflineDesc", {}},     {"OrpFileList", kOrp},
      {"OrphanDesc", {}},      {"PreTitle", {}},        {"SubTitle", {}},
      {"Title", {}},           {"Areagroup", {}},       {"DescFromArchive", {}},
      {"HtmlFileList", kHtml}, {"JsonFileList", kJson}, {"TextListCharset", {}},
  };
  for (const auto& [word, kind] : keywords) {
    for (bool lower : {false, true}) {
      std::string line = std::string(word) + " value\n";
      SCOPED_TRACE(line);
      if (lower)
        for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      line.push_back('\0');
      const ConfigLine parsed = parseConfigLine(line.data());
      ASSERT_NE(parsed.keyword, nullptr);
      // The keyword is reported in the table's own spelling even when the line is lower-case.
      EXPECT_EQ(parsed.keyword->text, word);
      EXPECT_STREQ(parsed.parameter, "value");
      if (kind) {
        ASSERT_NE(parsed.keyword->list, nullptr);
        EXPECT_EQ(parsed.keyword->list->kind, *kind);
      } else {
        EXPECT_EQ(parsed.keyword->list, nullptr);
      }
    }
  }
}

// firstWord ends at a blank, \r or \n but not at a tab. nextWord skips the first word and its
// blanks, and gives nullptr when only blanks or a line end follow. A \r ends the line, so in
// ab\rcd the cd is never reached.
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
  // Runs the whole text through processConfiguration at construction; every report lands in err.
  explicit Reader(const std::string& text) { processConfiguration(settings, err, text); }
  RunSettings settings;
  platform::StringConsole err;
};

// Builds the report for a rejected line: the header, a bell, a newline and a tab, then the line
// left-aligned in exactly 50 columns, padded or cut by %-50.50s. That makes 46 + 3 + 50 + 1 = 100
// characters, which fits the 128-byte buffer.
std::string unknownReport(const std::string& shown) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "Unknown keyword or missing parameter value in:\a\n\t%-50.50s\n",
                shown.c_str());
  return buf;
}

// Reports come in file order, and reading goes on after each one. A parameterless Title is shown
// with its newline because that line is left unparsed, and Areagroup with a single word is
// reported. The later Title line still sets the title, and a PreTitle of 60 characters keeps all
// 60.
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

// Reading breaks a line into pieces of 254 characters, each parsed as a line of its own. The first
// 254 make a PreTitle with 245 a's. The remaining 46 start with SubTitle and give a 37-character
// subtitle.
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
  // The first piece, Title with 248 x's, is cut to the 20 characters a title keeps.
  EXPECT_STREQ(r2.settings.title, std::string(20, 'x').c_str());
  // The 46 y's and the newline form a second piece with no keyword. It is reported with its
  // newline, since such a line is left unparsed.
  EXPECT_EQ(r2.err.text, unknownReport(std::string(46, 'y') + "\n"));
}

// A NUL ends the title at ab. The second AreaDat replaces the first and is upper-cased. Bytes
// above 127 and control bytes pass through unchanged. A Ctrl-Z at the start of a line is passed
// over, so the SubTitle after it still counts, and the stray Ctrl-Z bytes at the end cause no
// report.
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

// A file that cannot be opened is reported on err with rc=2, and every setting shown stays at its
// default, AREA.DAT here. An empty name goes the same way.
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

// The file name is announced on out before reading unless progress is quiet; quiet changes only
// that announcement, not the settings read. The lower-case name c:\my.cfg still opens the file
// added as MY.CFG.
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
  q.ctx.settings.progressLevel = ProgressLevel::kQuiet;
  readConfiguration(q.ctx, "c:\\my.cfg");
  EXPECT_EQ(q.out.text, "");
  EXPECT_STREQ(q.ctx.settings.title, "x");
}

}  // namespace
}  // namespace kv::config
