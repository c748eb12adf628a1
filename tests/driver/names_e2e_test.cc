// Names from a real Linux tree, through the real program: long names, UTF-8
// names and hostile names (line ends, control codes, blanks, path
// characters, characters code page 437 lacks) in a directory of their own.
// Every list kind and the FILES.BBS rewrite are written; a second run reads
// the rewritten catalogues back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "model/records.h"
#include "support/area_dat_builder.h"
#include "support/process_runner.h"
#include "support/temp_tree.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::contains;
using test::slurp;
using test::spit;

// Hostile names as uploads leave them on the host (UTF-8 where not ASCII).
const std::vector<std::string> kHostile = {
    "Z.ZIP\n@USERS",
    "SP ACE.ZIP",
    "BACK\\SL.ZIP",
    "CO:LON.ZIP",
    "\x01"
    "COMMENT.ZIP",
    "ESC\x1b[2J.ZIP",
    "CR\rLF.ZIP",
    "snow\xE2\x98\x83.txt",
};

const char kConfig[] =
    "AreaDat C:\\MAX\\AREA.DAT\r\n"
    "FileEXclude FILES.*\r\n"
    "OrpFileList Sysop/*\r\n"
    "DupFileList Hidden/*\r\n"
    "OKFileList Hidden/* OKLIST -L\r\n"
    "BbsFileList Hidden/* KORVENTA\r\n"
    "NewFileList Hidden/* NEWFILES -A\r\n"
    "EmiFileList Hidden/* EMISSION\r\n"
    "GblFileList Hidden/* GLOBAL\r\n"
    "AllFileList Hidden/* ALLFILES\r\n"
    "IpfFileList Hidden/*\r\n"
    "Ip2FileList Hidden/* IP2LIST\r\n"
    "FilFilePath Hidden/*\r\n"
    "FilFilePath Hidden/*\r\n";

// C:\FILES\UTIL holds long and UTF-8 names, C:\FILES\ODD hostile ones; the
// lists go to <root>/run.
class NamesE2e : public ::testing::Test {
 protected:
  NamesE2e() {
    fs::create_directories(root_ / "run");
    spit(c("MAX/AREA.DAT"), test::AreaDatBuilder()
                                .addArea("UTIL", "C:\\FILES\\UTIL", kPrivNormal, 0, "", "Utilities")
                                .addArea("ODD", "C:\\FILES\\ODD", kPrivNormal, 0, "", "Odd names")
                                .bytes());
    spit(c("FILES/UTIL/averylongdocumentname.pdf"), std::string(3000, 'p'));
    spit(c("FILES/UTIL/linux-6.1.tar.xz"), std::string(5000, 'x'));
    spit(c("FILES/UTIL/Caf\xC3\xA9.zip"), std::string(700, 'c'));
    spit(c("FILES/UTIL/AVERYLON.PDF"), std::string(100, 'a'));  // an 8.3 neighbour
    // The catalogue is code page 437, as the BBS writes it: 82h is é.
    spit(c("FILES/UTIL/FILES.BBS"),
         "averylongdocumentname.pdf my long doc\r\n"
         "CAF\x82.ZIP  A cafe archive\r\n"
         "AVERYLON.PDF  The short one\r\n");
    for (const std::string& name : kHostile) spit(c("FILES/ODD") / name, "h");
    spit(c("FILES/ODD/GOOD.ZIP"), "g");
    spit(c("FILES/ODD/FILES.BBS"), "GOOD.ZIP  A good name\r\n");
    spit(c("KORVENTA.CFG"), kConfig);
  }

  fs::path c(const std::string& rel) const { return root_ / "c" / rel; }

  test::ProcessResult run() {
    test::ProcessRun p;
    p.argv = {KV_BINARY_DIR "/bin/korventa", "/Q", "@C:\\KORVENTA.CFG"};
    p.env = {{"OS2_DRIVE_C", (root_ / "c").string()}, {"SOURCE_DATE_EPOCH", "1718452800"}};
    p.cwd = (root_ / "run").string();
    p.timeoutSeconds = 20;
    test::ProcessResult r = runProcess(p);
    EXPECT_EQ(r.exitCode, 0) << r.describe();
    return r;
  }

  // Every file the run wrote: the lists and the new catalogues.
  std::map<std::string, std::string> outputs() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(root_ / "run"))
      files[e.path().filename().string()] = slurp(e.path());
    files["UTIL/FILES.BBS"] = slurp(c("FILES/UTIL/FILES.BBS"));
    files["ODD/FILES.BBS"] = slurp(c("FILES/ODD/FILES.BBS"));
    return files;
  }

  std::string list(const std::string& prefix) const {
    for (const auto& [name, bytes] : outputs())
      if (name.rfind(prefix, 0) == 0) return bytes;
    ADD_FAILURE() << "no output " << prefix;
    return {};
  }

  test::TempDir tmp_{"kv-names"};
  const fs::path& root_ = tmp_.path();
};

