// The real program against bad input and failing systems: unreadable
// directories and description files, an output directory that refuses
// writes, a full disk, damaged area files, a garbage configuration and
// description files with huge lines and binary bytes, a Ctrl-Z inside a
// description file, and runs that overlap. Each run must end with
// a clear message and a documented exit code, never a crash or a hang, and
// no existing FILES.BBS may be lost (with a FIL list the old file may only
// move to its backup name).
//
// Runs that need a file to be unreadable run as an unprivileged user when
// the tests run as root, since root reads through any permission bits.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/process_runner.h"
#include "support/temp_tree.h"
#include "support/two_area_bbs.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::slurp;
using test::spit;

constexpr uid_t kNobody = 65534;
const char kEpoch[] = "1718452800";  // 2024-06-15 12:00:00 UTC

const char kNoArea[] =
    "Not a single list-area falls withing report criteria, or\n"
    "no download paths found at all, KORVENTA terminated\n";
const char kUnsupported[] =
    "Sorry, C:\\MAX\\AREA.DAT-file has unsupported AREA.DAT format!\n"
    "KORVENTA 5.9q works only for MAXIMUS CBCS version 2.00 and up!\n";

const char kUtilBbs[] = "A.ZIP  First archive\r\nB.ZIP  Second archive\r\n";
const char kGamesBbs[] = "G.ZIP  A game\r\n; kept comment\r\n";

// A BBS laid out in a fresh temporary directory: drive C: is <root>/c, the
// program runs in <root>/run, where the lists go.
//   C:\MAX\AREA.DAT     areas UTIL and GAMES (privilege Normal)
//   C:\FILES\UTIL\      A.ZIP, B.ZIP and FILES.BBS
//   C:\FILES\GAMES\     G.ZIP and FILES.BBS
//   C:\KORVENTA.CFG     AreaDat, an ALL list, and the lines given
class BadInputE2e : public ::testing::Test {
 protected:
  BadInputE2e() {
    fs::create_directories(root_ / "run");
    test::layOutTwoAreaBbs(root_ / "c", kUtilBbs, kGamesBbs);
    config("");
  }

