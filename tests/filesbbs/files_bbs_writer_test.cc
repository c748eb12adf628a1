/*
 * Tests the writer that turns the catalog into one description file per area, over an in-memory
 * file system. Two fixture worlds cover where each file goes: LongNameWorld puts it in the area's
 * download directory or at the area's own description-file path, and ShortNameWorld sends all of
 * them to a shared directory. Each test builds a world, adjusts its ListSpec or settings, calls
 * filesbbs::writeFilesBbs and checks output bytes, backups, directory listings and progress or
 * error text. The failure tests inject open, write, close or rename errors on the UTIL file, and
 * expectUtilUntouched checks that its old file survives while the other areas are still written.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/config.h"
#include "filesbbs/files_bbs.h"
#include "lists/catalog_fixture.h"
#include "lists/writers.h"
#include "platform/rc.h"

namespace kv::test {
namespace {

// Fixed file dates keep the expected output files byte-stable; the two values differ so that a new
// file can be told apart from old ones.
constexpr PackedDate kOld = packDate(1994, 7, 3);
constexpr PackedDate kRecent = packDate(2024, 6, 14);

// Long area names, each naming form of a description file kept beside its
// area: a FILES.BBS in the download directory (spelled files.bbs, with an
// old backup), a description file with an extension, one without, and an
// empty area with its placeholder.
struct LongNameWorld : CatalogWorld {
  LongNameWorld() {
    // UTIL has no description-file path of its own, so its file is looked for in the download
    // directory.
    AreaEntry& util = area("UTIL", "C:\\FILES\\UTIL\\", kPrivNormal, "Utilities for everyone");
    AreaEntry& arcs = area("ARCS", "C:\\FILES\\ARCS\\", kPrivNormal, "Archivers");
    // A path with an extension: its backup replaces that extension, giving ARCS.BAK.
    copyText(arcs.filesBbsPath, "C:\\MAX\\FILE\\ARCS.LST");
    AreaEntry& noext = area("NOEXT", "C:\\FILES\\NOEXT\\", 0, "No extension path");
    // A path without an extension: its backup appends .BAK to the whole name, giving ARCFILES.BAK.
    copyText(noext.filesBbsPath, "C:\\MAX\\ARCFILES");
    AreaEntry& empty = area("EMPTY", "C:\\FILES\\EMPTY\\", kPrivNormal, "Nothing here");

    // A hidden file without a description gets the orphan text, so it is listed only when the
    // spec's privilege reaches kPrivHidden.
    file(util, "HID.ZIP", 100, kOld, nullptr, kPrivHidden).description = ctx.settings.orphanDesc;
    // The flags B and T appear in the short form as the prefix "/bt" before the description.
    file(util, "C.ZIP", 3000, kOld, "Third file", kPrivNormal, 12).flags = kFlagB | kFlagT;
    file(util, "A.ZIP", 1000, kRecent, "First file", kPrivNormal, 10).flags = kFlagB;
    text(util, "Some comment", kPrivNormal, 9);
    file(util, "B.ZIP", 2048, kOld, "Second file", kPrivNormal, 11).flags = kFlagT;
    // A file kept outside the area's directory is listed with that directory in front of its name.
    file(util, "DIR.ZIP", 5000, kOld, "On the CD", kPrivNormal, 13).directory = "C:\\CD\\";
    file(util, "ASST.ZIP", 100, kOld, "For assistants", 8, 15);
    // Size 0 and date 0 mark an entry with no file present, yet the short form still lists it with
    // its description.
    file(util, "GONE.ZIP", 0, 0, "Gone away", kPrivNormal, 14);
    file(arcs, "ARJ.EXE", 20000, packDate(1994, 7, 4), "ARJ", kPrivNormal, 9);
    file(arcs, "PKZ.ZIP", 10000, kOld, "PK zip", kPrivNormal, 8);
    file(noext, "X.ZIP", 1, kOld, "x", 0, 8);
    text(empty, " ", kPrivTwit, -1);  // the placeholder of an empty area
    finish();

    // The existing file is spelled in lower case, and the writer must keep that spelling even
    // though its messages name FILES.BBS.
    fs.addFile("/c/FILES/UTIL/files.bbs", "OLD UTIL\r\n");
    // An older backup is already there; a successful run overwrites it with the current UTIL file.
    fs.addFile("/c/FILES/UTIL/FILES.BAK", "older backup\r\n");
    fs.addFile("/c/MAX/FILE/ARCS.LST", "OLD ARCS\r\n");
    fs.addFile("/c/MAX/ARCFILES", "OLD NOEXT\r\n");
    // Areas without an old file still need their directory so that a new file can be created in
    // it.
    fs.addDir("/c/FILES/ARCS");
    fs.addDir("/c/FILES/NOEXT");
    fs.addDir("/c/FILES/EMPTY");

    spec = defaultListSpec(kFil);
    // The privilege reaches hidden so that HID.ZIP and its orphan text are written.
    spec.privilege = kPrivHidden;
    spec.longForm = ListForm::kLong;
    spec.titleFont = 1;
  }
  ListSpec spec;
};

// Failures set for the file the program replaces hit its temporary file.
constexpr const char* kUtilFile = "/c/FILES/UTIL/files.bbs";

TEST(FilesBbsWriter, RewritesEveryAreaBesideItsOldFileWithBackups) {
  LongNameWorld w;
  filesbbs::writeFilesBbs(w.ctx, w.spec);
  expectSameBytes(w.fs.file("/c/FILES/UTIL/files.bbs"), w.expected("fil/world1_util.txt"));
  expectSameBytes(w.fs.file("/c/MAX/FILE/ARCS.LST"), w.expected("fil/world1_arcs.txt"));
  expectSameBytes(w.fs.file("/c/MAX/ARCFILES"), w.expected("fil/world1_noext.txt"));
  expectSameBytes(w.fs.file("/c/FILES/EMPTY/FILES.BBS"), w.expected("fil/world1_empty.txt"));
  // The old files live on under their backup names; the replaced file keeps
  // its spelling and no temporary file is left.
  EXPECT_EQ(w.fs.file("/c/FILES/UTIL/FILES.BAK"), "OLD UTIL\r\n");
  EXPECT_EQ(w.fs.file("/c/MAX/FILE/ARCS.BAK"), "OLD ARCS\r\n");
  EXPECT_EQ(w.fs.file("/c/MAX/ARCFILES.BAK"), "OLD NOEXT\r\n");
  // Only the backup and the new file remain, so the temporary file was renamed into place under
  // the old spelling.
  EXPECT_EQ(w.fs.list("/c/FILES/UTIL"), (std::vector<std::string>{"FILES.BAK", "files.bbs"}));
  EXPECT_EQ(w.fs.list("/c/FILES/EMPTY"), (std::vector<std::string>{"FILES.BBS"}));
  EXPECT_EQ(w.err.text, "");
  // With normal progress, one dot is printed per area written: four areas give four dots.
  EXPECT_EQ(w.out.text, "Writing new FILES.BBS files\n....");
}

TEST(FilesBbsWriter, VerboseProgressNamesEachFile) {
  LongNameWorld w;
  w.ctx.settings.progressLevel = ProgressLevel::kVerbose;
  filesbbs::writeFilesBbs(w.ctx, w.spec);
  // Twelve entries come from UTIL's eight (seven files and a comment), two in ARCS, one in NOEXT
  // and EMPTY's placeholder; areas are written in name order.
  EXPECT_EQ(w.out.text,
            "Sorting 12 entries from 4 areas for FILES.BBS-files\n"
            "Writing new FILES.BBS files\n"
            "Writing C:\\MAX\\FILE\\ARCS.LST\n"
            "Writing C:\\FILES\\EMPTY\\FILES.BBS\n"
            "Writing C:\\MAX\\ARCFILES\n"
            "Writing C:\\FILES\\UTIL\\FILES.BBS\n");
  w.out.text.clear();
  // With quiet progress a second run prints nothing at all.
  w.ctx.settings.progressLevel = ProgressLevel::kQuiet;
  filesbbs::writeFilesBbs(w.ctx, w.spec);
  EXPECT_EQ(w.out.text, "");
}

TEST(FilesBbsWriter, LimitBelowHiddenLeavesOrphansOutAndShortFormHasNoColumn) {
  LongNameWorld w;
  // Sysop is below hidden, so HID.ZIP and its orphan text drop out.
  w.spec.privilege = kPrivSysop;
  w.spec.longForm = ListForm::kShort;
  filesbbs::writeFilesBbs(w.ctx, w.spec);
  const std::string util = w.fs.file("/c/FILES/UTIL/files.bbs");
  EXPECT_EQ(util.find("HID.ZIP"), std::string::npos);
  EXPECT_EQ(util.find("\x10S"), std::string::npos);
  // At Sysop level six files are counted: 3000+1000+2048+5000+100+0 = 11148 bytes, shown as 11 KB.
  EXPECT_NE(util.find("Available: 6 files (11 KB)"), std::string::npos);
  // The name column is 13 wide ("C.ZIP" plus eight spaces); GONE.ZIP keeps its line although no
  // file is present.
  EXPECT_NE(util.find("\r\nC.ZIP        /bt Third file\r\nC:\\CD\\DIR.ZIP  On the CD\r\n"
                      "GONE.ZIP     Gone away\r\n\x10"
                      "A\r\nASST.ZIP     For assistants\r\n"),
            std::string::npos);
}

TEST(FilesBbsWriter, OrphanWithoutOrphanTextIsWrittenWithEmptyText) {
  CatalogWorld w;
  AreaEntry& a = w.area("UTIL", "C:\\FILES\\UTIL\\");
  // An orphan at hidden privilege, with the orphan text left at the settings' default.
  w.file(a, "ORPHAN.ZIP", 1, kOld, nullptr, kPrivHidden);
  w.finish();
  w.fs.addDir("/c/FILES/UTIL");
  ListSpec spec = defaultListSpec(kFil);
  spec.privilege = kPrivHidden;
  spec.titleFont = 0;
  filesbbs::writeFilesBbs(w.ctx, spec);
  const std::string text = w.fs.file("/c/FILES/UTIL/FILES.BBS");
  // The guard keeps substr in range; 19 is the tail's length: 4 for the marker line, 13 for the
  // padded name and 2 for the line end.
  ASSERT_GE(text.size(), 19u);
  EXPECT_EQ(text.substr(text.size() - 19), "\x10S\r\nORPHAN.ZIP   \r\n");
}

// Short area names in a directory of their own: FILES.<area> there, the
// four-line header beside block letters, an include file, no privilege
// information, an empty area and an area outside the list's groups.
struct ShortNameWorld : CatalogWorld {
  ShortNameWorld() {
    AreaEntry& a1 = area("A1", "C:\\FILES\\A1\\", kPrivNormal, "First area");
    AreaEntry& b2 = area("B2", "C:\\FILES\\B2\\", kPrivNormal, "Empty area");
    AreaEntry& c = area("C", "C:\\FILES\\C\\", kPrivNormal, "Grouped area");
    // Area C belongs only to group X while the spec selects group A, yet FILES.C is still written.
    c.groupMask = groupBit('X');
    file(a1, "ZED.ZIP", 1024, kOld, "Zed", kPrivNormal, 8);
    file(a1, "SYSOP.ZIP", 1024, kOld, "Sysop", kPrivSysop, 12);
    // The hidden file is above the spec's Sysop privilege and must not be listed.
    file(a1, "HIGH.ZIP", 1024, kRecent, "Hidden file", kPrivHidden, -1);
    text(a1, "comment", kPrivNormal, 10);
    file(a1, "ALPHA.ZIP", 1024, packDate(1994, 7, 5), "Alpha", kPrivNormal, 9);
    file(a1, "WORTHY.ZIP", 1024, kOld, "Worthy", 3, 11);
    text(b2, " ", kPrivTwit, -1);
    file(c, "CFILE.ZIP", 4096, kRecent, "In group X", kPrivNormal, 8);
    finish();
    // With a description-file directory set, each short area name becomes FILES.<area> in that
    // directory.
    copyText(ctx.settings.filesBbsDir, "C:\\LISTS\\");
    fs.addFile("/c/LISTS/FIL.INC", "Uploads welcome\nSecond line\n");
    // This old file sits in the area's own directory and must survive unchanged, since output now
    // goes elsewhere.
    fs.addFile("/c/FILES/A1/FILES.BBS", "untouched\r\n");
    spec = defaultListSpec(kFil);
    spec.privilege = kPrivSysop;
    spec.groupMask = groupBit('A');
    spec.titleFont = 3;
    spec.noPrivilegeInfo = PrivilegeInfo::kLeftOut;
    spec.includeFile = "C:\\LISTS\\FIL.INC";
  }
  ListSpec spec;
};

TEST(FilesBbsWriter, ShortNamesInFilesBbsDirInEachOrder) {
  // Both orders run in fresh worlds, and the expected files are picked by each order's letter.
  for (SortOrder order : {SortOrder::kAlphabetic, SortOrder::kKept}) {
    ShortNameWorld w;
    w.spec.sortOrder = order;
    filesbbs::writeFilesBbs(w.ctx, w.spec);
    const std::string stem = std::string("fil/world2_") + config::sortOrderLetter(order);
    expectSameBytes(w.fs.file("/c/LISTS/FILES.A1"), w.expected(stem + "_a1.txt"));
    expectSameBytes(w.fs.file("/c/LISTS/FILES.B2"), w.expected(stem + "_b2.txt"));
    expectSameBytes(w.fs.file("/c/LISTS/FILES.C"), w.expected(stem + "_c.txt"));
    // The shared directory holds only the include file and the new lists: no backups and no
    // temporary files.
    EXPECT_EQ(w.fs.list("/c/LISTS"),
              (std::vector<std::string>{"FIL.INC", "FILES.A1", "FILES.B2", "FILES.C"}))
        << stem;
    EXPECT_EQ(w.fs.file("/c/FILES/A1/FILES.BBS"), "untouched\r\n");
  }
}

TEST(FilesBbsWriter, LongNamesInFilesBbsDirUseTheAreaName) {
  LongNameWorld w;
  copyText(w.ctx.settings.filesBbsDir, "C:\\LISTS\\");
  // Unlike ShortNameWorld, no file creates C:\LISTS here, so the directory is added explicitly.
  w.fs.addDir("/c/LISTS");
  filesbbs::writeFilesBbs(w.ctx, w.spec);
  // Long area names use <area>.BBS in the shared directory.
  EXPECT_EQ(w.fs.list("/c/LISTS"),
            (std::vector<std::string>{"ARCS.BBS", "EMPTY.BBS", "NOEXT.BBS", "UTIL.BBS"}));
  expectSameBytes(w.fs.file("/c/LISTS/UTIL.BBS"), w.expected("fil/world1_util.txt"));
  EXPECT_EQ(w.fs.file("/c/FILES/UTIL/files.bbs"), "OLD UTIL\r\n");
  EXPECT_EQ(w.fs.file("/c/MAX/FILE/ARCS.LST"), "OLD ARCS\r\n");
  // No backup is made when the old description file is not the one being written.
  EXPECT_FALSE(w.fs.has("/c/MAX/FILE/ARCS.BAK"));
}

// A second FIL specification rewrites the same files again; the backup
// keeps the file as it was before the run, not the first one's output.
TEST(FilesBbsWriter, SecondSpecificationKeepsTheBackupOfTheOldFile) {
  LongNameWorld w;
  filesbbs::writeFilesBbs(w.ctx, w.spec);
  const std::string first = w.fs.file("/c/MAX/FILE/ARCS.LST");
  ListSpec second = w.spec;
  second.longForm = ListForm::kShort;
  // The second run in the short form rewrites the same files.
  filesbbs::writeFilesBbs(w.ctx, second);
  // The backup still holds the file from before the first run, not the first run's output.
  EXPECT_EQ(w.fs.file("/c/MAX/FILE/ARCS.BAK"), "OLD ARCS\r\n");
  EXPECT_NE(w.fs.file("/c/MAX/FILE/ARCS.LST"), first);
  EXPECT_EQ(w.err.text, "");
  EXPECT_EQ(w.host.unwrittenOutputs(), 0);
}

// ---------------------------------------------------------------- failures

// After a failed area the old file is in place under its own name, the old
// backup is unchanged unless the failure came after it was made, no
// temporary file is left, the failure is counted, and the other areas are
// written.
void expectUtilUntouched(LongNameWorld& w, bool oldBackupKept) {
  EXPECT_EQ(w.fs.file("/c/FILES/UTIL/files.bbs"), "OLD UTIL\r\n");
  // A failed rename comes after the old file was backed up, so the old backup's content is only
  // checked for earlier failures.
  if (oldBackupKept) {
    EXPECT_EQ(w.fs.file("/c/FILES/UTIL/FILES.BAK"), "older backup\r\n");
  }
  // After cleanup the directory holds exactly the original two names, so no temporary file
  // remains.
  EXPECT_EQ(w.fs.list("/c/FILES/UTIL"), (std::vector<std::string>{"FILES.BAK", "files.bbs"}));
  // Exactly one output, UTIL's, is counted as unwritten.
  EXPECT_EQ(w.host.unwrittenOutputs(), 1);
  expectSameBytes(w.fs.file("/c/MAX/FILE/ARCS.LST"), w.expected("fil/world1_arcs.txt"));
  expectSameBytes(w.fs.file("/c/MAX/ARCFILES"), w.expected("fil/world1_noext.txt"));
}

TEST(FilesBbsWriter, DiskFullMidWriteKeepsTheOldFile) {
  LongNameWorld w;
  // The write to UTIL's temporary file fails with disk full partway through, and the message shows
  // rc=112.
  w.fs.failWrite(kUtilFile, platform::kRcDiskFull, 300);
  filesbbs::writeFilesBbs(w.ctx, w.spec);
  // The message names the file FILES.BBS even though the existing file is spelled files.bbs.
  EXPECT_EQ(w.err.text, "\tCould not write outputfile: C:\\FILES\\UTIL\\FILES.BBS, rc=112\n");
  expectUtilUntouched(w, true);
}

TEST(FilesBbsWriter, FailedCloseKeepsTheOldFile) {
  LongNameWorld w;
  w.fs.failClose(kUtilFile, platform::kRcDiskFull);
  filesbbs::writeFilesBbs(w.ctx, w.spec);
  EXPECT_EQ(w.err.text, "\tCould not write outputfile: C:\\FILES\\UTIL\\FILES.BBS, rc=112\n");
  expectUtilUntouched(w, true);
}

TEST(FilesBbsWriter, FailedMoveIntoPlaceKeepsTheOldFile) {
  LongNameWorld w;
  // Writing and closing succeed, and only the move of the temporary file over the old one is
  // denied.
  w.fs.failRename(kUtilFile, platform::kRcAccessDenied);
  filesbbs::writeFilesBbs(w.ctx, w.spec);
  EXPECT_EQ(w.err.text, "\tCould not write outputfile: C:\\FILES\\UTIL\\FILES.BBS, rc=5\n");
  expectUtilUntouched(w, false);
}

TEST(FilesBbsWriter, UnopenableOutputIsReportedWithRcThree) {
  LongNameWorld w;
  // An open denied with access denied is still reported with rc=3, as the test's name states.
  w.fs.failOpenWrite(kUtilFile, platform::kRcAccessDenied);
  // Quiet progress does not silence the error text.
  w.ctx.settings.progressLevel = ProgressLevel::kQuiet;
  filesbbs::writeFilesBbs(w.ctx, w.spec);
  EXPECT_EQ(w.err.text, "\tCould not open outputfile: C:\\FILES\\UTIL\\FILES.BBS, rc=3\n");
  expectUtilUntouched(w, true);
}

TEST(FilesBbsWriter, MissingDirectoryIsReportedAndSkipped) {
  LongNameWorld w;
  copyText(w.ctx.settings.filesBbsDir, "C:\\NOWHERE\\");
  filesbbs::writeFilesBbs(w.ctx, w.spec);
  // Each of the four areas fails to open in the missing directory, and the errors come in
  // area-name order.
  EXPECT_EQ(w.err.text,
            "\tCould not open outputfile: C:\\NOWHERE\\ARCS.BBS, rc=3\n"
            "\tCould not open outputfile: C:\\NOWHERE\\EMPTY.BBS, rc=3\n"
            "\tCould not open outputfile: C:\\NOWHERE\\NOEXT.BBS, rc=3\n"
            "\tCould not open outputfile: C:\\NOWHERE\\UTIL.BBS, rc=3\n");
}

}  // namespace
}  // namespace kv::test
