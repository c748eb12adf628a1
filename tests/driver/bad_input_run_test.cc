// Whole runs over a file system that fails on purpose: damaged area files
// cut at every length, random area files, and a disk that fills up while
// every kind of list is written. Deterministic companions of the end-to-end
// tests in bad_input_e2e_test.cc.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "driver/korventa_run.h"
#include "platform/rc.h"
#include "support/area_dat_builder.h"
#include "support/host_fixture.h"
#include "support/ipf_structure.h"

namespace kv {
namespace {

const char kNoArea[] =
    "Not a single list-area falls withing report criteria, or\n"
    "no download paths found at all, KORVENTA terminated\n";
const char kUnsupported[] =
    "Sorry, C:\\AREA.DAT-file has unsupported AREA.DAT format!\n"
    "KORVENTA 5.9q works only for MAXIMUS CBCS version 2.00 and up!\n";

const char kUtilBbs[] = "A.ZIP  First archive\r\nB.ZIP  Second archive\r\nA.ZIP  Twice\r\n";
const char kGamesBbs[] = "G.ZIP  A game\r\n; kept comment\r\n";

// Every list kind, each under a name of its own in the current directory,
// and the description-file rewrite.
const char kEveryList[] =
    "AreaDat C:\\AREA.DAT\n"
    "AllFileList Normal/* ALL\n"
    "NewFileList Normal/* NEW 30D\n"
    "EmiFileList Normal/* EMI 20\n"
    "GblFileList Normal/* GBL\n"
    "BbsFileList Normal/* BBS 10\n"
    "DupFileList Sysop/* DUP\n"
    "OrpFileList Sysop/* ORP\n"
    "OKFileList Normal/* OK\n"
    "IpfFileList Normal/* IPF\n"
    "Ip2FileList Normal/* IP2\n"
    "HtmlFileList Normal/* WEB\n"
    "JsonFileList Normal/* WEB\n"
    "FilFilePath Normal/*\n";

struct Bbs : test::HostFixture {
  Bbs() {
    fs.addFile("/c/AREA.DAT", areaDat());
    fs.addFile("/c/FILES/UTIL/A.ZIP", std::string(1500, 'a'));
    fs.addFile("/c/FILES/UTIL/B.ZIP", std::string(2500, 'b'));
    fs.addFile("/c/FILES/UTIL/FILES.BBS", kUtilBbs);
    fs.addFile("/c/FILES/GAMES/G.ZIP", std::string(700, 'g'));
    fs.addFile("/c/FILES/GAMES/A.ZIP", std::string(1500, 'a'));
    fs.addFile("/c/FILES/GAMES/FILES.BBS", kGamesBbs);
    fs.addFile("/c/KORVENTA.CFG", kEveryList);
  }

  static std::string areaDat() {
    return test::AreaDatBuilder()
        .addArea("UTIL", "C:\\FILES\\UTIL", kPrivNormal, 0, "", "Utilities")
        .addArea("GAMES", "C:\\FILES\\GAMES", kPrivNormal, 0, "", "Games")
        .bytes();
  }

  int run() {
    const char* argv[] = {"korventa", "/Q", "@C:\\KORVENTA.CFG"};
    return runKorventa(ctx, 3, argv);
  }

