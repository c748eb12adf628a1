#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "lists/catalog_fixture.h"
#include "lists/writers.h"

namespace kv::test {
namespace {

constexpr PackedDate kOld = packDate(2020, 1, 1);
constexpr PackedDate kRecent = packDate(2024, 6, 14);

// The area table in collection order (download directory, then name): a
// first area without admitted files sharing its directory with the next
// one, a directory written in another case, an area above the list's
// privilege, an area outside the list's groups, a file named with a path,
// a comment line and areas holding only files outside the date window.
struct OkWorld : CatalogWorld {
  OkWorld() {
    AreaEntry& a0 = area("A0", "C:\\FILES\\A\\");
    AreaEntry& a1 = area("A1", "C:\\FILES\\A\\");
    AreaEntry& a2 = area("A2", "c:\\files\\a\\");
    AreaEntry& b = area("B", "C:\\FILES\\B\\", kPrivSysop);
    AreaEntry& d = area("D", "C:\\FILES\\D\\");
    d.groupMask = groupBit('B');
    AreaEntry& e = area("E", "C:\\FILES\\E\\");
    AreaEntry& g = area("F", "C:\\FILES\\F\\");
    file(a0, "PRIV.ZIP", 1, kRecent, "sysop only", kPrivSysop);
    file(a1, "FILE1.ZIP", 1, kRecent, "recent");
    file(a1, "OLD.ZIP", 1, kOld, "old");
    file(a2, "FILE2.ZIP", 1, kRecent, "recent too");
    file(b, "BIG.ZIP", 1, kRecent, "sysop area", kPrivSysop);
    file(d, "DGRP.ZIP", 1, kRecent, "other group");
    file(e, "CD.ISO", 1, kRecent, "on the CD").directory = "D:\\CDROM\\";
    text(e, "A comment line", kPrivNormal, 9);
    file(g, "OLD2.ZIP", 1, kOld, "old too");
    finish();
    fs.addFile("/c/LISTS/OK.HDR", "; file requests\n");
    spec = defaultListSpec(kOk);
    spec.privilege = kPrivNormal;
    spec.groupMask = groupBit('A');
    spec.includeFile = "C:\\LISTS\\OK.HDR";
    spec.limit = 30;
    spec.limitUnit = LimitUnit::kDays;
    spec.sortOrder = SortOrder::kKept;  // lets comment lines through the entry filter
  }
  ListSpec spec;
};

TEST(OkList, ShortFormNamesEachDirectoryWithAdmittedFilesOnce) {
  OkWorld w;
  lists::writeOkList(w.ctx, w.spec);
  expectSameBytes(w.fs.file("/KORVENTA.O~N"), w.expected("ok/short_form.txt"));
  EXPECT_EQ(w.out.text, "Writing KORVENTA.O~N\n");
  EXPECT_EQ(w.err.text, "");
}

TEST(OkList, LongFormNamesAdmittedFilesInThePresentOrder) {
  OkWorld w;
  w.spec.longForm = ListForm::kLong;
  std::reverse(w.ctx.entries.begin(), w.ctx.entries.end());  // as a previous list left it
  w.ctx.settings.progressLevel = ProgressLevel::kVerbose;
  lists::writeOkList(w.ctx, w.spec);
  expectSameBytes(w.fs.file("/KORVENTA.O~N"), w.expected("ok/long_form.txt"));
  EXPECT_EQ(w.out.text, "Writing KORVENTA.O~N\n");
}

TEST(OkList, UnopenableOutputIsReported) {
  OkWorld w;
  w.fs.failOpenWrite("/KORVENTA.O~N", 5);
  lists::writeOkList(w.ctx, w.spec);
  EXPECT_EQ(w.err.text, "\tCould not open outputfile: KORVENTA.O~N, rc=0\n");
  EXPECT_FALSE(w.fs.has("/KORVENTA.O~N"));
}

}  // namespace
}  // namespace kv::test
