// The collection driver: area order, shared download directories, orphans,
// placeholders, progress output at the three levels and the chain check.
#include <gtest/gtest.h>

#include <string>

#include "collect_fixture.h"

namespace kv::test {
namespace {

// Each test gets its own ctx, fs, out and err through CollectFixture; tests that loop over
// settings build a fresh local CollectFixture per pass, so nothing carries over between passes.
class Collecting : public ::testing::Test, public CollectFixture {
 protected:
  // An area whose description file is C:\LISTS\<name>.BBS.
  void area(const char* name, const char* path, const std::string& filesBbs) {
    // The description file is kept under C:\LISTS, apart from the download directory, so it is not
    // scanned as a file of the area; a FILES.BBS inside the directory is collected and can become
    // an orphan, as the orphan counts below show.
    const std::string list = std::string("C:\\LISTS\\") + name + ".BBS";
    fs.addFile(std::string("/c/LISTS/") + name + ".BBS", filesBbs);
    addArea(name, path, kPrivNormal, list.c_str());
  }
};

TEST_F(Collecting, SharedDirectoryInOtherCaseIsScannedOnce) {
  ctx.settings.progressLevel = ProgressLevel::kVerbose;
  fs.addFile("/c/FILES/ONE/A1.ZIP", "1");
  for (const char* f : {"X.ZIP", "Y.ZIP", "Z.ZIP"})
    fs.addFile(std::string("/c/FILES/SHARED/") + f, "s");
  // Given out of order: the table is sorted by directory, then by name.
  area("C", "c:\\files\\shared\\", "X.ZIP from C\nY.ZIP only C\n");
  area("B", "C:\\FILES\\SHARED\\", "X.ZIP from B\n");
  area("A", "C:\\FILES\\ONE\\", "A1.ZIP one\n");

  EXPECT_EQ(collect(), 4u);
  EXPECT_EQ(ctx.settings.entryCount, 4u);
  // Each scan line ends in '\r' and is then overwritten by the final count: B's scan finds all 3
  // shared files, while C reports 0 because the same directory, spelt in other case, is not
  // scanned again.
  EXPECT_EQ(out.text,
            "Collecting file data\n"
            "     0\tfiles in DL-dir C:\\FILES\\ONE\\ (area A)\r"
            "     1\n"
            "     0\tfiles in DL-dir C:\\FILES\\SHARED\\ (area B)\r"
            "     3\n"
            "     0\tfiles in DL-dir c:\\files\\shared\\ (area C)\r"
            "     0\n"
            "     1\tfiles (+1) after merging file descriptions for area C\n"
            "     1\torphans detected and dropped in total\n");
  // Entries are grouped by area in sorted order A, B, C; C's copy of X.ZIP (s=8) comes after its
  // own Y.ZIP (s=9), and Z.ZIP, described by no one, is the one orphan dropped.
  EXPECT_EQ(dump(),
            "A A1.ZIP p=2 s=8 - one\n"
            "B X.ZIP p=2 s=8 - from B\n"
            "C Y.ZIP p=2 s=9 - only C\n"
            "C X.ZIP p=2 s=8 - from C\n");
  // The areas were added as C, B, A; after collecting, the table reads A, B, C.
  EXPECT_EQ(std::string(ctx.areas[0].name) + ctx.areas[1].name + ctx.areas[2].name, "ABC");
  // The copy carries the file's size and dates.
  EXPECT_EQ(find("C", "X.ZIP")->size, 1u);
  EXPECT_EQ(find("C", "X.ZIP")->writeDate, find("B", "X.ZIP")->writeDate);
  EXPECT_EQ(find("C", "X.ZIP")->arrivalTime, find("B", "X.ZIP")->arrivalTime);
  EXPECT_EQ(err.text, "");
}

// Each area that names X.ZIP gets an entry of its own, so three X.ZIP entries; Y.ZIP goes only to
// D through its wildcard line; Z.ARJ matches no line and is kept by the ORP list under B with
// privilege 11 and sequence -1, for 5 entries in all.
TEST_F(Collecting, OneCopyPerNameWhenThreeAreasShareADirectory) {
  withOrphanList();
  for (const char* f : {"X.ZIP", "Y.ZIP", "Z.ARJ"}) fs.addFile(std::string("/c/SHARED/") + f, "s");
  area("B", "C:\\SHARED\\", "X.ZIP b\n");
  area("C", "C:\\SHARED\\", "X.ZIP c\n");
  area("D", "C:\\SHARED\\", "*.ZIP d\n");
  EXPECT_EQ(collect(), 5u);
  EXPECT_EQ(dump(),
            "B X.ZIP p=2 s=8 - b\n"
            "D Y.ZIP p=2 s=8 - d\n"
            "B Z.ARJ p=11 s=-1 - (none)\n"
            "C X.ZIP p=2 s=8 - c\n"
            "D X.ZIP p=2 s=8 - d\n");
}

// B's eight bare ';' lines are not kept and its ninth is; C's '*.*' line gives C its own X.ZIP but
// leaves B's comment entry as it is, for 3 entries.
TEST_F(Collecting, WildcardLineOfASharingAreaLeavesCommentEntriesAlone) {
  keepOrder();
  withOrphanList();
  fs.addFile("/c/SHARED/X.ZIP", "x");
  area("B", "C:\\SHARED\\", ";\n;\n;\n;\n;\n;\n;\n;\n; note\nX.ZIP b\n");
  area("C", "C:\\SHARED\\", "*.* everything\n");
  EXPECT_EQ(collect(), 3u);
  EXPECT_EQ(dump(),
            "B X.ZIP p=2 s=10 - b\n"
            "B - p=2 s=9 - ; note\n"
            "C X.ZIP p=2 s=8 - everything\n");
}

TEST_F(Collecting, OrphansDroppedOrKeptForTheOrphanList) {
  for (bool orphanList : {false, true}) {
    CollectFixture f;
    if (orphanList) f.withOrphanList();
    f.ctx.settings.progressLevel = ProgressLevel::kVerbose;
    f.fs.addFile("/c/ONE/A.ZIP", "a");
    f.fs.addFile("/c/ONE/B.ZIP", "b");
    f.fs.addFile("/c/TWO/C.ZIP", "c");
    f.fs.addFile("/c/ONE/FILES.BBS", "A.ZIP described\n");
    f.addArea("ONE", "C:\\ONE\\");
    f.addArea("TWO", "C:\\TWO\\");
    const uint32_t n = f.collect();
    if (orphanList) {
      EXPECT_EQ(n, 4u);
      EXPECT_EQ(f.out.text.find("orphans"), std::string::npos);
      // With an ORP list no orphan total is printed; the output instead ends with the last count
      // and an empty line.
      EXPECT_EQ(f.out.text.substr(f.out.text.size() - 8), "     1\n\n");
      EXPECT_EQ(f.find("TWO", "C.ZIP")->privilege, 11);
    } else {
      // B.ZIP, FILES.BBS and C.ZIP are dropped.
      EXPECT_EQ(n, 1u);
      EXPECT_EQ(f.dump(), "ONE A.ZIP p=2 s=8 - described\n");
      EXPECT_NE(f.out.text.find("     3\torphans detected and dropped in total\n"),
                std::string::npos);
    }
    // Area TWO has no FILES.BBS in its directory, so the open error appears in both passes.
    EXPECT_EQ(f.err.text, "\tCould not open inputfile: C:\\TWO\\FILES.BBS, rc=2\n");
  }
}

// Without an ORP list the only file is an orphan: the result is 0 and the chain is empty, yet no
// mismatch is raised.
TEST_F(Collecting, EveryEntryAnOrphanGivesZeroWithoutError) {
  fs.addFile("/c/ONE/A.ZIP", "a");
  addArea("ONE", "C:\\ONE\\");
  EXPECT_EQ(collect(), 0u);
  EXPECT_FALSE(mismatch);
  EXPECT_EQ(ctx.collection.head, nullptr);
  EXPECT_EQ(err.text, "\tCould not open inputfile: C:\\ONE\\FILES.BBS, rc=2\n");
  // At normal level each area prints one dot, so one area gives a single '.'.
  EXPECT_EQ(out.text, "Collecting file data\n.\n");
}

TEST_F(Collecting, PlaceholdersOnlyWithAFilList) {
  for (bool filList : {false, true}) {
    CollectFixture f;
    if (filList) f.withFilList();
    f.ctx.settings.progressLevel = ProgressLevel::kVerbose;
    f.fs.addFile("/c/FULL/A.ZIP", "a");
    f.fs.addFile("/c/LISTS/FULL.BBS", "A.ZIP desc\n");
    f.addArea("FULL", "C:\\FULL\\", 2, "C:\\LISTS\\FULL.BBS");
    f.addArea("EMPTY", "C:\\EMPTY\\");
    const uint32_t n = f.collect();
    if (filList) {
      EXPECT_EQ(n, 2u);
      // The placeholder is a text entry with privilege -2, sequence -1 and a single blank as its
      // description.
      EXPECT_EQ(f.dump(), "FULL A.ZIP p=2 s=8 - desc\nEMPTY - p=-2 s=-1 -  \n");
      EXPECT_NE(f.out.text.find("\n\n\tPlaceholder added for empty area (EMPTY)\n"),
                std::string::npos)
          << f.out.text;
      EXPECT_EQ(f.find("EMPTY", "")->flags, kFlagText);
    } else {
      EXPECT_EQ(n, 1u);
      EXPECT_EQ(f.out.text.find("Placeholder"), std::string::npos);
    }
  }
}

TEST_F(Collecting, ProgressAtNormalAndQuietLevels) {
  for (ProgressLevel level : {ProgressLevel::kNormal, ProgressLevel::kQuiet}) {
    CollectFixture f;
    f.ctx.settings.progressLevel = level;
    f.withOrphanList();
    for (const char* d : {"/c/A/X.ZIP", "/c/B/Y.ZIP"}) f.fs.addFile(d, "z");
    f.addArea("A", "C:\\A\\");
    f.addArea("B", "C:\\B\\");
    f.addArea("C", "C:\\B\\");
    f.fs.addFile("/c/B/FILES.BBS", "GONE.ZIP offline\n");
    EXPECT_EQ(f.collect(), 5u);
    // Three areas give three dots at normal level; quiet prints nothing at all.
    EXPECT_EQ(f.out.text, level == ProgressLevel::kQuiet ? "" : "Collecting file data\n...\n");
  }
}

TEST_F(Collecting, VerboseRunningCountOfABigDirectory) {
  ctx.settings.progressLevel = ProgressLevel::kVerbose;
  withOrphanList();
  char name[16];
  for (int i = 0; i < 60; ++i) {
    std::snprintf(name, sizeof name, "F%02d.ZIP", i);
    fs.addFile(std::string("/c/BIG/") + name, "x");
  }
  // F50.ZIP to F59.ZIP are excluded, so 60 files leave 50.
  ctx.settings.fileExcludes = {"F5?.ZIP"};
  area("BIG", "C:\\BIG\\", "");
  EXPECT_EQ(collect(), 50u);
  // The running count is rewritten after every 25 files (25, then 50) before the final count; the
  // empty line closes the run because the ORP list suppresses the orphan total.
  EXPECT_EQ(out.text,
            "Collecting file data\n"
            "     0\tfiles in DL-dir C:\\BIG\\ (area BIG)\r"
            "    25\r    50\r"
            "    50\n"
            "\n");
}

// Q1's generated line is dropped and its '; from Q1' joins P's last comment entry, although it
// lies in another directory, while Q2's offline G.ZIP stays a live entry of its own.
TEST_F(Collecting, CommentJoinAcrossDirectoriesKeepsTheNextAreaOnALiveEntry) {
  keepOrder();
  withOrphanList();
  const std::string eight = ";\n;\n;\n;\n;\n;\n;\n;\n";
  area("P", "C:\\D1\\", eight + "; last of P\n");
  area("Q1", "C:\\D2\\", eight + "-\xeb\x08\x08 generated\n; from Q1\n");
  area("Q2", "C:\\D2\\", "G.ZIP offline in Q2\n");
  EXPECT_EQ(collect(), 2u);
  EXPECT_FALSE(mismatch);
  EXPECT_EQ(dump(),
            "P - p=2 s=9 - ; last of P|; from Q1\n"
            "Q2 G.ZIP p=2 s=8 - offline in Q2 (offline)\n");
}

TEST_F(Collecting, ChainThatDisagreesWithTheCountIsReported) {
  withOrphanList();
  fs.addFile("/c/ONE/A.ZIP", "a");
  addArea("ONE", "C:\\ONE\\");
  // A stray entry the counting never saw.
  FileEntry* stray = ctx.collection.newEntry();
  // find and dump read area->name, so the stray entry must point into ctx.areas.
  stray->area = &ctx.areas[0];
  stray->privilege = 2;
  ctx.collection.append(nullptr, stray);
  collect();
  ASSERT_TRUE(mismatch);
  // counted is the one file scanned and kept by the ORP list; chained adds the stray entry, giving
  // 2.
  EXPECT_EQ(mismatch->counted, 1);
  EXPECT_EQ(mismatch->chained, 2u);
  // The driver tells it; the collection only reports it.
  EXPECT_EQ(err.text, "\tCould not open inputfile: C:\\ONE\\FILES.BBS, rc=2\n");
}

}  // namespace
}  // namespace kv::test
