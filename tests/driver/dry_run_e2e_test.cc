// --dry-run: a whole run that writes nothing. Over the sample BBS the tree
// and the lists folder stay exactly as they were (names, contents, sizes,
// times, modes), the report names every output with the size the real run
// then writes, and the exit code is the real run's. Over a BBS whose
// FILES.BBS files are rewritten in place, the report says which would
// change and, with /V, which lines they would lose.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "model/records.h"
#include "support/area_dat_builder.h"
#include "support/process_runner.h"
#include "support/temp_tree.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::slurp;
using test::spit;

const char kEpoch[] = "1765000000";

// Everything about every entry below `root`: type, mode, size, time and
// content.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    struct stat st {};
    ::lstat(e.path().c_str(), &st);
    std::ostringstream s;
    s << st.st_mode << ' ' << st.st_size << ' ' << st.st_mtim.tv_sec << '.' << st.st_mtim.tv_nsec
      << ' ' << st.st_ino;
    if (S_ISREG(st.st_mode)) s << ' ' << slurp(e.path());
    out[e.path().string()] = s.str();
  }
  return out;
}

class DryRunE2e : public ::testing::Test {
 protected:
  DryRunE2e() {}

  test::ProcessResult korventa(const std::vector<std::string>& args) {
    test::ProcessRun p;
    p.argv = {KV_BINARY_DIR "/bin/korventa"};
    p.argv.insert(p.argv.end(), args.begin(), args.end());
    p.env = {{"OS2_DRIVE_C", (root_ / "bbs").string()}, {"SOURCE_DATE_EPOCH", kEpoch}};
    p.cwd = (root_ / "lists").string();
    return test::runProcess(p);
  }

  // The host file an output name of the report stands for.
  fs::path hostFile(const std::string& os2) const {
    if (os2.rfind("C:\\", 0) != 0) return root_ / "lists" / os2;
    std::string rel = os2.substr(3);
    for (char& c : rel)
      if (c == '\\') c = '/';
    return root_ / "bbs" / rel;
  }

  test::TempDir tmp_{"kv-dry"};
  const fs::path& root_ = tmp_.path();
};

TEST_F(DryRunE2e, SampleBbsStaysUntouchedAndTheReportMatchesTheRealRun) {
  test::ProcessRun mk;
  mk.argv = {KV_BINARY_DIR "/bin/mkbbs", "sample", (root_ / "bbs").string()};
  ASSERT_EQ(test::runProcess(mk).exitCode, 0);
  fs::copy_file(KV_TEST_DATA_DIR "/../../data/sample/KORVENTA.CFG", root_ / "bbs/MAX/KORVENTA.CFG");
  fs::create_directories(root_ / "lists");
  for (const char* f : {"KORVENTA.HDR", "KORVENTA.TRL"})
    fs::copy_file(root_ / "bbs/MAX/MISC" / f, root_ / "lists" / f);

  const auto before = snapshot(root_);
  test::ProcessResult dry = korventa({"@C:\\MAX\\KORVENTA.CFG", "--dry-run", "/V"});
  EXPECT_EQ(snapshot(root_), before);
  EXPECT_EQ(dry.err, "");

  std::map<std::string, unsigned long> reported;
  const std::regex line(R"(Would write (.+): (\d+) bytes(, .*)?)");
  std::istringstream out(dry.out);
  for (std::string l; std::getline(out, l);) {
    std::smatch m;
    if (std::regex_match(l, m, line)) reported[m[1]] = std::stoul(m[2]);
  }
  EXPECT_GE(reported.size(), 12u) << dry.out;
  EXPECT_EQ(reported.count("KORVENTA.A~N"), 1u) << dry.out;

  test::ProcessResult real = korventa({"@C:\\MAX\\KORVENTA.CFG", "/V"});
  EXPECT_EQ(real.exitCode, dry.exitCode) << real.describe();
  for (const auto& [name, size] : reported) {
    ASSERT_TRUE(fs::exists(hostFile(name))) << name;
    EXPECT_EQ(fs::file_size(hostFile(name)), size) << name;
  }
}

TEST_F(DryRunE2e, ReportsWhichCataloguesChangeAndTheLinesTheyLose) {
  spit(root_ / "bbs/MAX/AREA.DAT",
       test::AreaDatBuilder()
           .addArea("UTIL", "C:\\FILES\\UTIL", kPrivNormal, 0, "", "Utilities")
           .addArea("GAMES", "C:\\FILES\\GAMES", kPrivNormal, 0, "", "Games")
           .bytes());
  spit(root_ / "bbs/FILES/UTIL/A.ZIP", std::string(1500, 'a'));
  spit(root_ / "bbs/FILES/UTIL/FILES.BBS", "A.ZIP  First archive\r\nA.ZIP  Described twice\r\n");
  spit(root_ / "bbs/FILES/GAMES/G.ZIP", std::string(700, 'g'));
  spit(root_ / "bbs/FILES/GAMES/FILES.BBS", "G.ZIP  A game\r\n");
  spit(root_ / "bbs/KORVENTA.CFG", "AreaDat C:\\MAX\\AREA.DAT\r\nFilFilePath Normal/*\r\n");
  fs::create_directories(root_ / "lists");

  // First a real run, so GAMES is already in the rewritten form.
  ASSERT_EQ(korventa({"/Q", "@C:\\KORVENTA.CFG"}).exitCode, 0);
  spit(root_ / "bbs/FILES/UTIL/FILES.BBS", "A.ZIP  First archive\r\nA.ZIP  Described twice\r\n");
  const auto before = snapshot(root_);
  test::ProcessResult dry = korventa({"/Q", "@C:\\KORVENTA.CFG", "--dry-run", "/V"});
  EXPECT_EQ(snapshot(root_), before);
  EXPECT_EQ(dry.exitCode, 0) << dry.describe();
  EXPECT_NE(dry.out.find("Would write C:\\FILES\\GAMES\\FILES.BBS: "), std::string::npos)
      << dry.out;
  EXPECT_NE(dry.out.find(" bytes, unchanged\n"), std::string::npos) << dry.out;
  EXPECT_NE(dry.out.find(" lines added, 2 dropped\n  dropped: A.ZIP  First archive\n"
                         "  dropped: A.ZIP  Described twice\n"),
            std::string::npos)
      << dry.out;

  // A refusal is reported and gives the real run's exit code.
  spit(root_ / "bbs/FILES/UTIL/files.bbs", "B.ZIP  Twin\r\n");
  const auto twins = snapshot(root_);
  dry = korventa({"/Q", "@C:\\KORVENTA.CFG", "--dry-run"});
  EXPECT_EQ(snapshot(root_), twins);
  EXPECT_EQ(dry.exitCode, 7) << dry.describe();
  EXPECT_NE(dry.err.find("more than one spelling"), std::string::npos) << dry.err;
}

}  // namespace
}  // namespace kv
