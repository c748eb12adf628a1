// The FILES.BBS reader over small fixture trees: every line kind and rule.
// An ORP list is configured unless a test says otherwise, so undescribed
// files stay in the chain and show up in the dump.
#include <gtest/gtest.h>

#include <string>

#include "collect_fixture.h"

namespace kv::test {
namespace {

using namespace std::string_literals;

class Reader : public ::testing::Test, public CollectFixture {
 protected:
  // One area UTIL (privilege `priv`) over C:\FILES\UTIL\ with the given
  // files; its description file lies apart (C:\LISTS\UTIL.BBS) so that it
  // is not scanned as a file of the area.
  void tree(const std::vector<std::string>& files, const std::string& filesBbs,
            Privilege priv = kPrivNormal) {
    for (const std::string& f : files) fs.addFile("/c/FILES/UTIL/" + f, std::string(10, 'x'));
    fs.addFile("/c/LISTS/UTIL.BBS", filesBbs);
    addArea("UTIL", "C:\\FILES\\UTIL\\", priv, "C:\\LISTS\\UTIL.BBS");
  }
};

TEST_F(Reader, FileLinesFlagWordsAndContinuationLines) {
  withOrphanList();
  tree({"A.ZIP", "B.ZIP", "C.ZIP", "D.ZIP", "E.ZIP", "F.ZIP", "ABC.ZIP", "G.ZIP", "H.ZIP"},
       "A.ZIP /b /t Great tool\n"
       "B.ZIP /BT Great tool\n"
       "C.ZIP /b\n"
       "D.ZIP /BBS-utility for all\n"
       "E.ZIP First line\n"
       "  second part\n"
       "   third\tpart \n"
       "F.ZIP\n"
       "abc.zip lower case\n"
       "G.ZIP /\n"
       "H.ZIP / b rest\n");
  EXPECT_EQ(collect(), 9u);
  EXPECT_EQ(dump(),
            "UTIL A.ZIP p=2 s=8 bt Great tool\n"
            "UTIL ABC.ZIP p=2 s=14 - lower case\n"
            "UTIL B.ZIP p=2 s=9 bt Great tool\n"
            "UTIL C.ZIP p=2 s=10 b --- no description available ---\n"
            "UTIL D.ZIP p=2 s=11 b for all\n"
            "UTIL E.ZIP p=2 s=12 - First line second part third\tpart \n"
            "UTIL F.ZIP p=2 s=13 - --- no description available ---\n"
            "UTIL G.ZIP p=2 s=15 - --- no description available ---\n"
            "UTIL H.ZIP p=2 s=16 b b rest\n");
  EXPECT_EQ(err.text, "");
}

TEST_F(Reader, ContinuationLinesOfADescriptionlessLineAreComments) {
  withOrphanList();
  keepOrder();
  tree({"A.ZIP", "B.ZIP"},
       "A.ZIP\n"
       "  not a continuation\n"
       "B.ZIP desc\n"
       "   \n"
       "  after blank-only line\n");
  collect();
  EXPECT_EQ(dump(),
            "UTIL A.ZIP p=2 s=8 - --- no description available ---\n"
            "UTIL B.ZIP p=2 s=10 - desc\n"
            "UTIL - p=2 s=9 -   not a continuation\n"
            "UTIL - p=2 s=11 -    |  after blank-only line\n");
}

TEST_F(Reader, DescriptionLimits) {
  withOrphanList();
  const std::string long1(2100, 'a');
  tree({"A.ZIP", "B.ZIP"}, "A.ZIP " + long1 + "\n" + "B.ZIP " + std::string(2000, 'b') + "\n " +
                               std::string(31, 'c') + "\n dd\n " + std::string(27, 'c') + "\n");
  collect();
  // The file line's text is cut at 2030 characters; the rest of the long line
  // arrives as pieces of its own.
  ASSERT_NE(find("UTIL", "A.ZIP"), nullptr);
  EXPECT_EQ(std::string(find("UTIL", "A.ZIP")->description), std::string(2030, 'a'));
  // A continuation text that would pass 2031 characters is dropped; later
  // shorter ones are still taken, up to exactly 2031.
  EXPECT_EQ(std::string(find("UTIL", "B.ZIP")->description),
            std::string(2000, 'b') + " dd " + std::string(27, 'c'));
}

TEST_F(Reader, PrivilegeLinesOnlyRaiseTheLevel) {
  struct Case {
    Privilege area;
    std::string lines;
    int expected;
  };
  const Case cases[] = {
      {2, "\x10S\n\x10N\n", 10}, {0, "\x10S\n\x10N\n", 2},
      {2, "\x10L\n", 2},                              // below the area's own: unchanged
      {2, "\x10H\n", 11},        {2, "\x10s\n", 11},  // letters are compared with case
      {2, "\x10?\n", 11},        {2, "\x10\xff\n", 11},
      {2, "\x10\n", 11},  // the line end is the letter
      {-2, "\x10#\n", -1},       {2, "\x10$rest\n", 9},
  };
  for (const Case& c : cases) {
    CollectFixture f;
    f.withOrphanList();
    f.fs.addFile("/c/FILES/UTIL/A.ZIP", "x");
    f.fs.addFile("/c/FILES/UTIL/FILES.BBS", c.lines + "A.ZIP desc\n");
    f.addArea("UTIL", "C:\\FILES\\UTIL\\", c.area);
    f.collect();
    ASSERT_NE(f.find("UTIL", "A.ZIP"), nullptr);
    EXPECT_EQ(f.find("UTIL", "A.ZIP")->privilege, c.expected) << c.lines;
  }
}

TEST_F(Reader, HiddenSectionsBecomeOrphansWithoutOrpList) {
  tree({"A.ZIP", "B.ZIP"}, "A.ZIP shown\n\x10H\nB.ZIP hidden\n");
  EXPECT_EQ(collect(), 1u);
  EXPECT_EQ(dump(), "UTIL A.ZIP p=2 s=8 - shown\n");
}

TEST_F(Reader, OneByteLineAtTheEndIsNoPrivilegeLine) {
  withOrphanList();
  keepOrder();
  tree({"A.ZIP", "B.ZIP"}, "A.ZIP one\n\x10");
  collect();
  // "\x10" without a line end is a comment line (kept: line 9, K order).
  EXPECT_EQ(dump(),
            "UTIL A.ZIP p=2 s=8 - one\n"
            "UTIL B.ZIP p=11 s=-1 - (none)\n"
            "UTIL - p=2 s=9 - \x10\n");
}

TEST_F(Reader, FirstDescriptionWinsAndOfflineEntries) {
  withOrphanList();
  ctx.settings.progressLevel = ProgressLevel::kVerbose;
  tree({"A.ZIP"}, "A.ZIP first\nA.ZIP second\nGONE.ZIP /t not here\nNODESC.ARJ\n");
  EXPECT_EQ(collect(), 3u);
  EXPECT_EQ(dump(),
            "UTIL A.ZIP p=2 s=8 - first\n"
            "UTIL GONE.ZIP p=2 s=10 t not here (offline)\n"
            "UTIL NODESC.ARJ p=2 s=11 - --- no description available --- (offline)\n");
  EXPECT_NE(out.text.find(" \t -- OFFLINE --   GONE.ZIP\n \t -- OFFLINE --   NODESC.ARJ\n"),
            std::string::npos)
      << out.text;
  const FileEntry* gone = find("UTIL", "GONE.ZIP");
  EXPECT_EQ(gone->size, 0u);
  EXPECT_EQ(gone->writeDate, 0);
  EXPECT_EQ(gone->arrivalDate, 0);
}

TEST_F(Reader, WildcardLineDescribesEveryMatchingFile) {
  withOrphanList();
  tree({"A1.ZIP", "A2.ZIP", "A3.ARJ", "B.ZIP"}, "A?.ZIP two archives\n");
  collect();
  EXPECT_EQ(dump(),
            "UTIL A1.ZIP p=2 s=8 - two archives\n"
            "UTIL A2.ZIP p=2 s=8 - two archives\n"
            "UTIL A3.ARJ p=11 s=-1 - (none)\n"
            "UTIL B.ZIP p=11 s=-1 - (none)\n");
}

TEST_F(Reader, CommentLinesKeptFromLineNineInKeepOrder) {
  withOrphanList();
  keepOrder();
  std::string head;
  for (int i = 1; i <= 10; ++i) head += "; comment " + std::to_string(i) + "\n";
  tree({"A.ZIP", "B.ZIP"}, head + "A.ZIP desc\n" + "-\xeb\x08\x08 generated header\n" +
                               "; after one\n" + "  after two\n" + "B.ZIP other\n" + "\n" +
                               "-\xeb\n");
  EXPECT_EQ(collect(), 5u);
  // Lines 9 and 10 join into one entry; the generated line (12) is dropped, so
  // 13 and 14 join apart from them; the empty line 16 is kept, and "-\xEB"
  // (shorter than the prefix) is a kept comment joined to it.
  EXPECT_EQ(dump(),
            "UTIL A.ZIP p=2 s=11 - desc\n"
            "UTIL B.ZIP p=2 s=15 - other\n"
            "UTIL - p=2 s=9 - ; comment 9|; comment 10\n"
            "UTIL - p=2 s=13 - ; after one|  after two\n"
            "UTIL - p=2 s=16 - |-\xeb\n");
}

TEST_F(Reader, CommentLinesDroppedWithoutKeepOrder) {
  withOrphanList();
  std::string head;
  for (int i = 1; i <= 10; ++i) head += ";c\n";
  tree({"A.ZIP"}, head + "A.ZIP desc\n; after\n");
  EXPECT_EQ(collect(), 1u);
  EXPECT_EQ(dump(), "UTIL A.ZIP p=2 s=11 - desc\n");
}

TEST_F(Reader, FileNamedWithAPath) {
  withOrphanList();
  fs.addFile("/c/CD/DISK1/BIG.ISO", std::string(1000, 'i'), 1700000000);
  tree({"A.ZIP"},
       "c:\\cd\\disk1\\big.iso /b On the CD\n"
       "C:\\CD\\DISK1\\LOST.ISO Gone\n"
       "C:\\ELSEWHERE\\A.ZIP the scanned one\n"
       "C:NOFILE.TXT colon form\n");
  collect();
  EXPECT_EQ(dump(),
            "UTIL A.ZIP p=2 s=10 - the scanned one\n"
            "UTIL C:\\CD\\DISK1\\BIG.ISO p=2 s=8 b On the CD\n"
            "UTIL LOST.ISO p=2 s=9 - Gone (offline)\n"
            "UTIL NOFILE.TXT p=2 s=11 - colon form (offline)\n");
  EXPECT_EQ(err.text,
            "\tfile C:\\CD\\DISK1\\LOST.ISO not found\n"
            "\tfile C:NOFILE.TXT not found\n");
  const FileEntry* iso = find("UTIL", "BIG.ISO");
  EXPECT_EQ(iso->size, 1000u);
  EXPECT_EQ(iso->writeDate, packDate(2023, 11, 14));
  EXPECT_EQ(iso->writeTime, packTime(22, 13, 20));
  EXPECT_EQ(iso->arrivalDate, iso->writeDate);
}

TEST_F(Reader, ExcludedNamesAndTheirContinuationLines) {
  withOrphanList();
  keepOrder();
  ctx.settings.fileExcludes = {"*.BAK"};
  fs.addFile("/c/FILES/UTIL/OLD.BAK", "x");
  tree({"A.ZIP"}, "OLD.BAK skipped\n  its continuation\nA.ZIP desc\n");
  EXPECT_EQ(collect(), 2u);
  EXPECT_EQ(dump(),
            "UTIL A.ZIP p=2 s=10 - desc\n"
            "UTIL - p=2 s=9 -   its continuation\n");
}

TEST_F(Reader, BadInput) {
  struct Case {
    const char* what;
    std::string content;
    std::string expected;
  };
  const Case cases[] = {
      {"NUL ends the line's text", "A.ZIP de\0sc\n\0B.ZIP x\n"s, "UTIL A.ZIP p=2 s=8 - de\n"},
      {"CR-only line ends make one line", "A.ZIP one\rB.ZIP two\r", "UTIL A.ZIP p=2 s=8 - one\n"},
      {"bytes above 7Fh",
       "\x80"
       "B.ZIP comment\nA.ZIP caf\x82 \xff\n",
       "UTIL A.ZIP p=2 s=8 - caf\x82 \xff\n"},
      {"binary junk", "\x01\x02\x03\xfe\r\r\n\x7f\t\n\x10\n\x00\xff\n"s,
       "UTIL \x7f\t p=2 s=8 - --- no description available --- (offline)\n"},
  };
  for (const Case& c : cases) {
    CollectFixture f;
    f.fs.addFile("/c/FILES/UTIL/A.ZIP", "x");
    f.fs.addFile("/c/FILES/UTIL/B.ZIP", "x");
    f.fs.addFile("/c/FILES/UTIL/FILES.BBS", c.content);
    f.addArea("UTIL", "C:\\FILES\\UTIL\\");
    f.collect();
    EXPECT_EQ(f.dump(), c.expected) << c.what;
  }
}

// A Ctrl-Z ends a description file only in the run of line ends, blanks and
// Ctrl-Z bytes that closes it; anywhere else it is read as nothing, so no
// description after it turns into an orphan. Comment lines are kept, so a
// Ctrl-Z read as a line of its own would show.
TEST_F(Reader, CtrlZLosesNoDescription) {
  struct Case {
    const char* what;
    std::string content;
    std::string expected;
  };
  const Case cases[] = {
      {"mid-line", "A.ZIP one\x1atwo\r\nB.ZIP next\r\n",
       "UTIL A.ZIP p=2 s=8 - onetwo\n"
       "UTIL B.ZIP p=2 s=9 - next\n"},
      {"mid-file, lines follow",
       "A.ZIP one\r\n\x1a"
       "B.ZIP two\r\n",
       "UTIL A.ZIP p=2 s=8 - one\n"
       "UTIL B.ZIP p=2 s=9 - two\n"},
      {"old end mark, lines appended",
       "A.ZIP one\r\n\x1a\x1a\x1a"
       "B.ZIP two\r\n\x1a",
       "UTIL A.ZIP p=2 s=8 - one\n"
       "UTIL B.ZIP p=2 s=9 - two\n"},
      {"at the end, then CR LF, blanks and more Ctrl-Z",
       "A.ZIP one\r\nB.ZIP two\r\n\x1a\r\n \t\r\n\x1a\x1a",
       "UTIL A.ZIP p=2 s=8 - one\n"
       "UTIL B.ZIP p=2 s=9 - two\n"},
      {"ending the last line", "A.ZIP one\r\nB.ZIP two\x1a",
       "UTIL A.ZIP p=2 s=8 - one\n"
       "UTIL B.ZIP p=2 s=9 - two\n"},
      {"alone", "\x1a",
       "UTIL A.ZIP p=11 s=-1 - (none)\n"
       "UTIL B.ZIP p=11 s=-1 - (none)\n"},
      {"in a pasted DIZ block",
       "A.ZIP Tool 1.0\r\n  Does things.\x1a\r\n  Fast.\r\n-- uploads --\r\nB.ZIP two\r\n",
       "UTIL A.ZIP p=2 s=8 - Tool 1.0 Does things. Fast.\n"
       "UTIL B.ZIP p=2 s=10 - two\n"
       "UTIL - p=2 s=9 - -- uploads --\n"},
  };
  for (const Case& c : cases) {
    CollectFixture f;
    f.withOrphanList();
    f.keepOrder();
    f.fs.addFile("/c/FILES/UTIL/A.ZIP", "x");
    f.fs.addFile("/c/FILES/UTIL/B.ZIP", "x");
    f.fs.addFile("/c/LISTS/UTIL.BBS", c.content);
    f.addArea("UTIL", "C:\\FILES\\UTIL\\", kPrivNormal, "C:\\LISTS\\UTIL.BBS");
    f.collect();
    EXPECT_EQ(f.dump(), c.expected) << c.what;
    EXPECT_EQ(f.err.text, "") << c.what;
  }
}

TEST_F(Reader, HugeLineIsReadInPiecesWithoutHarm) {
  withOrphanList();
  tree({"A.ZIP", "B.ZIP"}, "A.ZIP " + std::string(100 * 1024, ' ') + "x\nB.ZIP after\n");
  collect();
  EXPECT_EQ(find("UTIL", "A.ZIP")->description, std::string(ctx.settings.notFoundDesc));
  EXPECT_EQ(std::string(find("UTIL", "B.ZIP")->description), "after");
}

TEST_F(Reader, NameBytesAboveAsciiAndLongNameWords) {
  withOrphanList();
  tree({"\x81"
        "BC.ZIP",
        "LONGNAMEFILE"},
       "A\x81"
       "B.ZIP x\n" +
           std::string("longnamefile") + std::string(300, 'x') + " long word\n");
  fs.addFile(
      "/c/FILES/UTIL/A\x81"
      "B.ZIP",
      "x");
  collect();
  EXPECT_NE(find("UTIL",
                 "A\x81"
                 "B.ZIP"),
            nullptr);
  // A name word is no longer cut to 12 characters: it does not describe the
  // file its first 12 characters name, and stays an offline entry of its
  // own, cut only at the 255 bytes of the longest host name.
  EXPECT_EQ(find("UTIL", "LONGNAMEFILE")->description, nullptr);
  const FileEntry* word = find("UTIL", ("LONGNAMEFILE" + std::string(243, 'X')).c_str());
  ASSERT_NE(word, nullptr);
  EXPECT_TRUE(word->isOffline());
  EXPECT_EQ(std::string(word->description), "long word");
}

// The search array is in byte order; a name that ends where another goes on
// with a character below '.' ("A" and "A-1.ZIP") comes first there but last
// in the 8.3 cells. Every name is still found, long names among them, so no
// description becomes an offline entry and no file an orphan.
TEST_F(Reader, EveryNameIsFoundWhateverItsCharacters) {
  withOrphanList();
  std::vector<std::string> files = {"A", "AB", "AB!.ZIP", "A B", "LINUX-6.1.TAR.XZ", "LINUX-6"};
  for (int i = 0; i < 12; ++i) files.push_back("A-" + std::to_string(i) + ".ZIP");
  for (int i = 0; i < 12; ++i) files.push_back("a-long-name-" + std::to_string(i) + ".pdf");
  std::string bbs;
  for (const std::string& f : files)
    if (f != "A B") bbs += f + " described\n";
  tree(files, bbs);
  EXPECT_EQ(collect(), files.size());
  const std::string d = dump();
  EXPECT_EQ(d.find("(offline)"), std::string::npos) << d;
  // Only the undescribed file is an orphan.
  EXPECT_EQ(d.find("p=11"), d.find("UTIL A B p=11") + 9) << d;
  EXPECT_EQ(d.find("p=11", d.find("p=11") + 1), std::string::npos) << d;
}

TEST_F(Reader, MissingDescriptionFile) {
  withOrphanList();
  fs.addFile("/c/FILES/UTIL/A.ZIP", "x");
  addArea("UTIL", "C:\\FILES\\UTIL\\");
  addArea("OTHER", "C:\\FILES\\OTHER\\", 2, "C:\\LISTS\\OTHER.BBS");
  EXPECT_EQ(collect(), 1u);
  EXPECT_EQ(err.text,
            "\tCould not open inputfile: C:\\LISTS\\OTHER.BBS, rc=3\n"
            "\tCould not open inputfile: C:\\FILES\\UTIL\\FILES.BBS, rc=2\n");
}

}  // namespace
}  // namespace kv::test
