// The built quendril program, as a cron job or a shell sees it: its exit
// codes, what it writes to standard output and standard error, and that set
// mode leaves symbolic links and the files behind them alone.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dosattrib.h"
#include "support/process_runner.h"
#include "support/temp_tree.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

class QuendrilE2e : public ::testing::Test {
 protected:
  QuendrilE2e() {
    fs::create_directories(root_ / "files");
    fs::create_directories(root_ / "elsewhere");
  }

  fs::path file(const std::string& rel) {
    const fs::path p = root_ / rel;
    std::ofstream(p) << "data\n";
    return p;
  }

  // Runs quendril in <root>/files.
  test::ProcessResult run(const std::vector<std::string>& args) {
    test::ProcessRun p;
    p.argv = {KV_BINARY_DIR "/bin/quendril"};
    p.argv.insert(p.argv.end(), args.begin(), args.end());
    p.env = {{"OS2_COUNTRY", "MDY/:12"}};
    p.cwd = (root_ / "files").string();
    test::ProcessResult r = test::runProcess(p);
    EXPECT_FALSE(r.crashed()) << r.describe();
    return r;
  }

  static bool hasAttribute(const fs::path& p) {
    char buf[256];
    return ::getxattr(p.c_str(), platform::kDosAttribName, buf, sizeof buf) >= 0;
  }

  test::TempDir tmp_{"quendril-e2e"};
  const fs::path& root_ = tmp_.path();
};

TEST_F(QuendrilE2e, NothingMatchingEndsWith2) {
  file("files/A.ZIP");
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  const Case cases[] = {
      {{"/H"}, "No file matches /H\n"},  // the first argument is always the file specification
      {{"*.ARJ", "/s"}, "No file matches *.ARJ\n"},
      {{"A.ZIP", "nothing/*.zip", "/q"}, "No file matches nothing/*.zip\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.args[0]);
    test::ProcessResult r = run(k.args);
    EXPECT_EQ(r.exitCode, 2) << r.describe();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, k.err);
  }
  test::ProcessResult r = run({"*.zip"});
  EXPECT_EQ(r.exitCode, 0) << r.describe();
  EXPECT_EQ(r.out.substr(0, 17), "A.ZIP          C:");
}

TEST_F(QuendrilE2e, LongNamesStandWholeWithTheDatesBelow) {
  file("files/A_RATHER_LONG_NAME.ZIP");
  file("files/SHORT.ZIP");
  test::ProcessResult r = run({"*.zip"});
  EXPECT_EQ(r.exitCode, 0) << r.describe();
  const size_t second = r.out.find('\n') + 1;
  EXPECT_EQ(r.out.substr(0, second), "A_RATHER_LONG_NAME.ZIP\n");
  EXPECT_EQ(r.out.substr(second, 17), std::string(13, ' ') + "  C:");
  EXPECT_NE(r.out.find("\nSHORT.ZIP      C:"), std::string::npos) << r.out;
}

// A link planted in the directory, to a file outside it and to one inside:
// neither link nor target is changed, each link gets its note, the plain
// file is changed, and the run ends with 7.
TEST_F(QuendrilE2e, SetModeLeavesSymbolicLinksAlone) {
  const fs::path outside = file("elsewhere/SECRET.DAT");
  const fs::path inside = file("files/PLAIN.ZIP");
  fs::create_symlink(outside, root_ / "files/OUT.ZIP");
  fs::create_symlink("PLAIN.ZIP", root_ / "files/IN.ZIP");

  test::ProcessResult shown = run({"*.zip"});
  EXPECT_EQ(shown.exitCode, 0) << shown.describe();
  EXPECT_EQ(shown.err, "");

  test::ProcessResult r = run({"*.zip", "/s"});
  EXPECT_EQ(r.exitCode, 7) << r.describe();
  EXPECT_EQ(r.err, "\tnot changed: symbolic link\n\tnot changed: symbolic link\n");
  // Display and set mode show the links' lines alike (their dates stay).
  EXPECT_EQ(r.out.substr(0, r.out.find("PLAIN.ZIP")),
            shown.out.substr(0, shown.out.find("PLAIN.ZIP")));
  EXPECT_FALSE(hasAttribute(outside));
  if (r.out.find("rc=282") == std::string::npos) {
    EXPECT_TRUE(hasAttribute(inside)) << r.describe();
  }

  // Without the links, the same run ends with 0.
  fs::remove(root_ / "files/OUT.ZIP");
  fs::remove(root_ / "files/IN.ZIP");
  r = run({"*.zip", "/s"});
  if (r.out.find("rc=282") != std::string::npos) GTEST_SKIP() << "no extended attributes here";
  EXPECT_EQ(r.exitCode, 0) << r.describe();
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(hasAttribute(outside));
}

// A file another process holds locked keeps its dates; the others are
// changed and the run ends with 7 once it has walked them all.
TEST_F(QuendrilE2e, FailedChangeEndsWith7AfterTheWalk) {
  const fs::path busy = file("files/BUSY.ZIP");
  file("files/FREE.ZIP");
  const int fd = ::open(busy.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  test::ProcessResult r = run({"*.ZIP", "/s", "/q"});
  ::close(fd);
  EXPECT_EQ(r.exitCode, 7) << r.describe();
  EXPECT_EQ(r.out.substr(0, r.out.find("BUSY.ZIP       C:")),
            "DosOpen for BUSY.ZIP failed: rc=32\nDosSetFileInfo for BUSY.ZIP failed: rc=32\n");
  EXPECT_NE(r.out.find("\nFREE.ZIP       C:"), std::string::npos) << r.out;
  EXPECT_FALSE(hasAttribute(busy));
}

}  // namespace
}  // namespace kv