  // Files outside drive C: (the lists), host path -> bytes.
  std::map<std::string, std::string> lists() const {
    std::map<std::string, std::string> found;
    for (const std::string& p : fs.allFiles())
      if (p.rfind("/c/", 0) != 0) found[p] = fs.file(p);
    return found;
  }
};

// The IPF and IP2 lists of a whole run have the structure the IPF compiler
// needs.
TEST(WholeRun, IpfListsAreSound) {
  Bbs b;
  ASSERT_EQ(b.run(), 0) << b.err.text;
  for (const char* list : {"/IPF.I~N", "/IP2.I~N"}) {
    ASSERT_TRUE(b.fs.has(list)) << list;
    for (const std::string& problem : test::checkIpfStructure(b.fs.file(list)))
      ADD_FAILURE() << list << ": " << problem;
  }
}

// ------------------------------------------------------------- area file

// The first record cut at every length, and a little beyond: up to the
// length field the file is refused as of unsupported format; then it holds
// no whole record (no area); from 1120 bytes on it is read.
TEST(DamagedAreaFile, FirstRecordCutAtEveryLength) {
  const std::string full = Bbs::areaDat();
  for (size_t length = 0; length <= 1200; ++length) {
    SCOPED_TRACE("AREA.DAT of " + std::to_string(length) + " bytes");
    Bbs b;
    b.fs.addFile("/c/KORVENTA.CFG",
                 "AreaDat C:\\AREA.DAT\nAllFileList Normal/* ALL\nFilFilePath Normal/*\n");
    b.fs.addFile("/c/AREA.DAT", full.substr(0, length));
    const int code = b.run();
    if (length < 1120) {
      ASSERT_EQ(code, 8);
      ASSERT_EQ(b.out.text, std::string(kNoArea));
      ASSERT_EQ(b.err.text, length <= 4 ? kUnsupported : "");
    } else {
      ASSERT_EQ(code, 0);
      ASSERT_EQ(b.err.text, "");
      ASSERT_NE(b.fs.file("/ALL.A~N").find("UTIL"), std::string::npos);
    }
    ASSERT_EQ(b.fs.file("/c/FILES/UTIL/FILES.BBS") == kUtilBbs, length < 1120);
  }
}

// Random bytes behind a valid signature, with every kind of record length:
// the run ends with one of the documented codes and never crashes.
TEST(DamagedAreaFile, RandomRecordsEndWithADocumentedCode) {
  std::mt19937 rng(20240615);
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string dat(static_cast<size_t>(rng() % 3000), '\0');
    for (char& ch : dat) ch = static_cast<char>(rng() % 4 == 0 ? rng() : 0);
    if (dat.size() >= 6) {
      dat.replace(0, 4, "ADAT");
      const uint16_t length = static_cast<uint16_t>(round % 3 == 0 ? rng() % 16 : rng() % 2400);
      dat[4] = static_cast<char>(length & 0xff);
      dat[5] = static_cast<char>(length >> 8);
    }
    if (dat.size() > 400 && round % 2 == 0) dat.replace(398, 15, "C:\\FILES\\UTIL\\");
    Bbs b;
    b.fs.addFile("/c/AREA.DAT", dat);
    const int code = b.run();
    ASSERT_TRUE(code == 0 || code == 7 || code == 8 || code == 10) << code << "\n" << b.err.text;
  }
}

// ------------------------------------------------------------- full disk

// The disk fills up after `afterBytes` bytes of every list and of every new
// description file: each list is reported once with rc=112, the run ends
// with 7, and every old FILES.BBS stays in place unchanged.
TEST(FullDisk, EveryListReportsAndNoCatalogueIsLost) {
  Bbs clean;
  ASSERT_EQ(clean.run(), 0) << clean.err.text;
  ASSERT_EQ(clean.err.text, "");
  const std::map<std::string, std::string> written = clean.lists();
  ASSERT_EQ(written.size(), 12u);  // one file per list kind but FIL

  for (size_t afterBytes : {size_t{0}, size_t{1}, size_t{100}}) {
    SCOPED_TRACE("disk full after " + std::to_string(afterBytes) + " bytes");
    Bbs b;
    std::string expectedErr;
    for (const auto& [path, bytes] : written) {
      b.fs.failWrite(path, platform::kRcDiskFull, afterBytes);
      if (bytes.size() > afterBytes)
        expectedErr += "\tCould not write outputfile: " + path.substr(1) + ", rc=112\n";
    }
    b.fs.failWrite("/c/FILES/UTIL/FILES.BBS", platform::kRcDiskFull, afterBytes);
    b.fs.failWrite("/c/FILES/GAMES/FILES.BBS", platform::kRcDiskFull, afterBytes);
    EXPECT_EQ(b.run(), 7);
    // The lists come in their fixed order; check each message is there.
    for (const auto& [path, bytes] : written) {
      const std::string line = "\tCould not write outputfile: " + path.substr(1) + ", rc=112\n";
      EXPECT_EQ(b.err.text.find(line) != std::string::npos, bytes.size() > afterBytes) << line;
    }
    EXPECT_NE(b.err.text.find("\tCould not write outputfile: C:\\FILES\\UTIL\\FILES.BBS, rc=112\n"),
              std::string::npos)
        << b.err.text;
    EXPECT_NE(
        b.err.text.find("\tCould not write outputfile: C:\\FILES\\GAMES\\FILES.BBS, rc=112\n"),
        std::string::npos)
        << b.err.text;
    EXPECT_EQ(b.fs.file("/c/FILES/UTIL/FILES.BBS"), kUtilBbs);
    EXPECT_EQ(b.fs.file("/c/FILES/GAMES/FILES.BBS"), kGamesBbs);
    for (const std::string& p : b.fs.allFiles()) {
      EXPECT_EQ(p.find(".BAK"), std::string::npos) << p;
      EXPECT_EQ(p.find("~kv"), std::string::npos) << p;
    }
  }
}

// The disk fills up only at the second area's file: the first area is
// rewritten (its old file is the backup), the second keeps its old file.
TEST(FullDisk, FailureInOneAreaLeavesTheOthersRewritten) {
  Bbs b;
  b.fs.failClose("/c/FILES/GAMES/FILES.BBS", platform::kRcDiskFull);
  EXPECT_EQ(b.run(), 7);
  EXPECT_EQ(b.err.text, "\tCould not write outputfile: C:\\FILES\\GAMES\\FILES.BBS, rc=112\n");
  EXPECT_EQ(b.fs.file("/c/FILES/GAMES/FILES.BBS"), kGamesBbs);
  EXPECT_FALSE(b.fs.has("/c/FILES/GAMES/FILES.BAK"));
  EXPECT_EQ(b.fs.file("/c/FILES/UTIL/FILES.BAK"), kUtilBbs);
  EXPECT_NE(b.fs.file("/c/FILES/UTIL/FILES.BBS").find("A.ZIP        First archive\r\n"),
            std::string::npos)
      << b.fs.file("/c/FILES/UTIL/FILES.BBS");
}

// A description file that cannot be read is never replaced (nor moved to
// its backup name, where the next run would remove it).
TEST(UnreadableCatalogue, IsNeverReplaced) {
  for (int rc :
       {platform::kRcAccessDenied, platform::kRcSharingViolation, platform::kRcGeneralFailure}) {
    SCOPED_TRACE("rc " + std::to_string(rc));
    Bbs b;
    b.fs.failRead("/c/FILES/UTIL/FILES.BBS", rc);
    EXPECT_EQ(b.run(), 7);
    EXPECT_EQ(b.err.text,
              "\tCould not open inputfile: C:\\FILES\\UTIL\\FILES.BBS, rc=" + std::to_string(rc) +
                  "\n\tDescription file not rewritten, it could not be read: "
                  "C:\\FILES\\UTIL\\FILES.BBS\n");
    EXPECT_TRUE(b.fs.has("/c/FILES/GAMES/FILES.BAK"));
    EXPECT_EQ(b.fs.file("/c/FILES/UTIL/FILES.BBS"), kUtilBbs);
    EXPECT_FALSE(b.fs.has("/c/FILES/UTIL/FILES.BAK"));
  }
  // A missing one is simply written.
  Bbs missing;
  missing.fs.remove("/c/FILES/UTIL/FILES.BBS");
  EXPECT_EQ(missing.run(), 0);
  EXPECT_EQ(missing.err.text, "\tCould not open inputfile: C:\\FILES\\UTIL\\FILES.BBS, rc=2\n");
  EXPECT_TRUE(missing.fs.has("/c/FILES/UTIL/FILES.BBS"));
}

}  // namespace
}  // namespace kv
