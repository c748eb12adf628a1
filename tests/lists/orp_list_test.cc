/*
 * Tests the orphan list writer: it lists orphan entries by name, replaces their descriptions in
 * the shared entry array with the settings' orphan text, and writes nothing when every entry is
 * accounted for. OrpWorld keeps pointers to its entries so tests can read the descriptions after
 * the writer has changed them. One test then runs the ALL list on the same context to see that
 * change carried over. Other tests cover the kept order, headings with no orphans, and an output
 * that cannot be opened, which leaves every description as it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lists/catalog_fixture.h"
#include "lists/writers.h"

namespace kv::test {
namespace {

constexpr PackedDate kOld = packDate(1994, 7, 3);

// Orphans in two areas (scanned files without a line, and a file of a hidden
// section), a described file and a comment line of the hidden section.
struct OrpWorld : CatalogWorld {
  OrpWorld() {
    AreaEntry& arc = area("ARC", "C:\\FILES\\ARC\\");
    AreaEntry& util = area("UTIL", "C:\\FILES\\UTIL\\");
    // ZZZ.ZIP and AAA.ZIP have no description and HID.ZIP sits at Hidden privilege; the first test
    // expects all three to get the orphan text and NORMAL.ZIP to keep its own.
    zzz = &file(util, "ZZZ.ZIP", 10, packDate(2024, 6, 14), nullptr, kPrivHidden);
    normal = &file(util, "NORMAL.ZIP", 10, kOld, "Normal file");
    hid = &file(arc, "HID.ZIP", 10, kOld, "Hidden thing", kPrivHidden);
    // A comment line at the same Hidden privilege as the orphans, which must still keep its own
    // words.
    comment = &text(util, "Hidden section note", kPrivHidden, 12);
    aaa = &file(arc, "AAA.ZIP", 10, kOld, nullptr, kPrivHidden);
    finish();
    spec = defaultListSpec(kOrp);
    spec.privilege = kPrivNormal;
    spec.titleFont = 1;
  }
  FileEntry *zzz, *normal, *hid, *comment, *aaa;
  ListSpec spec;
};

TEST(OrpList, ListsOrphansByNameAndGivesThemTheOrphanText) {
  OrpWorld w;
  lists::writeOrpList(w.ctx, w.spec);
  expectSameBytes(w.fs.file("/KORVENTA.ORP"), w.expected("orp/by_name.txt"));
  EXPECT_EQ(w.out.text, "Writing KORVENTA.ORP\n");
  for (const FileEntry* e : {w.zzz, w.hid, w.aaa})
    EXPECT_EQ(e->description, w.ctx.settings.orphanDesc) << e->name;
  EXPECT_STREQ(w.normal->description, "Normal file");
  // A kept comment line of a hidden section is text, not a file: it keeps
  // its words for the rewritten description file.
  EXPECT_STREQ(w.comment->description, "Hidden section note");
}

TEST(OrpList, OrphanTextAppearsInAnAllListWrittenLater) {
  OrpWorld w;
  lists::writeOrpList(w.ctx, w.spec);
  ListSpec all = defaultListSpec(kAll);
  all.privilege = kPrivHidden;
  lists::writeAllList(w.ctx, all);
  const std::string text = w.fs.file("/KORVENTA.A~H");
  for (const char* name : {"AAA.ZIP", "HID.ZIP", "ZZZ.ZIP"}) {
    // If the name is absent, npos + 1 wraps to 0, which the assertion below catches before substr
    // is reached.
    const size_t at = text.find(std::string("\n") + name) + 1;  // its entry line
    ASSERT_NE(at, 0u) << name;
    const std::string line = text.substr(at, text.find('\n', at) - at);
    EXPECT_NE(line.find("************ ORPHAN ************"), std::string::npos) << line;
  }
}

TEST(OrpList, KeepOrderLeavesTheArrayAsThePreviousListLeftIt) {
  OrpWorld w;
  w.spec.sortOrder = SortOrder::kKept;
  w.ctx.settings.progressLevel = ProgressLevel::kVerbose;
  lists::writeOrpList(w.ctx, w.spec);
  expectSameBytes(w.fs.file("/KORVENTA.ORP"), w.expected("orp/keep_order.txt"));
  // 5 entries in 2 areas are sorted; with kept order there is no re-sort line, and the counter
  // goes from 0 to the 3 orphans written.
  EXPECT_EQ(w.out.text,
            "Sorting 5 entries from 2 areas for KORVENTA.ORP\n"
            "Writing KORVENTA.ORP\n \tFile entries written\r     0\r     3\n");
}

TEST(OrpList, NoFileWhenEveryEntryIsCounted) {
  CatalogWorld w;
  AreaEntry& a = w.area("UTIL", "C:\\FILES\\UTIL\\");
  w.file(a, "A.ZIP", 1, kOld, "described");
  w.finish();
  // The earlier file must stay untouched, so the writer neither truncates nor recreates the list
  // when it has nothing to report, and it prints no progress either.
  w.fs.addFile("/KORVENTA.ORP", "old list");
  ListSpec spec = defaultListSpec(kOrp);
  spec.privilege = kPrivNormal;
  lists::writeOrpList(w.ctx, spec);
  EXPECT_EQ(w.fs.file("/KORVENTA.ORP"), "old list");
  EXPECT_EQ(w.out.text, "");
}

TEST(OrpList, HeadingsOnlyWhenEntriesAreLeftOutButNoneIsAnOrphan) {
  CatalogWorld w;
  AreaEntry& a = w.area("UTIL", "C:\\FILES\\UTIL\\");
  w.file(a, "A.ZIP", 1, kOld, "described");
  // SYSOP.ZIP is above Normal and so left out, which by this test's name is enough for the
  // headings to be written although no entry is an orphan.
  w.file(a, "SYSOP.ZIP", 1, kOld, "for the sysop", kPrivSysop);
  w.finish();
  ListSpec spec = defaultListSpec(kOrp);
  spec.privilege = kPrivNormal;
  spec.titleFont = 1;
  lists::writeOrpList(w.ctx, spec);
  expectSameBytes(w.fs.file("/KORVENTA.ORP"), w.expected("orp/no_orphans.txt"));
}

TEST(OrpList, UnopenableOutputLeavesOrphansWithoutText) {
  OrpWorld w;
  w.fs.failOpenWrite("/KORVENTA.ORP", 5);
  lists::writeOrpList(w.ctx, w.spec);
  EXPECT_EQ(w.err.text, "\tCould not open outputfile: KORVENTA.ORP, rc=0\n");
  // With the output unopened, no description is replaced: the undescribed orphan stays null and
  // the hidden file keeps its words.
  EXPECT_EQ(w.zzz->description, nullptr);
  EXPECT_STREQ(w.hid->description, "Hidden thing");
}

}  // namespace
}  // namespace kv::test
