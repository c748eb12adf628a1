// The real program stopped at every step of its file replacements: killed
// dead (SIGKILL, as by a cron timeout or the OOM killer) or ended by SIGINT,
// SIGTERM or SIGHUP. After each stop every description file, its backup
// and the list hold their old or their new bytes, whole; the next ordinary
// run ends with every description present and removes what the stopped
// run left behind.
//
// korventa_steps is the program with a hook in its host layer that raises
// the signal before the N-th step that changes a file (create, write,
// fsync, close, link, rename, unlink, directory fsync).
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/process_runner.h"
#include "support/temp_tree.h"
#include "support/two_area_bbs.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::slurp;
using test::spit;

const char kEpoch[] = "1718452800";
const char kUtilBbs[] = "A.ZIP  First archive\r\nB.ZIP  Second archive\r\n";
const char kGamesBbs[] = "G.ZIP  A game\r\n; kept comment\r\n";
const char kOlderBackup[] = "older backup\r\n";
const char kPreviousList[] = "the previous list\r\n";
// Left by an earlier run that was stopped: the next run removes it.
const char kStray[] = "FILES/UTIL/.FILES.BBS.~kv999.1";

class CrashE2e : public ::testing::Test {
 protected:
  CrashE2e() {
    const fs::path t = root_ / "template";
    test::layOutTwoAreaBbs(t / "c", kUtilBbs, kGamesBbs);
    spit(t / "c/FILES/UTIL/FILES.BAK", kOlderBackup);
    spit(t / "c" / kStray, "cut sho");
    spit(t / "c/KORVENTA.CFG",
         "AreaDat C:\\MAX\\AREA.DAT\r\nAllFileList Normal/* ALLFILES\r\nFilFilePath Normal/*\r\n");
    spit(t / "run/ALLFILES.A~N", kPreviousList);
  }

  fs::path w(const std::string& rel) const { return root_ / "work" / rel; }

  // A fresh copy of the template tree to run over.
  void freshTree() {
    fs::remove_all(root_ / "work");
    fs::copy(root_ / "template", root_ / "work", fs::copy_options::recursive);
  }

  test::ProcessResult run(const std::string& program,
                          std::map<std::string, std::string> extra = {}) {
    test::ProcessRun p;
    p.argv = {std::string(KV_BINARY_DIR "/bin/") + program, "/Q", "@C:\\KORVENTA.CFG"};
    p.env = {{"OS2_DRIVE_C", w("c").string()}, {"SOURCE_DATE_EPOCH", kEpoch}};
    p.env.insert(extra.begin(), extra.end());
    p.cwd = w("run").string();
    p.timeoutSeconds = 20;
    return test::runProcess(p);
  }

