/*
 * Tests the duplicate list writer over one fixed catalog built by DupWorld. The checks cover the
 * whole written file against a stored expected file, the entry lines that remain under different
 * exempt extension pairs, twins inside one area next to text entries, and the report when the
 * output cannot be opened. Each test builds a fresh world and may replace the exempt pairs with
 * pairs(). It then calls lists::writeDupList with a ListSpec and reads the result back from the
 * in-memory file system and the captured out and err texts.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "lists/catalog_fixture.h"
#include "lists/writers.h"

namespace kv::test {
namespace {

// Date of most files; NEWS.TXT in UTIL instead gets size and date 0, which makes it the offline
// twin.
constexpr PackedDate kOld = packDate(1994, 7, 3);

// Three areas; twins by base name in one area and across areas, exempt
// pairs, a name without extension, a twin above the list's privilege, an
// offline twin and a twin named with a long path.
struct DupWorld : CatalogWorld {
  DupWorld() {
    AreaEntry& arc = area("ARC", "C:\\FILES\\ARC\\");
    // SYS and SECRET.ZIP both need kPrivSysop while the list runs at kPrivNormal. The expected
    // lines show SECRET.LZH as a twin but never SECRET.ZIP itself.
    AreaEntry& sys = area("SYS", "C:\\FILES\\SYS\\", kPrivSysop);
    AreaEntry& util = area("UTIL", "C:\\FILES\\UTIL\\");
    file(util, "UTILS204.EXE", 123456, kOld, "Utilities");
    file(util, "FOO.ZIP", 2048, kOld, "Foo");
    file(arc, "BAR.ZIP", 5000, kOld, "Bar");
    file(util, "UNIQUE.ZIP", 77, kOld, "Only one");
    file(arc, "UTILS204.EXE", 123456, kOld, "Utilities");
    file(util, "FOO.TXT", 100, kOld, "Foo text");
    file(sys, "SECRET.ZIP", 99, kOld, "Secret", kPrivSysop);
    file(arc, "BAR.TXT", 300, kOld, "Bar text");
    file(util, "README", 10, kOld, "Read me");
    file(util, "NEWS.TXT", 0, 0, "News (offline)");
    file(arc, "BAR.ARJ", 4999, kOld, "Bar again");
    // README.TXT lies outside its area's directory, yet the expected lines still read
    // README.TXT/ARC from fixed columns. README with no extension is expected as well, so it
    // matches README.TXT by base name.
    file(arc, "README.TXT", 20, kOld, "Read me too").directory =
        "C:\\CDROM\\DOCUMENTATION\\ARCHIVE\\OLD\\READMES\\";
    file(util, "SECRET.LZH", 10238977, packDate(2024, 6, 14), "Not so secret");
    file(arc, "NEWS.TXT", 1, packDate(2024, 6, 1), "News");
    finish();
    spec = defaultListSpec(kDup);
    spec.privilege = kPrivNormal;
    spec.groupMask = kAllGroups;
    spec.titleFont = 1;
  }

  // Replaces all exempt extension pairs in the settings, so an empty list leaves none; each pair's
  // texts are copied into the NonDupPair fields with copyText.
  void pairs(std::vector<std::pair<const char*, const char*>> list) {
    ctx.settings.nonDupExtPairs.clear();
    for (auto [a, b] : list) {
      NonDupPair& p = ctx.settings.nonDupExtPairs.emplace_back();
      copyText(p.first, a);
      copyText(p.second, b);
    }
  }

  // "NAME AREA" of every entry line of the written list.
  std::vector<std::string> writtenLines() {
    // Reading starts on the line after the rule under the heading. It stops at the first line that
    // begins with '\r', the empty CRLF line after the entries, or at the end of the text.
    std::string text = fs.file("/KORVENTA.DUP");
    std::vector<std::string> names;
    size_t pos = text.find("\xC4\xC4 ");  // the rule line under the heading
    pos = text.find('\n', pos) + 1;
    while (pos < text.size() && text[pos] != '\r') {
      std::string line = text.substr(pos, text.find('\n', pos) - pos);
      // Lines starting with a blank are not entry lines. Columns 0-11 hold the name and 13-20 the
      // area, so UTILS204.EXE in UTIL gives "UTILS204.EXE/UTIL    ".
      if (line[0] != ' ') names.push_back(line.substr(0, 12) + "/" + line.substr(13, 8));
      pos = text.find('\n', pos) + 1;
    }
    return names;
  }

  ListSpec spec;
};

// With ZIP and TXT exempt, the file must equal the stored bytes, err stays empty, and the default
// progress level prints only the Writing line.
TEST(DupList, WritesTwinsButNotExemptPairsWholeFile) {
  DupWorld w;
  w.pairs({{"ZIP", "TXT"}});
  lists::writeDupList(w.ctx, w.spec);
  expectSameBytes(w.fs.file("/KORVENTA.DUP"), w.expected("dup/exempt_pairs.txt"));
  EXPECT_EQ(w.err.text, "");
  EXPECT_EQ(w.out.text, "Writing KORVENTA.DUP\n");
}

TEST(DupList, ExemptPairsDecideWhichTwinsAreListed) {
  struct Case {
    const char* label;
    std::vector<std::pair<const char*, const char*>> pairs;
    std::vector<std::string> lines;
  };
  // Twins that no pair in these cases can exempt: NEWS.TXT in two areas shares one extension,
  // README has none, and SECRET.LZH's twin is hidden by privilege. Every expected vector is
  // ordered by name, then area.
  const std::vector<std::string> always = {"NEWS.TXT    /ARC     ", "NEWS.TXT    /UTIL    ",
                                           "README      /UTIL    ", "README.TXT  /ARC     ",
                                           "SECRET.LZH  /UTIL    ", "UTILS204.EXE/ARC     ",
                                           "UTILS204.EXE/UTIL    "};
  auto with = [&](std::vector<std::string> front) {
    front.insert(front.end(), always.begin(), always.end());
    return front;
  };
  // With TXT and ZIP exempt, BAR.ARJ is the only BAR line left and both FOO lines go. Adding
  // ARJ/ZIP drops BAR.ARJ too, while a pair no twin uses changes nothing.
  const Case cases[] = {
      {"no pair: every twin",
       {},
       with({"BAR.ARJ     /ARC     ", "BAR.TXT     /ARC     ", "BAR.ZIP     /ARC     ",
             "FOO.TXT     /UTIL    ", "FOO.ZIP     /UTIL    "})},
      {"pair in either order and case", {{"txt", "Zip"}}, with({"BAR.ARJ     /ARC     "})},
      {"two pairs leave no BAR", {{"ZIP", "TXT"}, {"ARJ", "ZIP"}}, always},
      {"pair of unrelated extensions",
       {{"LZH", "ARC"}},
       with({"BAR.ARJ     /ARC     ", "BAR.TXT     /ARC     ", "BAR.ZIP     /ARC     ",
             "FOO.TXT     /UTIL    ", "FOO.ZIP     /UTIL    "})},
  };
  // A fresh world for each case, so one case's pairs never carry into the next.
  for (const Case& c : cases) {
    DupWorld w;
    w.pairs(c.pairs);
    lists::writeDupList(w.ctx, w.spec);
    EXPECT_EQ(w.writtenLines(), c.lines) << c.label;
  }
}

// Both DOUBLE.ZIP entries of the same area are written, while the two text entries between them
// write nothing.
TEST(DupList, SameNameTwiceInOneAreaAndTextEntriesNeverListed) {
  CatalogWorld w;
  AreaEntry& a = w.area("UTIL", "C:\\FILES\\UTIL\\");
  w.file(a, "DOUBLE.ZIP", 1, kOld, "one");
  w.text(a, "A comment", kPrivNormal, 9);
  w.text(a, "Another comment", kPrivNormal, 10);
  w.file(a, "DOUBLE.ZIP", 1, kOld, "two");
  w.finish();
  ListSpec spec = defaultListSpec(kDup);
  spec.privilege = kPrivNormal;
  spec.sortOrder = SortOrder::kKept;  // text entries pass the entry filter
  spec.titleFont = 0;
  w.ctx.settings.progressLevel = ProgressLevel::kVerbose;
  lists::writeDupList(w.ctx, spec);
  const std::string text = w.fs.file("/KORVENTA.DUP");
  EXPECT_EQ(text.find("A comment"), std::string::npos);
  size_t first = text.find("DOUBLE.ZIP   UTIL");
  ASSERT_NE(first, std::string::npos);
  // Searching from just past the first match proves that a second DOUBLE.ZIP line exists.
  EXPECT_NE(text.find("DOUBLE.ZIP   UTIL", first + 1), std::string::npos);
  // The progress count is printed before a line is counted whenever the
  // count is a multiple of 5: the two comment entries reach that test too
  // (both twins of each other) but write nothing.
  EXPECT_EQ(w.out.text,
            "Sorting 4 entries from 1 areas for KORVENTA.DUP\n"
            "Writing KORVENTA.DUP\n \tFile entries written\r     0\r     0\r     0\r     2\n");
}

// Even at kQuiet the open failure is reported on err, no output file is left, and out stays empty.
// The reported rc is 0 whatever code failOpenWrite was given.
TEST(DupList, UnopenableOutputIsReportedAndSkipped) {
  DupWorld w;
  w.fs.failOpenWrite("/KORVENTA.DUP", 5);
  w.ctx.settings.progressLevel = ProgressLevel::kQuiet;
  lists::writeDupList(w.ctx, w.spec);
  EXPECT_EQ(w.err.text, "\tCould not open outputfile: KORVENTA.DUP, rc=0\n");
  EXPECT_FALSE(w.fs.has("/KORVENTA.DUP"));
  EXPECT_EQ(w.out.text, "");
}

}  // namespace
}  // namespace kv::test