  ~BadInputE2e() override {
    if (mounted_) ::umount2(root_.c_str(), MNT_DETACH);
    std::error_code ec;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::end(it);
         it.increment(ec))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    // tmp_ removes the tree once every part of it is writable again.
  }

  fs::path c(const std::string& rel) const { return root_ / "c" / rel; }
  fs::path runDir() const { return root_ / "run"; }
  fs::path rootDir() const { return root_; }

  // The configuration: the area file, an ALL list, then `extra`.
  void config(const std::string& extra) {
    spit(c("KORVENTA.CFG"),
         "AreaDat C:\\MAX\\AREA.DAT\r\nAllFileList Normal/* ALLFILES\r\n" + extra);
  }

  // The description files as they are now (host path -> bytes).
  std::map<fs::path, std::string> catalogues() const {
    std::map<fs::path, std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(root_ / "c"))
      if (e.is_regular_file() && e.path().filename() == "FILES.BBS")
        found[e.path()] = slurp(e.path());
    return found;
  }

  // Every catalogue of `before` still holds its bytes, under its own name or
  // (with `backupAllowed`) as FILES.BAK beside it; no temporary file is left.
  void expectNoCatalogueLost(const std::map<fs::path, std::string>& before, bool backupAllowed) {
    for (const auto& [path, bytes] : before) {
      const fs::path bak = fs::path(path).replace_extension(".BAK");
      const bool kept = fs::is_regular_file(path) && slurp(path) == bytes;
      const bool backedUp = backupAllowed && fs::is_regular_file(bak) && slurp(bak) == bytes;
      EXPECT_TRUE(kept || backedUp) << path << " lost its descriptions";
      EXPECT_TRUE(fs::exists(path)) << path << " is gone";
    }
    for (const auto& e : fs::recursive_directory_iterator(root_))
      EXPECT_EQ(e.path().string().find(".~kv"), std::string::npos) << "left behind: " << e.path();
  }

  // Runs korventa with `args` in <root>/run. With `unprivileged`, a root
  // caller hands the tree to an ordinary user and runs the program as that
  // user, so permission bits take effect.
  test::ProcessResult run(std::vector<std::string> args, bool unprivileged = false) {
    test::ProcessRun p = korventa(args);
    if (unprivileged && ::geteuid() == 0) {
      handTreeTo(kNobody);
      p.uid = kNobody;
      p.gid = kNobody;
    }
    test::ProcessResult r = runProcess(p);
    EXPECT_FALSE(r.crashed()) << r.describe();
    EXPECT_FALSE(r.timedOut) << r.describe();
    return r;
  }

  // How run() starts korventa with `args`, before any change of user.
  test::ProcessRun korventa(const std::vector<std::string>& args) const {
    test::ProcessRun p;
    p.argv = {KV_BINARY_DIR "/bin/korventa"};
    p.argv.insert(p.argv.end(), args.begin(), args.end());
    p.env = {{"OS2_DRIVE_C", (root_ / "c").string()}, {"SOURCE_DATE_EPOCH", kEpoch}};
    p.cwd = runDir().string();
    p.timeoutSeconds = 20;
    return p;
  }

  // Every file and directory under the tree with its bytes and its time of
  // last change, to show that a run touched nothing.
  std::map<fs::path, std::pair<std::string, fs::file_time_type>> everything() const {
    std::map<fs::path, std::pair<std::string, fs::file_time_type>> found;
    for (const auto& e : fs::recursive_directory_iterator(root_))
      found[e.path()] = {e.is_regular_file() ? slurp(e.path()) : "", fs::last_write_time(e.path())};
    return found;
  }

  // True when permission bits stop this process's children (not root, or
  // root able to start the program as another user).
  bool permissionsBite() {
    if (::geteuid() != 0) return true;
    test::ProcessRun p;
    p.argv = {KV_BINARY_DIR "/bin/korventa", "--version"};
    p.uid = kNobody;
    p.gid = kNobody;
    return !runProcess(p).startFailed && ::chown(root_.c_str(), kNobody, kNobody) == 0;
  }

  // Mounts a tmpfs of `kb` kilobytes over the whole tree (root only), with
  // the tree copied into it.
  bool mountTinyDisk(int kb) {
    const fs::path saved = root_.string() + ".saved";
    fs::rename(root_, saved);
    fs::create_directory(root_);
    const std::string opts = "size=" + std::to_string(kb) + "k";
    if (::mount("tmpfs", root_.c_str(), "tmpfs", 0, opts.c_str()) != 0) {
      fs::remove(root_);
      fs::rename(saved, root_);
      return false;
    }
    mounted_ = true;
    fs::copy(saved, root_, fs::copy_options::recursive);
    fs::remove_all(saved);
    return true;
  }

  void fillDisk() {
    std::ofstream filler(root_ / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    for (int i = 0; i < 100000 && filler.write(block.data(), block.size()); ++i) {
    }
  }

 private:
  void handTreeTo(uid_t uid) {
    EXPECT_EQ(::chown(root_.c_str(), uid, uid), 0);
    for (const auto& e : fs::recursive_directory_iterator(root_))
      EXPECT_EQ(::lchown(e.path().c_str(), uid, uid), 0) << e.path();
  }

  test::TempDir tmp_{"kv-e2e"};
  const fs::path& root_ = tmp_.path();
  bool mounted_ = false;
};

// ------------------------------------------------------------- sanity

TEST_F(BadInputE2e, CleanTreeWritesTheListAndRewritesEveryCatalogue) {
  config("FilFilePath Normal/*\r\n");
  const auto before = catalogues();
  test::ProcessResult r = run({"/Q", "@C:\\KORVENTA.CFG"});
  EXPECT_EQ(r.exitCode, 0) << r.describe();
  EXPECT_EQ(r.out, "\n");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fs::is_regular_file(runDir() / "ALLFILES.A~N"));
  EXPECT_EQ(slurp(c("FILES/UTIL/FILES.BAK")), kUtilBbs);
  EXPECT_NE(slurp(c("FILES/UTIL/FILES.BBS")).find("A.ZIP        First archive\r\n"),
            std::string::npos);
  expectNoCatalogueLost(before, true);
}

// ------------------------------------------------------------- unreadable input

// A download directory that cannot be searched yields no files, silently;
// its description file cannot be opened either, which is reported, and the
// FIL rewrite leaves that file alone.
TEST_F(BadInputE2e, UnreadableDownloadDirectory) {
  if (!permissionsBite()) GTEST_SKIP() << "running as root without a way to drop privileges";
  config("FilFilePath Normal/*\r\n");
  const auto before = catalogues();
  fs::permissions(c("FILES/GAMES"), fs::perms::none);
  test::ProcessResult r = run({"/Q", "@C:\\KORVENTA.CFG"}, true);
  fs::permissions(c("FILES/GAMES"), fs::perms::owner_all);
  EXPECT_EQ(r.exitCode, 7) << r.describe();
  EXPECT_EQ(
      r.err,
      "\tCould not open inputfile: C:\\FILES\\GAMES\\FILES.BBS, rc=5\n"
      "\tDescription file not rewritten, it could not be read: C:\\FILES\\GAMES\\FILES.BBS\n");
  EXPECT_EQ(slurp(runDir() / "ALLFILES.A~N").find("G.ZIP"), std::string::npos);
  expectNoCatalogueLost(before, true);
  EXPECT_EQ(slurp(c("FILES/GAMES/FILES.BBS")), kGamesBbs);
}