  // Names of ours (".~kv") anywhere in the tree but the template's stray.
  std::vector<std::string> temporaries() const {
    std::vector<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(root_ / "work")) {
      const std::string name = e.path().filename().string();
      if (name.find(".~kv") != std::string::npos && e.path() != w("c") / kStray)
        found.push_back(e.path().string());
    }
    return found;
  }

  // The new files an undisturbed run writes.
  struct Outputs {
    std::string util, games, list;
  };
  Outputs reference() {
    freshTree();
    test::ProcessResult r = run("korventa");
    EXPECT_EQ(r.exitCode, 0) << r.describe();
    Outputs o{slurp(w("c/FILES/UTIL/FILES.BBS")), slurp(w("c/FILES/GAMES/FILES.BBS")),
              slurp(w("run/ALLFILES.A~N"))};
    EXPECT_NE(o.util.find("A.ZIP        First archive"), std::string::npos);
    EXPECT_FALSE(fs::exists(w("c") / kStray));
    return o;
  }

  // Every file holds its old or its new bytes, whole.
  void expectOldOrNew(const Outputs& ref) {
    const std::string util = slurp(w("c/FILES/UTIL/FILES.BBS"));
    const std::string games = slurp(w("c/FILES/GAMES/FILES.BBS"));
    const std::string list = slurp(w("run/ALLFILES.A~N"));
    EXPECT_TRUE(util == kUtilBbs || util == ref.util) << util;
    EXPECT_TRUE(games == kGamesBbs || games == ref.games) << games;
    EXPECT_TRUE(list == kPreviousList || list == ref.list) << list;
    const std::string utilBak = slurp(w("c/FILES/UTIL/FILES.BAK"));
    EXPECT_TRUE(utilBak == kOlderBackup || utilBak == kUtilBbs) << utilBak;
    if (fs::exists(w("c/FILES/GAMES/FILES.BAK"))) {
      EXPECT_EQ(slurp(w("c/FILES/GAMES/FILES.BAK")), kGamesBbs);
    }
    // A description file replaced means its old bytes are in the backup.
    if (util != kUtilBbs) {
      EXPECT_EQ(utilBak, kUtilBbs);
    }
    if (games != kGamesBbs) {
      EXPECT_EQ(slurp(w("c/FILES/GAMES/FILES.BAK")), kGamesBbs);
    }
  }

  // The step a stopped run stopped at, from its step log ("N step path").
  std::string stepAt(long n) {
    std::ifstream in(root_ / "steps.log");
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream s(line);
      long k = 0;
      std::string step;
      s >> k >> step;
      if (k == n) return step;
    }
    return "";
  }

  test::TempDir tmp_{"kv-crash"};
  const fs::path& root_ = tmp_.path();
};

TEST_F(CrashE2e, KilledAtAnyStepLosesNothingAndTheNextRunTidiesUp) {
  const Outputs ref = reference();
  std::set<std::string> killedAt;
  long n = 1;
  for (;; ++n) {
    ASSERT_LT(n, 500) << "the run never got to its end";
    SCOPED_TRACE("killed before step " + std::to_string(n));
    freshTree();
    fs::remove(root_ / "steps.log");
    test::ProcessResult r = run(
        "korventa_steps",
        {{"KV_STOP_AT_STEP", std::to_string(n)}, {"KV_STEP_LOG", (root_ / "steps.log").string()}});
    if (r.exitCode == 0) break;  // the run ended before step n
    ASSERT_EQ(r.exitCode, -SIGKILL) << r.describe();
    killedAt.insert(stepAt(n));
    expectOldOrNew(ref);

    test::ProcessResult next = run("korventa");
    EXPECT_EQ(next.exitCode, 0) << next.describe();
    EXPECT_EQ(next.err, "");
    EXPECT_EQ(slurp(w("c/FILES/UTIL/FILES.BBS")), ref.util);
    EXPECT_EQ(slurp(w("c/FILES/GAMES/FILES.BBS")), ref.games);
    EXPECT_EQ(slurp(w("run/ALLFILES.A~N")), ref.list);
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(w("c") / kStray));
  }
  // Every kind of step was hit by a kill.
  EXPECT_EQ(killedAt, (std::set<std::string>{"close", "create", "fsync", "link", "rename", "unlink",
                                             "write"}));
  EXPECT_GT(n, 20);
}

// SIGINT, SIGTERM and SIGHUP at any step: the run ends with 128 + the
// signal's number, its temporary files are gone, nothing is cut.
TEST_F(CrashE2e, SignalsRemoveTheTemporaryFiles) {
  const Outputs ref = reference();
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    for (long n = 1;; ++n) {
      ASSERT_LT(n, 500) << "the run never got to its end";
      SCOPED_TRACE("signal " + std::to_string(sig) + " before step " + std::to_string(n));
      freshTree();
      test::ProcessResult r = run("korventa_steps", {{"KV_STOP_AT_STEP", std::to_string(n)},
                                                     {"KV_STOP_SIGNAL", std::to_string(sig)}});
      if (r.exitCode == 0) break;
      ASSERT_EQ(r.exitCode, 128 + sig) << r.describe();
      expectOldOrNew(ref);
      EXPECT_EQ(temporaries(), std::vector<std::string>{});
    }
  }
}

}  // namespace
}  // namespace kv