// The control bytes a file may hold that are the program's own: line ends,
// the BBS list's colour codes and privilege controls, and the FILES.BBS
// header prefix, form feed and privilege lines. What is left below 20h came
// from outside.
std::string withoutOwnCodes(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char b = bytes[i];
    const bool lineStart = i == 0 || bytes[i - 1] == '\n';
    if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    if (b == '\n' || b == '\f') continue;
    if (b == '\x16' && i + 2 < bytes.size() && bytes[i + 1] == '\x01') {
      i += 2;
      continue;
    }
    if (b == '\x10' && (lineStart || (i > 0 && bytes[i - 1] == '\x0a'))) continue;
    if (b == '\x10' && i + 1 < bytes.size() && bytes[i + 1] == 'L') continue;
    if (bytes.compare(i, 4, "\x2d\xeb\x08\x08") == 0) {
      i += 3;
      continue;
    }
    out.push_back(b);
  }
  return out;
}

TEST_F(NamesE2e, LongUtf8AndHostileNamesThroughTwoRuns) {
  const test::ProcessResult first = run();

  // Each name a catalogue cannot hold is named once in the run, though two
  // FIL lists (each rewriting the catalogues in place) leave it out; the message shows control
  // bytes as '?'.
  for (const char* shown : {"Z.ZIP?@USERS", "SP ACE.ZIP", "BACK\\SL.ZIP", "CO:LON.ZIP",
                            "?COMMENT.ZIP", "ESC?[2J.ZIP", "CR?LF.ZIP", "SNOW?.TXT"}) {
    const std::string line =
        std::string("\tName cannot be written to a description file, left out: C:\\FILES\\ODD\\") +
        shown + "\n";
    const size_t at = first.err.find(line);
    EXPECT_NE(at, std::string::npos) << shown << "\n" << first.err;
    EXPECT_EQ(first.err.find(line, at + 1), std::string::npos) << shown << " named twice";
  }

  const auto written = outputs();
  for (const auto& [name, bytes] : written) {
    SCOPED_TRACE(name);
    // No byte below 20h from a file name, and no line a name made.
    const std::string rest = withoutOwnCodes(bytes);
    for (char b : rest) EXPECT_GE(static_cast<unsigned char>(b), 0x20u) << "byte " << int(b);
    EXPECT_FALSE(contains(bytes, "\n@USERS"));
    // Whole names, never the first 12 characters alone; code page 437 bytes.
    EXPECT_FALSE(contains(bytes, "AVERYLONGDOC ")) << bytes;
    EXPECT_FALSE(contains(bytes, "LINUX-6.1.TA "));
    EXPECT_FALSE(contains(bytes, "\xC3\xA9"));
  }

  // Sighting 1: long names whole in the catalogue, described and as orphan.
  const std::string util = written.at("UTIL/FILES.BBS");
  EXPECT_TRUE(contains(util, "\r\nAVERYLONGDOCUMENTNAME.PDF my long doc\r\n")) << util;
  EXPECT_TRUE(contains(util, "\r\nLINUX-6.1.TAR.XZ ************ ORPHAN ************\r\n")) << util;
  EXPECT_TRUE(contains(util, "\r\nAVERYLON.PDF The short one\r\n")) << util;
  // Sighting 3: the UTF-8 name in the catalogue's code page, described.
  EXPECT_TRUE(contains(util, "\r\nCAF\x82.ZIP     A cafe archive\r\n")) << util;

  // Sighting 2: hostile names stay out of the catalogue and the OK list but
  // are listed, control bytes as blanks.
  const std::string odd = written.at("ODD/FILES.BBS");
  EXPECT_TRUE(contains(odd, "\r\nGOOD.ZIP     A good name\r\n")) << odd;
  for (const char* part : {"USERS", "SP ACE", "BACK", "CO:LON", "COMMENT", "ESC", "LF.ZIP", "SNOW"})
    EXPECT_FALSE(contains(odd, part)) << part;
  const std::string ok = list("OKLIST");
  EXPECT_TRUE(contains(ok, "@GOOD.ZIP C:\\FILES\\ODD\\GOOD.ZIP\r\n")) << ok;
  EXPECT_TRUE(
      contains(ok, "@AVERYLONGDOCUMENTNAME.PDF C:\\FILES\\UTIL\\AVERYLONGDOCUMENTNAME.PDF\r\n"));
  EXPECT_FALSE(contains(ok, "USERS"));
  EXPECT_FALSE(contains(ok, "SP ACE"));
  const std::string all = list("ALLFILES");
  EXPECT_TRUE(contains(all, "\r\nZ.ZIP @USERS    1K ")) << all;
  EXPECT_TRUE(contains(all, "\r\nESC [2J.ZIP  ")) << all;
  EXPECT_TRUE(contains(all, "\r\nSNOW?.TXT    ")) << all;
  // A long name takes its own line; the entry goes on below the name column.
  EXPECT_TRUE(contains(all, "\r\nAVERYLONGDOCUMENTNAME.PDF\r\n" + std::string(12, ' ') + "    3K "))
      << all;

  // The second run reads the rewritten catalogues back: every description is
  // found again, nothing is offline, and the catalogues come out the same.
  run();
  const auto again = outputs();
  EXPECT_EQ(again.at("UTIL/FILES.BBS"), util);
  EXPECT_EQ(again.at("ODD/FILES.BBS"), odd);
  EXPECT_EQ(slurp(c("FILES/UTIL/FILES.BAK")), util);
  for (const auto& [name, bytes] : again) EXPECT_FALSE(contains(bytes, "OFFLINE")) << name;
  EXPECT_TRUE(contains(list("ALLFILES"), "my long doc"));
  EXPECT_TRUE(contains(list("ALLFILES"), "A cafe archive"));
}

}  // namespace
}  // namespace kv