// A download path that names a file rather than a directory (no privileges
// needed to build this one).
TEST_F(BadInputE2e, DownloadPathThatIsAFile) {
  config("FilFilePath Normal/*\r\n");
  fs::remove_all(c("FILES/GAMES"));
  spit(c("FILES/GAMES"), "not a directory");
  const auto before = catalogues();
  test::ProcessResult r = run({"/Q", "@C:\\KORVENTA.CFG"});
  EXPECT_EQ(r.exitCode, 7) << r.describe();
  EXPECT_EQ(r.err,
            "\tCould not open inputfile: C:\\FILES\\GAMES\\FILES.BBS, rc=3\n"
            "\tCould not open outputfile: C:\\FILES\\GAMES\\FILES.BBS, rc=3\n");
  EXPECT_EQ(slurp(c("FILES/GAMES")), "not a directory");
  expectNoCatalogueLost(before, true);
}

// A description file that cannot be read leaves the area's files
// undescribed. It is the only copy of those descriptions, so the FIL rewrite
// must not replace it by a file without them: not in this run, and not in
// the next, whose backup step would remove the good backup.
TEST_F(BadInputE2e, UnreadableFilesBbsIsReportedAndNeverReplaced) {
  if (!permissionsBite()) GTEST_SKIP() << "running as root without a way to drop privileges";
  config("FilFilePath Hidden/*\r\n");
  fs::permissions(c("FILES/UTIL/FILES.BBS"), fs::perms::none);
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE("run " + std::to_string(pass));
    test::ProcessResult r = run({"/Q", "@C:\\KORVENTA.CFG"}, true);
    EXPECT_EQ(r.exitCode, 7) << r.describe();
    EXPECT_EQ(
        r.err,
        "\tCould not open inputfile: C:\\FILES\\UTIL\\FILES.BBS, rc=5\n"
        "\tDescription file not rewritten, it could not be read: C:\\FILES\\UTIL\\FILES.BBS\n");
    // The other area is rewritten as usual.
    if (pass == 1) {
      EXPECT_EQ(slurp(c("FILES/GAMES/FILES.BAK")), kGamesBbs);
    }
  }
  fs::permissions(c("FILES/UTIL/FILES.BBS"), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(slurp(c("FILES/UTIL/FILES.BBS")), kUtilBbs);
  EXPECT_FALSE(fs::exists(c("FILES/UTIL/FILES.BAK")));
}

// A FILES.BBS that is a directory cannot be read by anyone (root included):
// reported, and left where it is rather than moved to the backup name.
TEST_F(BadInputE2e, FilesBbsThatIsADirectoryIsLeftAlone) {
  config("FilFilePath Normal/*\r\n");
  fs::remove(c("FILES/UTIL/FILES.BBS"));
  spit(c("FILES/UTIL/FILES.BBS/KEEP.TXT"), "inside");
  test::ProcessResult r = run({"/Q", "@C:\\KORVENTA.CFG"});
  EXPECT_EQ(r.exitCode, 7) << r.describe();
  EXPECT_EQ(r.err,
            "\tCould not open inputfile: C:\\FILES\\UTIL\\FILES.BBS, rc=5\n"
            "\tDescription file not rewritten, it could not be read: C:\\FILES\\UTIL\\FILES.BBS\n");
  EXPECT_EQ(slurp(c("FILES/UTIL/FILES.BBS/KEEP.TXT")), "inside");
  EXPECT_FALSE(fs::exists(c("FILES/UTIL/FILES.BAK")));
  EXPECT_EQ(slurp(c("FILES/GAMES/FILES.BAK")), kGamesBbs);
}

// ------------------------------------------------------------- refused writes

