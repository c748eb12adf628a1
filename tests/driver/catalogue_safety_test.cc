// Whole runs over the fake file system in which a description file must not
// be rewritten, or must be rewritten with care: a lost FILES.BBS beside its
// backup or a leftover temporary file, two spellings of one name, a backup
// name that cannot be used or is shared by two areas, a file system without
// hard links, owner and mode, and a file that changed after it was read.
// Every output left unwritten makes the run end with exit code 7.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "collect/collect.h"
#include "driver/korventa_run.h"
#include "filesbbs/files_bbs.h"
#include "lists/writers.h"
#include "platform/rc.h"
#include "support/area_dat_builder.h"
#include "support/host_fixture.h"

namespace kv {
namespace {

// Both catalogues are short and use a two-space gap. A rewrite pads the name to a column, as in
// "A.ZIP        First archive", so searching for the padded form tells a rewritten file from an
// untouched one.
const char kUtilBbs[] = "A.ZIP  First archive\r\nB.ZIP  Second archive\r\n";
const char kGamesBbs[] = "G.ZIP  A game\r\n";

// The config asks only for the ALL list and the FIL rewrite. So the error text of each case holds
// nothing but the messages about description files.
struct Bbs : test::HostFixture {
  explicit Bbs(bool sharedDirectory = false) {
    test::AreaDatBuilder dat;
    dat.addArea("UTIL", "C:\\FILES\\UTIL", kPrivNormal, 0, "", "Utilities");
    // UTIL2 sits between UTIL and GAMES and has UTIL's download directory. Two areas of one run
    // then write the same FILES.BBS and FILES.BAK.
    if (sharedDirectory)
      dat.addArea("UTIL2", "C:\\FILES\\UTIL", kPrivNormal, 0, "", "More utilities");
    dat.addArea("GAMES", "C:\\FILES\\GAMES", kPrivNormal, 0, "", "Games");
    fs.addFile("/c/AREA.DAT", dat.bytes());
    fs.addFile("/c/FILES/UTIL/A.ZIP", std::string(1500, 'a'));
    fs.addFile("/c/FILES/UTIL/B.ZIP", std::string(2500, 'b'));
    fs.addFile("/c/FILES/UTIL/FILES.BBS", kUtilBbs);
    fs.addFile("/c/FILES/GAMES/G.ZIP", std::string(700, 'g'));
    fs.addFile("/c/FILES/GAMES/FILES.BBS", kGamesBbs);
    fs.addFile("/c/KORVENTA.CFG",
               "AreaDat C:\\AREA.DAT\nAllFileList Normal/* ALL\nFilFilePath Normal/*\n");
  }

  int run() {
    const char* argv[] = {"korventa", "/Q", "@C:\\KORVENTA.CFG"};
    return runKorventa(ctx, 3, argv);
  }

