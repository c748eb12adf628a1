// A rewritten description file read back by the collection and rewritten
// again gives the same bytes: its generated header lines are dropped, not
// kept as comments, and every line it writes reads back as the entry it came
// from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collect/collect.h"
#include "config/config.h"
#include "filesbbs/files_bbs.h"
#include "lists/writers.h"
#include "support/host_fixture.h"

namespace kv::test {
namespace {

AreaEntry makeArea(const char* name, const char* sortName, const char* downloadPath,
                   const char* description) {
  AreaEntry a;
  copyText(a.name, name);
  copyText(a.sortName, sortName);
  copyText(a.downloadPath, downloadPath);
  copyText(a.description, description);
  a.privilege = kPrivNormal;
  return a;
}

// One run's collection phase and FIL list over the fixture's file system
// (a host of its own, as every run has).
void collectAndRewrite(HostFixture& f, ListSpec spec) {
  platform::StringConsole out, err;
  platform::Host host(f.fs, f.clock, f.env, err);
  RunContext ctx(host, out, err);
  ctx.areas = {makeArea("UTIL", "UTIL ", "C:\\FILES\\UTIL\\", "Utilities"),
               makeArea("EMPTY", "EMPTY", "C:\\FILES\\EMPTY\\", "Nothing yet")};
  ctx.areaNameWidth = 5;
  ctx.settings.areaCount = 2;
  ctx.settings.progressLevel = ProgressLevel::kQuiet;
  ctx.settings.keepOrderNeeded = true;
  ctx.settings.listSpecs[kFil].push_back(spec);
  copyText(ctx.settings.runTimeText, "Sat Jun 15 12:00");
  collect::collectFiles(ctx);
  for (FileEntry* e = ctx.collection.head; e; e = e->next) ctx.entries.push_back(e);
  filesbbs::writeFilesBbs(ctx, spec);
}

TEST(FilesBbsRoundTrip, RewritingARewrittenFileChangesNoByte) {
  for (SortOrder order : {SortOrder::kKept, SortOrder::kAlphabetic}) {
    SCOPED_TRACE(std::string("order ") + config::sortOrderLetter(order));
    HostFixture f;
    for (const char* name : {"A.ZIP", "B.ZIP", "W.ZIP", "ORPHAN.ZIP", "averylongdocumentname.pdf"})
      f.fs.addFile(std::string("/c/FILES/UTIL/") + name, std::string(700, 'x'));
    f.fs.addDir("/c/FILES/EMPTY");
    f.fs.addFile("/c/FILES/UTIL/FILES.BBS",
                 "A.ZIP /b First file\r\n"
                 " continued here\r\n"
                 "B.ZIP Second file\r\n"
                 "-- Comment line after the files --\r\n"
                 "\x10W\r\n"
                 "W.ZIP /bt Worthy file\r\n"
                 "GONE.ZIP Offline file\r\n"
                 "averylongdocumentname.pdf A long name\r\n"
                 "gone-with-a-long-name.zip Offline, long\r\n");
    ListSpec spec = defaultListSpec(kFil);
    spec.privilege = kPrivSysop;
    spec.sortOrder = order;

    collectAndRewrite(f, spec);
    const std::string util = f.fs.file("/c/FILES/UTIL/FILES.BBS");
    const std::string empty = f.fs.file("/c/FILES/EMPTY/FILES.BBS");
    EXPECT_NE(util.find("A.ZIP        /b First file continued here\r\n"), std::string::npos);
    EXPECT_NE(util.find("\r\n\x10W\r\n"), std::string::npos);
    EXPECT_NE(util.find("W.ZIP        /bt Worthy file\r\n"), std::string::npos);
    EXPECT_EQ(util.find("Comment line") != std::string::npos, order == SortOrder::kKept);
    EXPECT_NE(util.find("\r\nAVERYLONGDOCUMENTNAME.PDF A long name\r\n"), std::string::npos);
    EXPECT_NE(util.find("\r\nGONE-WITH-A-LONG-NAME.ZIP Offline, long\r\n"), std::string::npos);

    collectAndRewrite(f, spec);
    EXPECT_EQ(f.fs.file("/c/FILES/UTIL/FILES.BBS"), util);
    EXPECT_EQ(f.fs.file("/c/FILES/EMPTY/FILES.BBS"), empty);
    EXPECT_EQ(f.fs.file("/c/FILES/UTIL/FILES.BAK"), util);
  }
}

// The long form (/L) puts the size-and-date column between name and
// description. Read back, the column is recognised and skipped, so neither
// the description nor the flag words behind it change, offline entries
// included, and a second rewrite gives the same bytes.
TEST(FilesBbsRoundTrip, LongFormColumnIsNotReadAsDescription) {
  for (SortOrder order : {SortOrder::kKept, SortOrder::kAlphabetic}) {
    SCOPED_TRACE(std::string("order ") + config::sortOrderLetter(order));
    HostFixture f;
    for (const char* name : {"A.ZIP", "BIGGER.ZIP", "averylongdocumentname.pdf"})
      f.fs.addFile(std::string("/c/FILES/UTIL/") + name, std::string(1535, 'x'));
    f.fs.addFile("/c/CD/DISK1/ON.ISO", std::string(2048, 'i'));
    f.fs.addDir("/c/FILES/EMPTY");
    f.fs.addFile("/c/FILES/UTIL/FILES.BBS",
                 "A.ZIP /b First file\r\n"
                 "BIGGER.ZIP Second file\r\n"
                 "C:\\CD\\DISK1\\ON.ISO /t On the CD\r\n"
                 "GONE.ZIP Offline file\r\n"
                 "NODESC.ZIP\r\n"
                 "averylongdocumentname.pdf /b A long name\r\n"
                 "gone-with-a-long-name.zip Offline, long\r\n");
    ListSpec spec = defaultListSpec(kFil);
    spec.privilege = kPrivSysop;
    spec.sortOrder = order;
    spec.longForm = ListForm::kLong;

    collectAndRewrite(f, spec);
    const std::string util = f.fs.file("/c/FILES/UTIL/FILES.BBS");
    EXPECT_NE(util.find("\r\nA.ZIP            2K  1-15-24  /b First file\r\n"), std::string::npos)
        << "\n"
        << util;
    EXPECT_NE(util.find("\r\nGONE.ZIP       -- OFFLINE --  Offline file\r\n"), std::string::npos);
    EXPECT_NE(util.find("\r\nAVERYLONGDOCUMENTNAME.PDF     2K  1-15-24  /b A long name\r\n"),
              std::string::npos)
        << "\n"
        << util;
    EXPECT_NE(util.find("\r\nGONE-WITH-A-LONG-NAME.ZIP   -- OFFLINE --  Offline, long\r\n"),
              std::string::npos);
    EXPECT_NE(util.find("\r\nC:\\CD\\DISK1\\ON.ISO      2K  1-15-24  /t On the CD\r\n"),
              std::string::npos);

    collectAndRewrite(f, spec);
    EXPECT_EQ(f.fs.file("/c/FILES/UTIL/FILES.BBS"), util);
    collectAndRewrite(f, spec);
    EXPECT_EQ(f.fs.file("/c/FILES/UTIL/FILES.BBS"), util);
  }
}

// Only a rewritten file (one with the generated header) is read that way: in
// a description file of the sysop's own, text in the column's place stays
// part of the description.
TEST(FilesBbsRoundTrip, ColumnLikeTextOfAHandWrittenFileIsKept) {
  HostFixture f;
  f.fs.addFile("/c/FILES/UTIL/A.ZIP", std::string(1535, 'x'));
  f.fs.addFile("/c/FILES/UTIL/FILES.BBS", "A.ZIP            2K  1-15-24  /b First file\r\n");
  ListSpec spec = defaultListSpec(kFil);
  spec.privilege = kPrivSysop;
  collectAndRewrite(f, spec);
  EXPECT_NE(
      f.fs.file("/c/FILES/UTIL/FILES.BBS").find("\r\nA.ZIP        2K  1-15-24  /b First file\r\n"),
      std::string::npos);
}

}  // namespace
}  // namespace kv::test