TEST_F(BadInputE2e, OutputDirectoryThatRefusesWrites) {
  if (!permissionsBite()) GTEST_SKIP() << "running as root without a way to drop privileges";
  config("FilFilePath Normal/*\r\n");
  const auto before = catalogues();
  fs::permissions(runDir(), fs::perms::owner_read | fs::perms::owner_exec);
  test::ProcessResult r = run({"/Q", "@C:\\KORVENTA.CFG"}, true);
  EXPECT_EQ(r.exitCode, 7) << r.describe();
  EXPECT_EQ(r.err, "\tCould not open outputfile: ALLFILES.A~N, rc=0\n");
  EXPECT_TRUE(fs::is_empty(runDir()));
  // The rewrite goes to the download directories and still happens.
  expectNoCatalogueLost(before, true);
  EXPECT_EQ(slurp(c("FILES/UTIL/FILES.BAK")), kUtilBbs);
}

// Symbolic links planted at a list's name and at the old temporary name of
// a description file (uploads land in that directory) are never written
// through: the list's link is replaced by the list, with a line saying so,
// and the file a link points to keeps its bytes.
TEST_F(BadInputE2e, PlantedLinksAreReplacedNotFollowed) {
  config("FilFilePath Normal/*\r\n");
  spit(rootDir() / "victim", "precious");
  fs::create_symlink(rootDir() / "victim", runDir() / "ALLFILES.A~N");
  fs::create_symlink(rootDir() / "victim", c("FILES/UTIL/FILES.BBS.$$$"));
  fs::create_symlink("/dev/full", c("FILES/GAMES/.FILES.BBS.~kv1.1"));
  test::ProcessResult r = run({"/Q", "@C:\\KORVENTA.CFG"});
  EXPECT_EQ(r.exitCode, 0) << r.describe();
  EXPECT_EQ(r.err, "\tReplacing the symbolic link ALLFILES.A~N, not the file it points to\n");
  EXPECT_EQ(slurp(rootDir() / "victim"), "precious");
  EXPECT_FALSE(fs::is_symlink(runDir() / "ALLFILES.A~N"));
  EXPECT_NE(slurp(runDir() / "ALLFILES.A~N").find("A.ZIP"), std::string::npos);
  EXPECT_EQ(slurp(c("FILES/UTIL/FILES.BAK")), kUtilBbs);
  EXPECT_TRUE(fs::is_symlink(c("FILES/UTIL/FILES.BBS.$$$")));
  // A name of ours found holding a link is an old leftover: removed.
  EXPECT_FALSE(fs::is_symlink(c("FILES/GAMES/.FILES.BBS.~kv1.1")));
  EXPECT_EQ(slurp(c("FILES/GAMES/FILES.BAK")), kGamesBbs);
}

// A symbolic link at a description file's name (a sysop's shared catalogue)
// is replaced by the new file; its backup is the link itself.
TEST_F(BadInputE2e, CatalogueLinkIsReplacedByTheNewFile) {
  config("FilFilePath Normal/*\r\n");
  spit(rootDir() / "shared.bbs", kUtilBbs);
  fs::remove(c("FILES/UTIL/FILES.BBS"));
  fs::create_symlink(rootDir() / "shared.bbs", c("FILES/UTIL/FILES.BBS"));
  test::ProcessResult r = run({"/Q", "@C:\\KORVENTA.CFG"});
  EXPECT_EQ(r.exitCode, 0) << r.describe();
  EXPECT_EQ(
      r.err,
      "\tReplacing the symbolic link C:\\FILES\\UTIL\\FILES.BBS, not the file it points to\n");
  EXPECT_EQ(slurp(rootDir() / "shared.bbs"), kUtilBbs);
  EXPECT_FALSE(fs::is_symlink(c("FILES/UTIL/FILES.BBS")));
  EXPECT_NE(slurp(c("FILES/UTIL/FILES.BBS")).find("A.ZIP        First archive"), std::string::npos);
  EXPECT_EQ(slurp(c("FILES/UTIL/FILES.BAK")), kUtilBbs);
}

