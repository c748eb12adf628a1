// Descriptions from archives through whole runs: an orphan upload with a
// FILE_ID.DIZ is described in every list, marked in the ORP list, written
// into FILES.BBS by the FIL list and read back from there by the next run.
#include <archive.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/korventa_run.h"
#include "support/archive_builder.h"
#include "support/area_dat_builder.h"
#include "support/host_fixture.h"

namespace kv {
namespace {

const char kConfig[] =
    "DescFromArchive\n"
    "AllFileList Sysop ALL\n"
    "NewFileList Sysop NEW\n"
    "BbsFileList Sysop BBS\n"
    "OrpFileList Sysop ORP\n"
    "FilFilePath Sysop\n";

struct ArchiveRun : ::testing::Test, test::HostFixture {
  ArchiveRun() {
    fs.addFile("/AREA.DAT",
               test::AreaDatBuilder().addArea("UTIL", "C:\\FILES\\UTIL", kPrivNormal).bytes());
    fs.addFile("/c/FILES/UTIL/OLD.ZIP", "old");
    fs.addFile("/c/FILES/UTIL/FILES.BBS",
               "OLD.ZIP      An old tool\r\n\x10S\r\nSYS.ZIP      Sysop only\r\n");
    fs.addFile("/c/FILES/UTIL/SYS.ZIP", "sys");
    fs.addFile("/c/FILES/UTIL/NEW.ZIP",
               test::makeArchive(ARCHIVE_FORMAT_ZIP, {},
                                 {{"FILE_ID.DIZ",
                                   "\x1b[1;36m  Cool Tool v1.0\x1b[0m  \r\n"
                                   "   for everyone\r\n\r\n"
                                   "(c) 2024\r\n\x1a"}}));
  }

  int run(const char* config) {
    fs.addFile("/KORVENTA.CFG", config);
    out.text.clear();
    err.text.clear();
    RunContext fresh(host, out, err);
    std::vector<const char*> args = {"korventa", "/V"};
    return runKorventa(fresh, static_cast<int>(args.size()), args.data());
  }
};

constexpr const char* kJoined = "Cool Tool v1.0 for everyone (c) 2024";

TEST_F(ArchiveRun, AnOrphanWithADizIsDescribedEverywhereAndReadBack) {
  ASSERT_EQ(run(kConfig), 0) << err.text;
  EXPECT_EQ(err.text, "");
  for (const char* list : {"/ALL.A~S", "/NEW.N~S", "/BBS.BBS"}) {
    ASSERT_TRUE(fs.has(list)) << list;
    EXPECT_NE(fs.file(list).find(kJoined), std::string::npos) << list;
  }
  ASSERT_TRUE(fs.has("/ORP.ORP"));
  const std::string orp = fs.file("/ORP.ORP");
  EXPECT_NE(orp.find("UTIL     NEW.ZIP "), std::string::npos) << orp;
  EXPECT_NE(orp.find("C:\\FILES\\UTIL\\ [desc from archive]"), std::string::npos) << orp;
  EXPECT_NE(out.text.find("     1\tdescriptions taken from archives\n"), std::string::npos);

  // The first line on the file line, the others as continuation lines, all
  // before the privilege line of the old file's Sysop section.
  const std::string filesBbs = fs.file("/c/FILES/UTIL/FILES.BBS");
  EXPECT_NE(filesBbs.find("NEW.ZIP      Cool Tool v1.0\r\n"
                          "             for everyone\r\n"
                          "             (c) 2024\r\n"
                          "OLD.ZIP      An old tool\r\n"
                          "\x10S\r\n"
                          "SYS.ZIP      Sysop only\r\n"),
            std::string::npos)
      << filesBbs;
  const std::string all = fs.file("/ALL.A~S");
  const std::string newList = fs.file("/NEW.N~S");
  const std::string bbsList = fs.file("/BBS.BBS");

  // The next run reads the description from FILES.BBS: the same lists,
  // nothing taken from an archive, the file no orphan any more (only the
  // backup FILES.BAK is). The rewrite then writes the description on one
  // line, as it does with every description read with continuation lines.
  ASSERT_EQ(run(kConfig), 0) << err.text;
  EXPECT_EQ(fs.file("/ALL.A~S"), all);
  EXPECT_EQ(fs.file("/NEW.N~S"), newList);
  EXPECT_EQ(fs.file("/BBS.BBS"), bbsList);
  EXPECT_EQ(fs.file("/ORP.ORP").find("NEW.ZIP"), std::string::npos);
  EXPECT_NE(fs.file("/ORP.ORP").find("FILES.BAK"), std::string::npos);
  EXPECT_NE(fs.file("/c/FILES/UTIL/FILES.BBS")
                .find(std::string("NEW.ZIP      ") + kJoined + "\r\nOLD.ZIP      An old tool\r\n"),
            std::string::npos);
  EXPECT_NE(out.text.find("     0\tdescriptions taken from archives\n"), std::string::npos);
}

TEST_F(ArchiveRun, WithoutAnOrpListTheDescribedFileIsKept) {
  ASSERT_EQ(run("DescFromArchive FILE_ID.DIZ\nAllFileList Normal ALL\n"), 0) << err.text;
  const std::string all = fs.file("/ALL.A~N");
  EXPECT_NE(all.find("NEW.ZIP"), std::string::npos);
  EXPECT_NE(all.find(kJoined), std::string::npos);
  // Files of the Sysop section stay out of a Normal list.
  EXPECT_EQ(all.find("SYS.ZIP"), std::string::npos);
}

TEST_F(ArchiveRun, WithoutTheKeywordTheUploadStaysAnOrphan) {
  ASSERT_EQ(run("AllFileList Sysop ALL\nOrpFileList Sysop ORP\nFilFilePath Hidden\n"), 0);
  EXPECT_EQ(fs.file("/ALL.A~S").find("NEW.ZIP"), std::string::npos);
  const std::string orp = fs.file("/ORP.ORP");
  EXPECT_NE(orp.find("NEW.ZIP"), std::string::npos);
  EXPECT_EQ(orp.find("[desc from archive]"), std::string::npos);
  EXPECT_NE(fs.file("/c/FILES/UTIL/FILES.BBS").find("NEW.ZIP      ************ ORPHAN"),
            std::string::npos);
}

}  // namespace
}  // namespace kv