  // This holds only when GAMES's backup has the exact old bytes and its new file has the padded
  // form. Every case asserts it, so trouble in UTIL must never stop the GAMES rewrite.
  bool gamesRewritten() const {
    return fs.file("/c/FILES/GAMES/FILES.BAK") == kGamesBbs &&
           fs.file("/c/FILES/GAMES/FILES.BBS").find("G.ZIP        A game") != std::string::npos;
  }
};

// setUp runs after the fixture is built and before the run, and check runs last. The exit code and
// the whole error text are compared exactly. sharedDirectory is the last member, so only the case
// that lists it gets the three-area fixture.
struct Case {
  const char* name;
  std::function<void(Bbs&)> setUp;
  int exitCode;
  std::string err;
  std::function<void(Bbs&)> check;
  bool sharedDirectory = false;
};

TEST(CatalogueSafety, DoubtfulOrUnsafeRewritesAreLeftAloneAndCounted) {
  const std::vector<Case> cases = {
      {"lost FILES.BBS beside its backup",
       [](Bbs& b) {
         // The backup stays and FILES.BBS is gone. The run must refuse to write a fresh catalogue
         // over this state, and it counts that as an unwritten output.
         b.fs.remove("/c/FILES/UTIL/FILES.BBS");
         b.fs.addFile("/c/FILES/UTIL/FILES.BAK", kUtilBbs);
       },
       7,
       "\tCould not open inputfile: C:\\FILES\\UTIL\\FILES.BBS, rc=2\n"
       "\tNot rewritten: C:\\FILES\\UTIL\\FILES.BBS is missing, but its backup "
       "C:\\FILES\\UTIL\\FILES.BAK is there\n",
       [](Bbs& b) {
         EXPECT_FALSE(b.fs.has("/c/FILES/UTIL/FILES.BBS"));
         EXPECT_EQ(b.fs.file("/c/FILES/UTIL/FILES.BAK"), kUtilBbs);
       }},
      {"lost FILES.BBS beside a temporary file of an earlier run",
       [](Bbs& b) {
         b.fs.remove("/c/FILES/UTIL/FILES.BBS");
         // This name has the form of a temporary file left by a stopped run. Like a lone backup,
         // it blocks the rewrite of the missing file.
         b.fs.addFile("/c/FILES/UTIL/.FILES.BBS.~kv77.1", kUtilBbs);
       },
       7,
       "\tCould not open inputfile: C:\\FILES\\UTIL\\FILES.BBS, rc=2\n"
       "\tNot rewritten: C:\\FILES\\UTIL\\FILES.BBS is missing, but "
       "C:\\FILES\\UTIL\\.FILES.BBS.~kv77.1 of an earlier run is there\n",
       [](Bbs& b) {
         EXPECT_FALSE(b.fs.has("/c/FILES/UTIL/FILES.BBS"));
         EXPECT_EQ(b.fs.file("/c/FILES/UTIL/.FILES.BBS.~kv77.1"), kUtilBbs);
       }},
      {"a leftover temporary file beside a present FILES.BBS is removed",
       [](Bbs& b) { b.fs.addFile("/c/FILES/UTIL/.files.bbs.~kv77.1", "cut"); }, 0, "",
       [](Bbs& b) {
         // Exactly four entries remain. So the lower-case leftover was removed and the run left no
         // temporary of its own.
         EXPECT_EQ(b.fs.list("/c/FILES/UTIL"),
                   (std::vector<std::string>{"A.ZIP", "B.ZIP", "FILES.BAK", "FILES.BBS"}));
       }},
      {"two spellings of FILES.BBS",
       [](Bbs& b) { b.fs.addFile("/c/FILES/UTIL/files.bbs", "C.ZIP  Lower case twin\r\n"); }, 7,
       "\tNot written: C:\\FILES\\UTIL\\FILES.BBS, its directory holds that name in more than one "
       "spelling\n",
       [](Bbs& b) {
         // Neither spelling is touched and no backup is made, because the program cannot tell
         // which file the BBS reads.
         EXPECT_EQ(b.fs.file("/c/FILES/UTIL/FILES.BBS"), kUtilBbs);
         EXPECT_EQ(b.fs.file("/c/FILES/UTIL/files.bbs"), "C.ZIP  Lower case twin\r\n");
         EXPECT_FALSE(b.fs.has("/c/FILES/UTIL/FILES.BAK"));
       }},
      {"backup name taken by a directory",
       [](Bbs& b) { b.fs.addFile("/c/FILES/UTIL/FILES.BAK/KEEP", "inside"); }, 7,
       "\tNot replaced: C:\\FILES\\UTIL\\FILES.BBS, its backup C:\\FILES\\UTIL\\FILES.BAK cannot "
       "be "
       "made, rc=5\n",
       [](Bbs& b) {
         // A directory in the backup's place stops the replacement, and the directory keeps what
         // it holds.
         EXPECT_EQ(b.fs.file("/c/FILES/UTIL/FILES.BBS"), kUtilBbs);
         EXPECT_EQ(b.fs.file("/c/FILES/UTIL/FILES.BAK/KEEP"), "inside");
       }},
      {"backup that cannot be linked or copied",
       [](Bbs& b) {
         // Without hard links, the backup can only be made as a copy. Failing its creation with
         // disk full gives rc=112 and leaves no partial FILES.BAK.
         b.fs.setNoHardLinks(true);
         b.fs.failOn(test::FakeFs::Op::CreateNew, "/c/FILES/UTIL/FILES.BAK", platform::kRcDiskFull);
       },
       7,
       "\tNot replaced: C:\\FILES\\UTIL\\FILES.BBS, its backup C:\\FILES\\UTIL\\FILES.BAK cannot "
       "be "
       "made, rc=112\n",
       [](Bbs& b) {
         EXPECT_EQ(b.fs.file("/c/FILES/UTIL/FILES.BBS"), kUtilBbs);
         EXPECT_FALSE(b.fs.has("/c/FILES/UTIL/FILES.BAK"));
       }},
      {"two areas sharing a download directory and so a backup", [](Bbs&) {}, 7,
       "\tNot replaced: C:\\FILES\\UTIL\\FILES.BBS, its backup C:\\FILES\\UTIL\\FILES.BAK already "
       "holds another file of this run\n",
       [](Bbs& b) {
         // The first area's rewrite is in place and the backup still holds
         // the file as it was before the run.
         EXPECT_EQ(b.fs.file("/c/FILES/UTIL/FILES.BAK"), kUtilBbs);
         EXPECT_NE(b.fs.file("/c/FILES/UTIL/FILES.BBS").find("Utilities"), std::string::npos);
       },
       true},
      {"a file system without hard links gets a copy as backup",
       [](Bbs& b) { b.fs.setNoHardLinks(true); }, 0, "",
       [](Bbs& b) {
         // The copied backup holds the old bytes just as a link would.
         EXPECT_EQ(b.fs.file("/c/FILES/UTIL/FILES.BAK"), kUtilBbs);
         EXPECT_NE(b.fs.file("/c/FILES/UTIL/FILES.BBS").find("A.ZIP        First archive"),
                   std::string::npos);
       }},
      {"owner, group and mode of the old file",
       [](Bbs& b) { b.fs.setOwner("/c/FILES/UTIL/FILES.BBS", 1000, 100, 0664); }, 0, "",
       [](Bbs& b) {
         // The new file takes the uid, gid and mode of the file it replaces, not those of the
         // running user.
         const auto* n = b.fs.node("/c/FILES/UTIL/FILES.BBS");
         ASSERT_NE(n, nullptr);
         EXPECT_EQ(n->uid, 1000u);
         EXPECT_EQ(n->gid, 100u);
         EXPECT_EQ(n->mode, 0664u);
       }},
      {"an owner that cannot be given is reported, the file still written",
       [](Bbs& b) {
         // The process runs as 500:500, and handing a file to another owner fails with access
         // denied. GAMES already belongs to 500, so only UTIL draws the message.
         b.fs.setUser(500, 500, platform::kRcAccessDenied);
         b.fs.setOwner("/c/FILES/UTIL/FILES.BBS", 1000, 100, 0664);
         b.fs.setOwner("/c/FILES/GAMES/FILES.BBS", 500, 500, 0644);
       },
       0,
       "\tCould not give C:\\FILES\\UTIL\\FILES.BBS the owner and mode of the file it replaces, "
       "rc=5\n",
       [](Bbs& b) {
         const auto* n = b.fs.node("/c/FILES/UTIL/FILES.BBS");
         ASSERT_NE(n, nullptr);
         // The mode is still carried over when the owner is not. The failure is only reported: the
         // exit code stays 0.
         EXPECT_EQ(n->mode, 0664u);
         EXPECT_NE(b.fs.file("/c/FILES/UTIL/FILES.BBS").find("A.ZIP        First archive"),
                   std::string::npos);
       }},
  };
  // Each case gets a fresh fixture. The GAMES rewrite and the ALL list are checked in every case,
  // beside the case's own check.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bbs b(c.sharedDirectory);
    c.setUp(b);
    EXPECT_EQ(b.run(), c.exitCode);
    EXPECT_EQ(b.err.text, c.err);
    EXPECT_TRUE(b.gamesRewritten()) << b.fs.file("/c/FILES/GAMES/FILES.BBS");
    EXPECT_NE(b.fs.file("/ALL.A~N").find("G.ZIP"), std::string::npos);
    c.check(b);
  }
}

// A description file that changed between the collection and the rewrite
// (the BBS appended an upload's line) is not replaced by a rewrite that
// lacks the new line; nor is one that appeared meanwhile.
TEST(CatalogueSafety, FileChangedAfterItWasReadIsNotRewritten) {
  // The first pass appends to the file that was read. The second removes the file before
  // collection and creates one before the rewrite.
  for (bool appeared : {false, true}) {
    SCOPED_TRACE(appeared ? "appeared" : "appended to");
    Bbs b;
    if (appeared) b.fs.remove("/c/FILES/UTIL/FILES.BBS");
    // This test calls collection and the rewrite directly instead of runKorventa, so the file can
    // be changed between the two steps. The settings and areas that the run would build from the
    // config are set here by hand.
    b.ctx.settings.progressLevel = ProgressLevel::kQuiet;
    b.ctx.settings.listSpecs[kFil].push_back(defaultListSpec(kFil));
    b.ctx.settings.listSpecs[kFil].back().privilege = kPrivNormal;
    b.ctx.areas = {};
    AreaEntry util, games;
    copyText(util.name, "UTIL");
    copyText(util.sortName, "UTIL");
    // The download paths end in a backslash, unlike the ones in AREA.DAT.
    copyText(util.downloadPath, "C:\\FILES\\UTIL\\");
    copyText(games.name, "GAMES");
    copyText(games.sortName, "GAMES");
    copyText(games.downloadPath, "C:\\FILES\\GAMES\\");
    util.privilege = games.privilege = kPrivNormal;
    games.recordIndex = 1;
    b.ctx.areas = {util, games};
    // This is 5, the length of "GAMES", the longest area name.
    b.ctx.areaNameWidth = 5;
    b.ctx.settings.areaCount = 2;
    collect::collectFiles(b.ctx);
    // The collection is a linked list. Its entry pointers are copied into ctx.entries in list
    // order.
    for (FileEntry* e = b.ctx.collection.head; e; e = e->next) b.ctx.entries.push_back(e);

    // When appended to, the file has the old bytes plus one line. When it appeared, it has only
    // the new line, and collection has already logged rc=2 for it.
    const std::string now = std::string(appeared ? "" : kUtilBbs) + "C.ZIP  Uploaded meanwhile\r\n";
    b.fs.addFile("/c/FILES/UTIL/FILES.BBS", now);
    filesbbs::writeFilesBbs(b.ctx, b.ctx.settings.listSpecs[kFil].back());
    EXPECT_EQ(
        b.err.text,
        std::string(appeared ? "\tCould not open inputfile: C:\\FILES\\UTIL\\FILES.BBS, rc=2\n"
                             : "") +
            "\tNot rewritten: C:\\FILES\\UTIL\\FILES.BBS changed after it was read\n");
    // The changed file stays exactly as the BBS left it and no backup is made. GAMES is still
    // rewritten.
    EXPECT_EQ(b.fs.file("/c/FILES/UTIL/FILES.BBS"), now);
    EXPECT_FALSE(b.fs.has("/c/FILES/UTIL/FILES.BAK"));
    EXPECT_TRUE(b.gamesRewritten());
    // The refusal is counted as one unwritten output, the count that makes a whole run end with 7.
    EXPECT_EQ(b.host.unwrittenOutputs(), 1);
  }
}

}  // namespace
}  // namespace kv