// Run as root over a tree owned by the BBS's user: the new description
// file and the new list keep the owner, group and mode of the files they
// replace, so the BBS can still append to its catalogue.
TEST_F(BadInputE2e, RewriteKeepsOwnerGroupAndModeOfTheOldFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving files another owner needs root";
  config("FilFilePath Normal/*\r\n");
  const uid_t bbsUser = 4321;
  const gid_t bbsGroup = 4322;
  spit(runDir() / "ALLFILES.A~N", "previous\r\n");
  ASSERT_EQ(::chown(c("FILES/UTIL/FILES.BBS").c_str(), bbsUser, bbsGroup), 0);
  ASSERT_EQ(::chmod(c("FILES/UTIL/FILES.BBS").c_str(), 0660), 0);
  ASSERT_EQ(::chown((runDir() / "ALLFILES.A~N").c_str(), bbsUser, bbsGroup), 0);
  ASSERT_EQ(::chmod((runDir() / "ALLFILES.A~N").c_str(), 0604), 0);
  test::ProcessResult r = run({"/Q", "@C:\\KORVENTA.CFG"});
  EXPECT_EQ(r.exitCode, 0) << r.describe();
  EXPECT_EQ(r.err, "");
  struct Want {
    fs::path path;
    mode_t mode;
  };
  for (const Want& want :
       {Want{c("FILES/UTIL/FILES.BBS"), 0660}, Want{runDir() / "ALLFILES.A~N", 0604}}) {
    struct stat st {};
    ASSERT_EQ(::stat(want.path.c_str(), &st), 0) << want.path;
    EXPECT_EQ(st.st_uid, bbsUser) << want.path;
    EXPECT_EQ(st.st_gid, bbsGroup) << want.path;
    EXPECT_EQ(st.st_mode & 07777, want.mode) << want.path;
  }
  EXPECT_NE(slurp(c("FILES/UTIL/FILES.BBS")).find("A.ZIP        First archive"), std::string::npos);
  // The backup is the old file itself, owner and all.
  struct stat bak {};
  ASSERT_EQ(::stat(c("FILES/UTIL/FILES.BAK").c_str(), &bak), 0);
  EXPECT_EQ(bak.st_uid, bbsUser);
  EXPECT_EQ(slurp(c("FILES/UTIL/FILES.BAK")), kUtilBbs);
}

// A real file system that is full: every list write and every new
// description file fails; the old description files are all kept.
TEST_F(BadInputE2e, DiskFullOnTinyTmpfs) {
  if (::geteuid() != 0 || !mountTinyDisk(256)) GTEST_SKIP() << "cannot mount a tmpfs here";
  config("FilFilePath Normal/*\r\n");
  const auto before = catalogues();
  spit(runDir() / "ALLFILES.A~N", "the previous list\r\n");
  fillDisk();
  test::ProcessResult r = run({"/Q", "@C:\\KORVENTA.CFG"});
  EXPECT_EQ(r.exitCode, 7) << r.describe();
  EXPECT_EQ(r.err,
            "\tCould not write outputfile: ALLFILES.A~N, rc=112\n"
            "\tCould not write outputfile: C:\\FILES\\GAMES\\FILES.BBS, rc=112\n"
            "\tCould not write outputfile: C:\\FILES\\UTIL\\FILES.BBS, rc=112\n");
  EXPECT_EQ(catalogues(), before);
  EXPECT_FALSE(fs::exists(c("FILES/UTIL/FILES.BAK")));
  EXPECT_EQ(slurp(runDir() / "ALLFILES.A~N"), "the previous list\r\n");
  expectNoCatalogueLost(before, false);
}

// ------------------------------------------------------------- damaged input

TEST_F(BadInputE2e, AreaFileCutShort) {
  const std::string full = slurp(c("MAX/AREA.DAT"));
  struct Case {
    size_t length;
    std::string err;
  };
  const Case cases[] = {{0, kUnsupported}, {3, kUnsupported}, {4, kUnsupported}, {1119, ""}};
  for (const Case& k : cases) {
    SCOPED_TRACE("AREA.DAT of " + std::to_string(k.length) + " bytes");
    spit(c("MAX/AREA.DAT"), full.substr(0, k.length));
    test::ProcessResult r = run({"/Q", "@C:\\KORVENTA.CFG"});
    EXPECT_EQ(r.exitCode, 8) << r.describe();
    EXPECT_EQ(r.out, kNoArea);
    EXPECT_EQ(r.err, k.err);
  }
}

TEST_F(BadInputE2e, AreaFileMissingOrADirectory) {
  fs::remove(c("MAX/AREA.DAT"));
  test::ProcessResult r = run({"/Q", "@C:\\KORVENTA.CFG"});
  EXPECT_EQ(r.exitCode, 2) << r.describe();
  EXPECT_EQ(r.err, "\tCould not open inputfile: C:\\MAX\\AREA.DAT, rc=2\n");
  fs::create_directory(c("MAX/AREA.DAT"));
  r = run({"/Q", "@C:\\KORVENTA.CFG"});
  EXPECT_EQ(r.exitCode, 5) << r.describe();
  EXPECT_EQ(r.err, "\tCould not open inputfile: C:\\MAX\\AREA.DAT, rc=5\n");
}

// An '@' argument naming nothing, a missing file, an unmapped drive or a
// 300-character name: the configuration is reported missing, the run goes on
// with the defaults and ends at the missing default area file (code 2).
TEST_F(BadInputE2e, ConfigurationArgumentNamingNothing) {
  const std::string longName(300, 'A');
  struct Case {
    std::string arg;
    std::string err;
  };
  const Case cases[] = {
      {"@", "\tCould not open inputfile: , rc=2\n"},
      {"@C:\\NOPE.CFG", "\tCould not open inputfile: C:\\NOPE.CFG, rc=2\n"},
      {"@D:\\KORVENTA.CFG",
       "Drive D: is not mapped; set OS2_DRIVE_D to its directory\n"
       "\tCould not open inputfile: D:\\KORVENTA.CFG, rc=2\n"},
      {"@C:\\FILES", "\tCould not open inputfile: C:\\FILES, rc=2\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.arg);
    test::ProcessResult r = run({"/Q", k.arg});
    EXPECT_EQ(r.exitCode, 2) << r.describe();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, k.err + "\tCould not open inputfile: AREA.DAT, rc=2\n");
  }
  test::ProcessResult r = run({"/Q", "@" + longName});
  EXPECT_EQ(r.exitCode, 2) << r.describe();
  EXPECT_NE(r.err.find("\tCould not open inputfile: AAAA"), std::string::npos) << r.err;
}

// Every keyword with no parameter, with 300 characters and with binary
// bytes: the missing parameters are reported, nothing crashes, and the run
// ends with a documented code without losing a catalogue.
TEST_F(BadInputE2e, ConfigurationOfGarbage) {
  const char* keywords[] = {
      "AllFileList",  "AreaDat",     "AreaEXclude", "AreaINclude", "AreaOrder",   "AVAstrip",
      "BbsFileList",  "BottomLine",  "DupFileList", "EmiFileList", "FileEXclude", "FilFilePath",
      "GblFileList",  "IpfFileList", "Ip2FileList", "NewFileList", "NonDupEXT",   "OKFileList",
      "NotFoundDesc", "OfflineDesc", "OrpFileList", "OrphanDesc",  "PreTitle",    "SubTitle",
      "Title",        "Areagroup"};
  std::string binary;
  for (int b = 1; b < 256; ++b)
    if (b != '\n' && b != '\r' && b != 0x1a) binary += static_cast<char>(b);
  const std::string longValue = std::string(150, 'X') + " /" + std::string(148, '9');
  std::string cfg, expectedErr;
  for (const char* k : keywords) {
    cfg += std::string(k) + "\r\n";
    expectedErr += "Unknown keyword or missing parameter value in:\a\n\t" + std::string(k) + "\n" +
                   std::string(50 - std::strlen(k) - 1, ' ') + "\n";
  }
  for (const char* k : keywords) {
    if (std::string(k) == "AreaDat") continue;  // would replace the area file
    cfg += std::string(k) + " " + longValue + "\r\n" + k + " " + binary + "\r\n";
  }
  config(cfg);
  const auto before = catalogues();
  test::ProcessResult r = run({"/Q", "@C:\\KORVENTA.CFG"});
  EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 8 || r.exitCode == 10) << r.describe();
  EXPECT_EQ(r.err.substr(0, expectedErr.size()), expectedErr);
  expectNoCatalogueLost(before, true);

  // A garbage area file name is reported with its return code as exit code.
  config("AreaDat " + binary.substr(0, 60) + "\r\n");
  r = run({"/Q", "@C:\\KORVENTA.CFG"});
  EXPECT_GT(r.exitCode, 0) << r.describe();
  EXPECT_EQ(r.err.rfind("\tCould not open inputfile: ", 0), 0u) << r.err;
  config("AreaDat C:\\" + longValue + "\r\n");
  r = run({"/Q", "@C:\\KORVENTA.CFG"});
  EXPECT_GT(r.exitCode, 0) << r.describe();
  EXPECT_NE(r.err.find("\tCould not open inputfile: C:\\XXX"), std::string::npos) << r.err;
  expectNoCatalogueLost(before, true);
}

// Description lines of a megabyte and every byte value: read without a
// crash, rewritten, and the old file kept as the backup.
TEST_F(BadInputE2e, FilesBbsWithHugeLinesAndBinaryData) {
  std::string binary;
  for (int b = 0; b < 256; ++b)
    if (b != '\n' && b != 0x1a) binary += static_cast<char>(b);
  const std::string bbs = "A.ZIP  " + std::string(1 << 20, 'd') + "\r\n" +
                          std::string(1 << 20, 'w') + "\r\n" + "B.ZIP " + binary.substr(1) +
                          "\r\n" + binary + "\r\n" +
                          "\x10"
                          "Z\r\n";
  spit(c("FILES/UTIL/FILES.BBS"), bbs);
  config(
      "FileEXclude FILES.*\r\nFilFilePath Hidden/*\r\nOrpFileList Sysop/*\r\n"
      "DupFileList Sysop/*\r\n");
  const auto before = catalogues();
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE("run " + std::to_string(pass));
    test::ProcessResult r = run({"/Q", "@C:\\KORVENTA.CFG"});
    EXPECT_EQ(r.exitCode, 0) << r.describe();
    EXPECT_EQ(r.err, "");
  }
  // Both described files are kept, and the second run read the first one's
  // file back into the same file (its backup).
  const std::string rewritten = slurp(c("FILES/UTIL/FILES.BBS"));
  EXPECT_NE(rewritten.find("A.ZIP        dddd"), std::string::npos);
  EXPECT_NE(rewritten.find("B.ZIP        \x01\x02"), std::string::npos);
  EXPECT_TRUE(slurp(c("FILES/UTIL/FILES.BAK")) == rewritten)
      << "second rewrite differs from the first";
}

// ------------------------------------------------------------- Ctrl-Z

// A Ctrl-Z in the middle of a description file (a pasted FILE_ID.DIZ, lines
// appended after an old end mark) is read as nothing: every description
// after it reaches the list and the rewritten file, run after run. Only the
// Ctrl-Z of the closing run of line ends and blanks ends the file.
TEST_F(BadInputE2e, CtrlZInsideFilesBbsLosesNoDescription) {
  spit(c("FILES/UTIL/C.ZIP"), std::string(300, 'c'));
  spit(c("FILES/UTIL/FILES.BBS"),
       "A.ZIP  First archive\r\n"
       "       pasted text\x1a\r\n"
       "       more of it\r\n"
       "\x1a"
       "B.ZIP  Second archive\r\n"
       "C.ZIP  Third \x1a"
       "archive\r\n"
       "\x1a\r\n  \x1a\x1a");
  config("FilFilePath Normal/*\r\nOrpFileList Sysop/* ORPHANS\r\n");
  for (int pass = 1; pass <= 2; ++pass) {
    SCOPED_TRACE("run " + std::to_string(pass));
    test::ProcessResult r = run({"/Q", "@C:\\KORVENTA.CFG"});
    EXPECT_EQ(r.exitCode, 0) << r.describe();
    EXPECT_EQ(r.err, "");
    const std::string list = slurp(runDir() / "ALLFILES.A~N");
    for (const char* text :
         {"First archive pasted text more of it", "Second archive", "Third archive"})
      EXPECT_NE(list.find(text), std::string::npos) << text << " missing from the list";
    const std::string orphans = slurp(runDir() / "ORPHANS.O~S");
    for (const char* name : {"A.ZIP", "B.ZIP", "C.ZIP"})
      EXPECT_EQ(orphans.find(name), std::string::npos) << name << " became an orphan";
    const std::string rewritten = slurp(c("FILES/UTIL/FILES.BBS"));
    EXPECT_NE(rewritten.find("A.ZIP        First archive pasted text more of it\r\n"),
              std::string::npos)
        << rewritten;
    EXPECT_NE(rewritten.find("B.ZIP        Second archive\r\n"), std::string::npos) << rewritten;
    EXPECT_NE(rewritten.find("C.ZIP        Third archive\r\n"), std::string::npos) << rewritten;
    EXPECT_EQ(rewritten.find('\x1a'), std::string::npos);
  }
}

// ------------------------------------------------------------- overlapping runs

// Holds an exclusive lock on a file, as a run holds its lock file.
class HeldLock {
 public:
  explicit HeldLock(const fs::path& p)
      : fd_(::open(p.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644)) {
    locked_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~HeldLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool locked() const { return locked_; }

 private:
  int fd_;
  bool locked_ = false;
};

const char kAnotherRun[] = "\tAnother run holds C:\\MAX\\KORVENTA.LCK, KORVENTA terminated\n";

// While another run holds the lock file, a run ends at once with exit code
// 32 and touches no file: the tree is the same, byte for byte and time for
// time. Once the lock is free, a run goes ahead and leaves the lock file.
TEST_F(BadInputE2e, RunWhileAnotherHoldsTheLockTouchesNothing) {
  config("FilFilePath Normal/*\r\n");
  {
    HeldLock other(c("MAX/KORVENTA.LCK"));
    ASSERT_TRUE(other.locked());
    const auto before = everything();
    test::ProcessResult r = run({"@C:\\KORVENTA.CFG"});
    EXPECT_EQ(r.exitCode, 32) << r.describe();
    EXPECT_EQ(r.err, kAnotherRun);
    EXPECT_EQ(r.out.find("completed in"), std::string::npos) << r.out;
    EXPECT_TRUE(everything() == before) << "the second run changed the tree";
  }
  test::ProcessResult r = run({"/Q", "@C:\\KORVENTA.CFG"});
  EXPECT_EQ(r.exitCode, 0) << r.describe();
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fs::is_regular_file(runDir() / "ALLFILES.A~N"));
  EXPECT_TRUE(fs::is_regular_file(c("MAX/KORVENTA.LCK")));
}

// A BBS directory that refuses a new file: the run says it goes on without
// the lock, and does.
TEST_F(BadInputE2e, LockFileThatCannotBeCreatedIsReported) {
  if (!permissionsBite()) GTEST_SKIP() << "running as root without a way to drop privileges";
  fs::permissions(c("MAX"), fs::perms::owner_read | fs::perms::owner_exec);
  test::ProcessResult r = run({"/Q", "@C:\\KORVENTA.CFG"}, true);
  fs::permissions(c("MAX"), fs::perms::owner_all);
  EXPECT_EQ(r.exitCode, 0) << r.describe();
  EXPECT_EQ(
      r.err,
      "\tCould not create lock file C:\\MAX\\KORVENTA.LCK, rc=5; running without the run lock\n");
  EXPECT_TRUE(fs::is_regular_file(runDir() / "ALLFILES.A~N"));
  EXPECT_FALSE(fs::exists(c("MAX/KORVENTA.LCK")));
}

// Two runs started at the same moment. Each runs under strace, which holds
// every flock call for a second and a half on its way back, so whichever
// run takes the lock first still holds it when the other one asks: one run
// writes everything, the other ends at once with 32.
TEST_F(BadInputE2e, TwoRunsStartedTogetherOneRunsTheOtherStops) {
  const char* strace = "/usr/bin/strace";
  {
    test::ProcessRun probe;
    probe.argv = {strace,     "-f", "-qq", "-o", "/dev/null", KV_BINARY_DIR "/bin/korventa",
                  "--version"};
    if (!fs::exists(strace) || runProcess(probe).exitCode != 0)
      GTEST_SKIP() << "strace cannot trace here";
  }
  config("FilFilePath Normal/*\r\n");
  auto traced = [&] {
    test::ProcessRun p = korventa({"/Q", "@C:\\KORVENTA.CFG"});
    p.argv.insert(p.argv.begin(), {strace, "-f", "-qq", "-o", "/dev/null", "-e", "trace=flock",
                                   "-e", "inject=flock:delay_exit=1500000"});
    return p;
  };
  const test::ProcessRun first = traced(), second = traced();
  test::ProcessResult a, b;
  std::thread ta([&] { a = runProcess(first); });
  std::thread tb([&] { b = runProcess(second); });
  ta.join();
  tb.join();
  const test::ProcessResult& winner = a.exitCode == 0 ? a : b;
  const test::ProcessResult& loser = a.exitCode == 0 ? b : a;
  EXPECT_EQ(winner.exitCode, 0) << winner.describe();
  EXPECT_EQ(winner.err, "");
  EXPECT_EQ(loser.exitCode, 32) << loser.describe();
  EXPECT_EQ(loser.err, kAnotherRun);
  EXPECT_EQ(loser.out, "");

  // What the two left is what one run alone leaves.
  const std::string list = slurp(runDir() / "ALLFILES.A~N");
  const auto catalogue = catalogues();
  fs::remove(runDir() / "ALLFILES.A~N");
  fs::rename(c("FILES/UTIL/FILES.BAK"), c("FILES/UTIL/FILES.BBS"));
  fs::rename(c("FILES/GAMES/FILES.BAK"), c("FILES/GAMES/FILES.BBS"));
  test::ProcessResult alone = run({"/Q", "@C:\\KORVENTA.CFG"});
  EXPECT_EQ(alone.exitCode, 0) << alone.describe();
  EXPECT_EQ(slurp(runDir() / "ALLFILES.A~N"), list);
  EXPECT_EQ(catalogues(), catalogue);
}

}  // namespace
}  // namespace kv
