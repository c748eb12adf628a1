// The Host services over both file systems: the in-memory FakeFs and the
// real PosixFs in a fresh temporary directory. Every case runs on both, so
// the fake keeps behaving like the real thing.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "platform/dosattrib.h"
#include "platform/host.h"
#include "platform/posix_fs.h"
#include "support/fake_fs.h"
#include "tz_guard.h"

namespace kv::platform {
namespace {

using test::FakeFs;

constexpr int64_t kJan2024 = 1704112496;  // 2024-01-01 12:34:56 UTC
constexpr int64_t kNow = 1718452800;

// Builds a tree in one kind of file system; paths are relative to its root.
class Tree {
 public:
  // Virtual, so a std::unique_ptr<Tree> holding a PosixTree runs PosixTree's destructor, which
  // deletes the temporary directory.
  virtual ~Tree() = default;
  // The file system the Host under test is built on. FakeTree builds its tree through this same
  // object, while PosixTree builds its tree with std::filesystem and POSIX calls.
  virtual HostFs& fs() = 0;
  // The directory that drives D: and E: map to. It has no trailing slash, and every relative path
  // is joined to it with a single "/".
  virtual std::string root() const = 0;
  virtual void dir(const std::string& rel) = 0;
  // Times are in seconds. Both implementations take the parameters in the order mtime, then atime.
  virtual void file(const std::string& rel, const std::string& content, int64_t mtime,
                    int64_t atime) = 0;
  // The target is stored as written, so a relative target such as "A.ZIP" resolves against the
  // directory that holds the link.
  virtual void link(const std::string& rel, const std::string& target) = 0;
  virtual std::string content(const std::string& rel) = 0;
  // Tests compare the result with sorted vectors, so both implementations must return names in
  // byte order.
  virtual std::vector<std::string> names(const std::string& rel) = 0;
  virtual void chmod(const std::string& rel, uint32_t mode) = 0;
  // This convenience overload uses content "x" and kJan2024 for both times. Each subclass repeats
  // "using Tree::file", because its override would otherwise hide this overload.
  void file(const std::string& rel, const std::string& content = "x") {
    file(rel, content, kJan2024, kJan2024);
  }
};

class FakeTree : public Tree {
 public:
  HostFs& fs() override { return fs_; }
  // Every path in this tree lives under "/t" inside the FakeFs, and the constructor creates that
  // directory.
  std::string root() const override { return "/t"; }
  void dir(const std::string& rel) override { fs_.addDir(root() + "/" + rel); }
  void file(const std::string& rel, const std::string& content, int64_t mtime,
            int64_t atime) override {
    fs_.addFile(root() + "/" + rel, content, mtime, atime);
  }
  void link(const std::string& rel, const std::string& target) override {
    fs_.addLink(root() + "/" + rel, target);
  }
  std::string content(const std::string& rel) override { return fs_.file(root() + "/" + rel); }
  std::vector<std::string> names(const std::string& rel) override {
    return fs_.list(root() + "/" + rel);
  }
  void chmod(const std::string& rel, uint32_t mode) override {
    // The node is dereferenced without a check, so rel must already exist. setOwner is passed the
    // node's own uid and gid, which leaves the owner as it is and changes only the mode.
    const auto* n = fs_.node(root() + "/" + rel);
    fs_.setOwner(root() + "/" + rel, n->uid, n->gid, mode);
  }
  using Tree::file;

  // The root directory must exist before a test runs, because drive translation resolves paths
  // below it.
  FakeTree() { fs_.addDir("/t"); }

 private:
  FakeFs fs_;
};

class PosixTree : public Tree {
 public:
  PosixTree() {
    // mkdtemp overwrites the trailing XXXXXX of this writable array in place, so each tree gets a
    // fresh, empty directory.
    char tmpl[] = "/tmp/kv_host_contract_XXXXXX";
    const char* d = mkdtemp(tmpl);
    // Without a root directory no case can run, so a failure to create it aborts the whole
    // process.
    if (!d) std::abort();
    root_ = d;
  }
  ~PosixTree() override {
    // This is the non-throwing overload, so a failure to clean up cannot throw out of a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  HostFs& fs() override { return fs_; }
  std::string root() const override { return root_; }
  void dir(const std::string& rel) override {
    std::filesystem::create_directories(root_ + "/" + rel);
  }
  void file(const std::string& rel, const std::string& content, int64_t mtime,
            int64_t atime) override {
    std::string p = root_ + "/" + rel;
    // Missing parent directories are created, so a test can name "A/X.TXT" without first calling
    // dir("A").
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    // The temporary ofstream is flushed and closed at the end of this full expression, before
    // utimes runs. If the write came after utimes, it would overwrite the times just set.
    std::ofstream(p, std::ios::binary) << content;
    // utimes expects the access time first and the modification time second, which is the reverse
    // of this method's parameter order.
    struct timeval tv[2] = {{static_cast<time_t>(atime), 0}, {static_cast<time_t>(mtime), 0}};
    utimes(p.c_str(), tv);
  }
  void link(const std::string& rel, const std::string& target) override {
    // symlink fails when the name already exists, and aborting in that case keeps a half-built
    // tree from reaching the assertions.
    if (symlink(target.c_str(), (root_ + "/" + rel).c_str()) != 0) std::abort();
  }
  std::string content(const std::string& rel) override {
    std::ifstream in(root_ + "/" + rel, std::ios::binary);
    // This reads the whole file as raw bytes, so CR LF pairs written by the Host show up
    // unchanged. A missing file yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> names(const std::string& rel) override {
    std::vector<std::string> out;
    // directory_iterator never yields "." or "..", which matches the fake's listing. It throws if
    // the directory does not exist.
    for (const auto& e : std::filesystem::directory_iterator(root_ + "/" + rel))
      out.push_back(e.path().filename().string());
    // The order in which directory entries are read is unspecified, so the names are sorted
    // bytewise to match the fake.
    std::sort(out.begin(), out.end());
    return out;
  }
  void chmod(const std::string& rel, uint32_t mode) override {
    ::chmod((root_ + "/" + rel).c_str(), static_cast<mode_t>(mode));
  }
  using Tree::file;

 private:
  PosixFs fs_;
  std::string root_;
};

using TreeMaker = std::unique_ptr<Tree> (*)();

// Each TEST_P runs once for every TreeMaker passed to INSTANTIATE_TEST_SUITE_P, once on FakeFs and
// once on PosixFs.
class HostContract : public ::testing::TestWithParam<TreeMaker> {
 protected:
  // Members are initialised in their declaration order: tz, tree, clock, env, err, host. The time
  // zone is therefore fixed before anything else is built, and host comes last because it holds
  // the tree's file system, the clock, env and err. D: maps to the root without a trailing slash
  // and E: with one, so both spellings of a mapping get tested.
  HostContract()
      : tree(GetParam()()),
        clock(kNow),
        env{{{"OS2_DRIVE_D", tree->root()}, {"OS2_DRIVE_E", tree->root() + "/"}}},
        host(tree->fs(), clock, env, err) {}

  // On a failed translation the EXPECT records the OS/2 path, and the function still returns
  // whatever p holds, so the test goes on.
  std::string hostPath(const std::string& os2) {
    std::string p;
    EXPECT_EQ(host.translate(os2, p), 0) << os2;
    return p;
  }
  // Only the names are kept, in the Host's order. expectRc lets a case assert an empty result
  // together with its return code.
  std::vector<std::string> found(const std::string& pattern, int expectRc = 0) {
    std::vector<FoundFile> files;
    EXPECT_EQ(host.findFiles(pattern, files), expectRc) << pattern;
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(f.name);
    return names;
  }

  // The packed dates and times below are worked out in UTC, so the zone is held at UTC while each
  // case runs.
  test::ScopedTz tz{"UTC"};
  std::unique_ptr<Tree> tree;
  FixedClock clock;
  Environment env;
  // Collects the Host's error output. Several cases check that it stays empty.
  StringConsole err;
  Host host;
};

TEST_P(HostContract, TranslatesDrivesSeparatorsAndCase) {
  tree->file("FILES/UTIL/FILES.BBS");
  const std::string r = tree->root();
  // The drive letter is looked up in env, backslashes become "/", and each existing component is
  // matched case-blind and returned in its on-disk spelling.
  EXPECT_EQ(hostPath("D:\\FILES\\UTIL\\FILES.BBS"), r + "/FILES/UTIL/FILES.BBS");
  EXPECT_EQ(hostPath("d:/files/util/files.bbs"), r + "/FILES/UTIL/FILES.BBS");
  // Through E: (mapped with a trailing slash), the doubled separator and the "." component both
  // disappear.
  EXPECT_EQ(hostPath("E:\\Files\\\\Util\\.\\Files.Bbs"), r + "/FILES/UTIL/FILES.BBS");
  // With nothing between the colon and the name, "D:files" resolves from the drive's directory.
  EXPECT_EQ(hostPath("D:files\\UTIL"), r + "/FILES/UTIL");
  // The drive root alone translates to the root without a trailing slash.
  EXPECT_EQ(hostPath("D:\\"), r);
  // A missing last component is kept as written, so it can be created.
  EXPECT_EQ(hostPath("D:\\files\\util\\New.Txt"), r + "/FILES/UTIL/New.Txt");
  std::string p;
  // A missing directory in the middle of the path is kRcPathNotFound, as is a regular file used as
  // a directory in the next case.
  EXPECT_EQ(host.translate("D:\\FILES\\NOPE\\X.TXT", p), kRcPathNotFound);
  EXPECT_EQ(host.translate("D:\\FILES\\UTIL\\FILES.BBS\\X", p), kRcPathNotFound);
  // ".." steps back, but never above the drive's directory.
  EXPECT_EQ(hostPath("D:\\FILES\\..\\files\\UTIL\\..\\UTIL\\FILES.BBS"),
            r + "/FILES/UTIL/FILES.BBS");
  // Each ".." above the drive's directory is dropped, so two of them still end at the root.
  EXPECT_EQ(hostPath("D:\\..\\..\\FILES"), r + "/FILES");
  // Absolute host paths without a drive.
  EXPECT_EQ(hostPath(r + "/files/UTIL/files.bbs"), r + "/FILES/UTIL/FILES.BBS");
  EXPECT_EQ(err.text, "");
}

TEST_P(HostContract, ExactSpellingWinsThenFirstInByteOrder) {
  tree->file("A/files.bbs", "lower");
  tree->file("A/FILES.BBS", "upper");
  tree->file("A/Files.bbs", "mixed");
  std::string data;
  // An exact spelling match is taken even though two other spellings of the same name exist.
  ASSERT_EQ(host.readFile("D:\\A\\files.bbs", data), 0);
  EXPECT_EQ(data, "lower");
  ASSERT_EQ(host.readFile("D:\\A\\Files.bbs", data), 0);
  EXPECT_EQ(data, "mixed");
  // No exact match: "FILES.BBS" < "Files.bbs" < "files.bbs" byte by byte.
  ASSERT_EQ(host.readFile("D:\\A\\fILES.BBS", data), 0);
  EXPECT_EQ(data, "upper");
}

TEST_P(HostContract, ReadFileErrors) {
  tree->file("A/X.TXT", "abc");
  std::string data;
  // The directory exists but the file does not, so kRcFileNotFound. When the directory itself is
  // missing, as in the next case, the result is kRcPathNotFound.
  EXPECT_EQ(host.readFile("D:\\A\\Y.TXT", data), kRcFileNotFound);
  EXPECT_EQ(host.readFile("D:\\B\\X.TXT", data), kRcPathNotFound);
  // Reading a directory as a file is kRcAccessDenied.
  EXPECT_EQ(host.readFile("D:\\A", data), kRcAccessDenied);
  EXPECT_EQ(host.readFile("D:\\a\\x.txt", data), 0);
  EXPECT_EQ(data, "abc");
}

TEST_P(HostContract, OpenReadReadsAnyPieceAndRefusesWhatIsNoFile) {
  tree->file("A/ARC.ZIP", "0123456789");
  std::unique_ptr<HostReadFile> f;
  ASSERT_EQ(host.openRead("D:\\a\\arc.zip", f), 0);
  EXPECT_EQ(f->size(), 10u);
  char buf[8];
  // got starts at 99, so each check proves that readAt wrote it.
  size_t got = 99;
  // Eight bytes asked for at offset 6 of a 10-byte file: 10 - 6 = 4 bytes come back, with rc 0, so
  // a short read is not an error.
  ASSERT_EQ(f->readAt(6, buf, sizeof buf, got), 0);
  EXPECT_EQ(std::string(buf, got), "6789");
  ASSERT_EQ(f->readAt(0, buf, 3, got), 0);
  EXPECT_EQ(std::string(buf, got), "012");
  // An offset at the end of the file, and the offset of 1 GiB after it, both succeed and return
  // zero bytes.
  ASSERT_EQ(f->readAt(10, buf, sizeof buf, got), 0);
  EXPECT_EQ(got, 0u);
  ASSERT_EQ(f->readAt(1u << 30, buf, sizeof buf, got), 0);
  EXPECT_EQ(got, 0u);
  std::unique_ptr<HostReadFile> none;
  EXPECT_EQ(host.openRead("D:\\A\\NO.ZIP", none), kRcFileNotFound);
  EXPECT_EQ(host.openRead("D:\\B\\ARC.ZIP", none), kRcPathNotFound);
  EXPECT_EQ(host.openRead("D:\\A", none), kRcAccessDenied);
  // After three failed opens, none was never set.
  EXPECT_EQ(none, nullptr);

  // By name in a translated directory: exact spelling first, then any case.
  tree->file("A/arc.zip", "lower");
  // openReadIn takes a host directory that has already been translated, not an OS/2 path.
  const std::string dir = hostPath("D:\\a");
  std::unique_ptr<HostReadFile> byName;
  ASSERT_EQ(host.openReadIn(dir, "arc.zip", byName), 0);
  // Five bytes is "lower", so the exact spelling "arc.zip" won over "ARC.ZIP".
  EXPECT_EQ(byName->size(), 5u);
  ASSERT_EQ(host.openReadIn(dir, "Arc.Zip", byName), 0);
  EXPECT_EQ(byName->size(), 10u);  // "ARC.ZIP" comes first in byte order
  EXPECT_EQ(host.openReadIn(dir, "NO.ZIP", none), kRcFileNotFound);
  // The directory is a host path that does not exist, which gives kRcPathNotFound rather than
  // kRcFileNotFound.
  EXPECT_EQ(host.openReadIn(dir + "/B", "ARC.ZIP", none), kRcPathNotFound);
}

TEST_P(HostContract, FileInfoPacksTimesAndRejectsDirectories) {
  // The write time is kJan2024 + 1, which is 12:34:57. The access time is one day later.
  tree->file("A/X.TXT", std::string(1234, 'z'), kJan2024 + 1, kJan2024 + 86400);
  tree->dir("A/SUB");
  FileInfo info;
  ASSERT_EQ(host.fileInfo("D:\\a\\x.txt", info), 0);
  EXPECT_EQ(info.size, 1234u);
  // In the DOS date, bits 9-15 hold year - 1980, bits 5-8 the month and bits 0-4 the day. So 44 <<
  // 9 | 1 << 5 | 1 packs 2024-01-01.
  EXPECT_EQ(info.writeDate, (44 << 9) | (1 << 5) | 1);           // 2024-01-01
  // Seconds are stored halved: 57 / 2 = 28, the same value as 56 / 2, so the odd second is lost.
  EXPECT_EQ(info.writeTime, (12 << 11) | (34 << 5) | (56 / 2));  // 12:34:56 (57 rounds down)
  // The access time is one day later, so only the day field changes, to 2.
  EXPECT_EQ(info.accessDate, (44 << 9) | (1 << 5) | 2);
  // Unlike readFile, fileInfo reports a directory as kRcFileNotFound.
  EXPECT_EQ(host.fileInfo("D:\\A\\SUB", info), kRcFileNotFound);
  EXPECT_EQ(host.fileInfo("D:\\A\\NONE", info), kRcFileNotFound);
}

TEST_P(HostContract, SearchFindsRegularFilesInUpperCasedOrder) {
  tree->file("D/b.zip");
  tree->file("D/A.ZIP");
  tree->file("D/_x.zip");  // '_' (5Fh) sorts after upper-case letters
  tree->file("D/README");  // no dot
  tree->file("D/.hidden");
  // A directory whose name matches *.ZIP is still left out of the search.
  tree->dir("D/SUBDIR.ZIP");
  // A link to a regular file is listed. The dangling link and the link to a directory are not.
  tree->link("D/LINK.ZIP", "A.ZIP");
  tree->link("D/DEAD.ZIP", "MISSING.ZIP");
  tree->link("D/DIRLINK.ZIP", "SUBDIR.ZIP");
  // This is order by upper-cased name: A.ZIP, B.ZIP, LINK.ZIP, README, _X.ZIP. The dot-file, the
  // directory and the two non-file links are missing from the result.
  EXPECT_EQ(found("D:\\D\\*.*"),
            (std::vector<std::string>{"A.ZIP", "b.zip", "LINK.ZIP", "README", "_x.zip"}));
  // The pattern matches case-blind, and README has no dot, so it fails ".zip".
  EXPECT_EQ(found("D:\\d\\*.zip"),
            (std::vector<std::string>{"A.ZIP", "b.zip", "LINK.ZIP", "_x.zip"}));
  // "readme.*" matches README, which has no dot at all.
  EXPECT_EQ(found("D:\\D\\readme.*"), (std::vector<std::string>{"README"}));
  // "?" matches exactly one character, so only the one-letter stems match.
  EXPECT_EQ(found("D:\\D\\?.ZIP"), (std::vector<std::string>{"A.ZIP", "b.zip"}));
  // An empty match is kRcNoMoreFiles, not success with an empty list.
  EXPECT_EQ(found("D:\\D\\*.ARJ", kRcNoMoreFiles), (std::vector<std::string>{}));
  EXPECT_EQ(found("D:\\NODIR\\*.*", kRcPathNotFound), (std::vector<std::string>{}));
  // A.ZIP is a regular file, so treating it as a directory is kRcPathNotFound.
  EXPECT_EQ(found("D:\\D\\A.ZIP\\*.*", kRcPathNotFound), (std::vector<std::string>{}));
  // "D:*.ZIP" searches the drive's directory itself, which at this point holds only the directory
  // D and no files.
  EXPECT_EQ(found("D:*.ZIP", kRcNoMoreFiles), (std::vector<std::string>{}));
  // A shorter name first, names equal but for case by their spelling, bytes
  // above 7Fh after letters.
  tree->file("E/abc");
  tree->file("E/ABC");
  tree->file("E/AB");
  tree->file("E/\xE9");
  tree->file("E/z");
  // Upper-cased, AB sorts before ABC. ABC and abc upper-case alike, so their spellings decide: "A"
  // (41h) sorts before "a" (61h). z becomes Z, and 0xE9 compares as an unsigned byte above Z.
  EXPECT_EQ(found("D:\\E\\*.*"), (std::vector<std::string>{"AB", "ABC", "abc", "z", "\xE9"}));
}

// The last component only: a link is told apart from its target, and a
// directory on the way that is a link does not make the file one.
TEST_P(HostContract, SymbolicLinksAreToldApart) {
  tree->file("D/A.ZIP");
  tree->link("D/LINK.ZIP", "A.ZIP");
  tree->dir("REAL");
  tree->file("REAL/B.ZIP");
  tree->link("VIA", "REAL");
  struct Case {
    const char* path;
    int rc;
    bool link;
  };
  // VIA is itself a link, but B.ZIP reached through it is not.
  const Case cases[] = {
      {"D:\\D\\A.ZIP", 0, false}, {"D:\\d\\link.zip", 0, true},
      {"D:\\VIA", 0, true},       {"D:\\VIA\\B.ZIP", 0, false},
      {"D:\\D", 0, false},        {"D:\\D\\NONE.ZIP", kRcFileNotFound, false},
  };
  for (const Case& k : cases) {
    // link starts opposite to the expected value, so every case proves isSymbolicLink set it,
    // including the failing NONE.ZIP case, which must leave it false.
    bool link = !k.link;
    EXPECT_EQ(host.isSymbolicLink(k.path, link), k.rc) << k.path;
    EXPECT_EQ(link, k.link) << k.path;
  }
}

TEST_P(HostContract, SearchReportsFileInformation) {
  tree->file("D/A.ZIP", "12345", kJan2024, kJan2024);
  std::vector<FoundFile> files;
  // "*" with no dot still matches A.ZIP.
  ASSERT_EQ(host.findFiles("D:\\D\\*", files), 0);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].info.size, 5u);
  EXPECT_EQ(files[0].info.writeDate, (44 << 9) | (1 << 5) | 1);
}

// A run lists a folder's names once, so the tree is laid out before it
// starts; what the run itself makes is found from then on.
TEST_P(HostContract, CreateKeepsTheSpellingOfAnExistingFile) {
  tree->file("A/files.bbs", "old");
  tree->dir("A/SUB");
  std::unique_ptr<Replacement> r;
  // "FILES.BBS" finds the existing files.bbs, and the replacement is written under that spelling.
  ASSERT_EQ(host.beginReplace("D:\\A\\FILES.BBS", {}, r), 0);
  r->out().write("one\ntwo\n");
  ASSERT_EQ(r->commit(), 0);
  EXPECT_EQ(tree->names("A"), (std::vector<std::string>{"SUB", "files.bbs"}));
  // The "\n" line ends are written to disk as CR LF.
  EXPECT_EQ(tree->content("A/files.bbs"), "one\r\ntwo\r\n");

  ASSERT_EQ(host.beginReplace("D:\\A\\New.Lst", {}, r), 0);
  ASSERT_EQ(r->commit(), 0);
  // The run's own create is in its folder names, so "NEW.LST" reopens New.Lst instead of adding a
  // second file.
  ASSERT_EQ(host.beginReplace("D:\\A\\NEW.LST", {}, r), 0);
  ASSERT_EQ(r->commit(), 0);
  EXPECT_EQ(tree->names("A"), (std::vector<std::string>{"New.Lst", "SUB", "files.bbs"}));
  EXPECT_EQ(host.beginReplace("D:\\NODIR\\X.LST", {}, r), kRcPathNotFound);
  // A directory at the name is kRcAccessDenied, the same as in readFile.
  EXPECT_EQ(host.beginReplace("D:\\A\\sub", {}, r), kRcAccessDenied);
}

TEST_P(HostContract, RenameReplacesTargetUnderItsSpelling) {
  tree->file("A/FILES.BBS", "new");
  tree->file("A/files.bak", "old");
  // The source is found case-blind. The target FILES.BAK matches the existing files.bak, which is
  // overwritten and keeps its spelling.
  ASSERT_EQ(host.rename("D:\\A\\Files.Bbs", "D:\\A\\FILES.BAK"), 0);
  EXPECT_EQ(tree->names("A"), (std::vector<std::string>{"files.bak"}));
  EXPECT_EQ(tree->content("A/files.bak"), "new");
  // FILES.BBS is gone after the rename, so kRcFileNotFound.
  EXPECT_EQ(host.rename("D:\\A\\FILES.BBS", "D:\\A\\X"), kRcFileNotFound);
  // There is no existing target this time, so the new name is spelled as given.
  ASSERT_EQ(host.rename("D:\\A\\FILES.BAK", "D:\\A\\Fresh.Bbs"), 0);
  EXPECT_EQ(tree->names("A"), (std::vector<std::string>{"Fresh.Bbs"}));
}

TEST_P(HostContract, RemoveAndExists) {
  tree->file("A/X.TXT");
  tree->dir("A/SUB");
  EXPECT_TRUE(host.exists("D:\\a\\x.txt"));
  // exists is false for a directory.
  EXPECT_FALSE(host.exists("D:\\A\\SUB"));
  EXPECT_FALSE(host.exists("D:\\A\\Y.TXT"));
  // Removing a directory is refused, and a second remove of the same file is kRcFileNotFound.
  EXPECT_EQ(host.remove("D:\\A\\SUB"), kRcAccessDenied);
  EXPECT_EQ(host.remove("D:\\a\\X.txt"), 0);
  EXPECT_FALSE(host.exists("D:\\A\\X.TXT"));
  EXPECT_EQ(host.remove("D:\\A\\X.TXT"), kRcFileNotFound);
}

TEST_P(HostContract, CreationTimeComesFromDosAttribAndKeepsOtherTimes) {
  tree->file("A/X.ZIP", "x", kJan2024, kJan2024);
  // 30 + 1980 = 2010.
  const uint16_t date = (30 << 9) | (7 << 5) | 4;    // 2010-07-04
  // The seconds field 10 means 20 seconds.
  const uint16_t time = (8 << 11) | (15 << 5) | 10;  // 08:15:20
  int rc = host.setCreationTime("D:\\a\\x.zip", date, time);
  // PosixTree's temporary directory may sit on a file system without user extended attributes. In
  // that case the case is skipped rather than failed.
  if (rc == kRcEasNotSupported) GTEST_SKIP() << "no user xattrs in " << tree->root();
  ASSERT_EQ(rc, 0);
  FileInfo info;
  ASSERT_EQ(host.fileInfo("D:\\A\\X.ZIP", info), 0);
  EXPECT_EQ(info.creationDate, date);
  EXPECT_EQ(info.creationTime, time);
  // The write date and access date stay at 2024-01-01, so setting the creation time leaves the
  // other times alone.
  EXPECT_EQ(info.writeDate, (44 << 9) | (1 << 5) | 1);
  EXPECT_EQ(info.accessDate, (44 << 9) | (1 << 5) | 1);
  std::vector<FoundFile> files;
  ASSERT_EQ(host.findFiles("D:\\A\\*.*", files), 0);
  ASSERT_EQ(files.size(), 1u);
  // The search reports the same creation time as fileInfo.
  EXPECT_EQ(files[0].info.creationDate, date);
  EXPECT_EQ(files[0].info.creationTime, time);
  EXPECT_EQ(host.setCreationTime("D:\\A\\NONE", date, time), kRcFileNotFound);
}

// The listing the directory search rests on: the same answer on every file
// system, whether it reads the entries one by one or relative to the open
// directory, for short and long attribute values.
TEST_P(HostContract, ListingWithInformationAndAttributes) {
  tree->file("L/SHORT.ZIP", "12", kJan2024, kJan2024);
  tree->file("L/LONG.ZIP", "123");
  tree->file("L/NONE.ZIP", "1234");
  tree->file("L/SKIPPED.ZIP");
  tree->dir("L/SUB");
  tree->link("L/LINK.ZIP", "SHORT.ZIP");
  tree->link("L/DEAD.ZIP", "MISSING.ZIP");
  const std::string dir = tree->root() + "/L";
  const std::string longValue(3000, 'v');  // more than any first guess of a buffer
  // This goes straight to the HostFs with host paths, below the Host.
  int rc = tree->fs().setXattr(dir + "/SHORT.ZIP", "user.test", "short");
  if (rc == kRcEasNotSupported) GTEST_SKIP() << "no user xattrs in " << tree->root();
  ASSERT_EQ(rc, 0);
  ASSERT_EQ(tree->fs().setXattr(dir + "/LONG.ZIP", "user.test", longValue), 0);

  std::vector<DirEntryInfo> got;
  // The filter drops SKIPPED.ZIP before any information is read for it. "user.test" names the
  // attribute fetched for each entry.
  ASSERT_EQ(tree->fs().listDirInfo(
                dir, [](const std::string& n) { return n != "SKIPPED.ZIP"; }, "user.test", got),
            0);
  // The listing order is not fixed, so entries are sorted by name before they are indexed.
  std::sort(got.begin(), got.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  std::vector<std::string> names;
  for (const DirEntryInfo& e : got) names.push_back(e.name);
  // The dangling link has no information and is left out.
  ASSERT_EQ(names,
            (std::vector<std::string>{"LINK.ZIP", "LONG.ZIP", "NONE.ZIP", "SHORT.ZIP", "SUB"}));
  // got[0] is LINK.ZIP. Its attribute and size (2 bytes) are SHORT.ZIP's.
  EXPECT_TRUE(got[0].hasAttribute);  // through the link
  EXPECT_EQ(got[0].attribute, "short");
  EXPECT_EQ(got[0].st.size, 2u);
  EXPECT_TRUE(got[1].hasAttribute);
  EXPECT_EQ(got[1].attribute, longValue);
  EXPECT_FALSE(got[2].hasAttribute);
  EXPECT_EQ(got[2].st.size, 4u);
  // got[3] is SHORT.ZIP, which was created with mtime kJan2024.
  EXPECT_EQ(got[3].st.mtime, kJan2024);
  EXPECT_EQ(got[4].st.type, HostStat::Type::Directory);
  EXPECT_FALSE(got[4].hasAttribute);
  // At this level a missing directory is kRcFileNotFound, not the Host's kRcPathNotFound.
  EXPECT_EQ(tree->fs().listDirInfo(
                dir + "/NODIR", [](const std::string&) { return true; }, "user.test", got),
            kRcFileNotFound);
}

TEST_P(HostContract, ExclusiveLockIsNotShared) {
  tree->file("A/X.ZIP");
  std::unique_ptr<HostLock> first, second;
  ASSERT_EQ(host.lockExclusive("D:\\a\\x.zip", first), 0);
  // A different spelling still names the same file, so the second holder is refused.
  EXPECT_EQ(host.lockExclusive("D:\\A\\X.ZIP", second), kRcSharingViolation);
  // Dropping the HostLock releases the lock, after which the same request succeeds.
  first.reset();
  EXPECT_EQ(host.lockExclusive("D:\\A\\X.ZIP", second), 0);
  // lockExclusive does not create a missing file.
  EXPECT_EQ(host.lockExclusive("D:\\A\\NONE", first), kRcFileNotFound);
}

// The run lock's file: created when missing, kept as it is when present,
// one holder at a time, never reached through a link.
TEST_P(HostContract, LockFileIsCreatedKeptAndNotShared) {
  tree->file("A/other.lck", "held before");
  tree->link("A/LINK.LCK", "target.txt");
  tree->dir("A/DIR.LCK");
  std::unique_ptr<HostLock> first, second;
  // RUN.LCK does not exist yet, so it is created with that spelling and no content.
  ASSERT_EQ(host.lockFile("D:\\A\\RUN.LCK", first), 0);
  EXPECT_EQ(tree->names("A"),
            (std::vector<std::string>{"DIR.LCK", "LINK.LCK", "RUN.LCK", "other.lck"}));
  EXPECT_EQ(tree->content("A/RUN.LCK"), "");
  EXPECT_EQ(host.lockFile("d:\\a\\run.lck", second), kRcSharingViolation);
  // lockFile and lockExclusive exclude each other.
  EXPECT_EQ(host.lockExclusive("D:\\A\\RUN.LCK", second), kRcSharingViolation);
  first.reset();
  ASSERT_EQ(host.lockFile("d:\\a\\run.lck", second), 0);
  second.reset();

  // An existing file keeps its bytes and its spelling.
  ASSERT_EQ(host.lockFile("D:\\A\\OTHER.LCK", first), 0);
  EXPECT_EQ(tree->content("A/other.lck"), "held before");
  EXPECT_EQ(tree->names("A"),
            (std::vector<std::string>{"DIR.LCK", "LINK.LCK", "RUN.LCK", "other.lck"}));
  first.reset();

  // A link at the name is not followed: its target is neither created nor
  // locked.
  EXPECT_NE(host.lockFile("D:\\A\\LINK.LCK", first), 0);
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(tree->names("A"),
            (std::vector<std::string>{"DIR.LCK", "LINK.LCK", "RUN.LCK", "other.lck"}));

  // A directory at the name is kRcAccessDenied, and a missing directory on the way is
  // kRcPathNotFound.
  EXPECT_EQ(host.lockFile("D:\\A\\DIR.LCK", first), kRcAccessDenied);
  EXPECT_EQ(host.lockFile("D:\\NODIR\\RUN.LCK", first), kRcPathNotFound);
}

TEST_P(HostContract, NewFilesAreExclusiveAndNeverMadeThroughLinks) {
  HostFs& fs = tree->fs();
  const std::string r = tree->root();
  tree->file("A/OLD.TXT", "old");
  tree->link("A/LINK", r + "/A/OLD.TXT");
  tree->link("A/DANGLING", r + "/A/NOWHERE");
  std::unique_ptr<HostWriteFile> f;
  // ownerRc starts at -1, so the check after close shows that createNew set it to 0.
  int ownerRc = -1;
  // An existing file, a link to a file and a dangling link all count as taken. Nothing is written
  // through any of them.
  for (const char* taken : {"A/OLD.TXT", "A/LINK", "A/DANGLING"})
    EXPECT_EQ(fs.createNew(r + "/" + taken, nullptr, ownerRc, f), kRcFileExists) << taken;
  EXPECT_EQ(tree->content("A/OLD.TXT"), "old");
  EXPECT_EQ(tree->names("A"), (std::vector<std::string>{"DANGLING", "LINK", "OLD.TXT"}));

  HostStat st;
  // lstat describes the link itself, and stat describes its target.
  ASSERT_EQ(fs.lstat(r + "/A/LINK", st), 0);
  EXPECT_EQ(st.type, HostStat::Type::Link);
  ASSERT_EQ(fs.stat(r + "/A/LINK", st), 0);
  EXPECT_EQ(st.type, HostStat::Type::Regular);
  EXPECT_EQ(fs.lstat(r + "/A/NONE", st), kRcFileNotFound);

  ASSERT_EQ(fs.createNew(r + "/A/NEW.TXT", nullptr, ownerRc, f), 0);
  ASSERT_EQ(f->write("new", 3), 0);
  EXPECT_EQ(f->sync(), 0);
  EXPECT_EQ(f->close(), 0);
  EXPECT_EQ(ownerRc, 0);
  // A hard link to an existing name fails with kRcFileExists instead of replacing it.
  EXPECT_EQ(fs.link(r + "/A/NEW.TXT", r + "/A/SECOND.TXT"), 0);
  EXPECT_EQ(fs.link(r + "/A/NEW.TXT", r + "/A/OLD.TXT"), kRcFileExists);
  EXPECT_EQ(tree->content("A/SECOND.TXT"), "new");
  HostStat a, b;
  ASSERT_EQ(fs.stat(r + "/A/NEW.TXT", a), 0);
  ASSERT_EQ(fs.stat(r + "/A/SECOND.TXT", b), 0);
  // The two names share one inode, which confirms a hard link and not a copy.
  EXPECT_EQ(a.inode, b.inode);
  EXPECT_EQ(fs.syncDir(r + "/A"), 0);
  EXPECT_EQ(fs.remove(r + "/A/NEW.TXT"), 0);
  EXPECT_EQ(fs.remove(r + "/A/SECOND.TXT"), 0);
  // Removing LINK removes only the link, and OLD.TXT keeps its bytes.
  ASSERT_EQ(fs.remove(r + "/A/LINK"), 0);
  EXPECT_EQ(tree->content("A/OLD.TXT"), "old");
}

TEST_P(HostContract, ReplacementKeepsSpellingModeAndBackup) {
  tree->file("A/files.bbs", "old\r\n");
  tree->chmod("A/files.bbs", 0640);
  tree->dir("A/SUB");
  ReplaceOptions opt;
  // The backup is an OS/2 path. It receives the old content on commit.
  opt.backup = "D:\\A\\FILES.BAK";
  std::unique_ptr<Replacement> r;
  ASSERT_EQ(host.beginReplace("D:\\A\\FILES.BBS", opt, r), 0);
  r->out().write("new\n");
  // Until the commit the old file is in place; the new one is a dot-file.
  EXPECT_EQ(tree->content("A/files.bbs"), "old\r\n");
  // Until commit the new content is in a dot-file, and the search leaves dot-files out.
  EXPECT_EQ(found("D:\\A\\*.*"), (std::vector<std::string>{"files.bbs"}));
  ASSERT_EQ(r->commit(), 0);
  // The backup is spelled as given, while the replaced file keeps its lower-case spelling.
  EXPECT_EQ(tree->names("A"), (std::vector<std::string>{"FILES.BAK", "SUB", "files.bbs"}));
  EXPECT_EQ(tree->content("A/files.bbs"), "new\r\n");
  EXPECT_EQ(tree->content("A/FILES.BAK"), "old\r\n");
  HostStat st;
  ASSERT_EQ(tree->fs().stat(tree->root() + "/A/files.bbs", st), 0);
  // The replacement takes over the old file's mode 0640.
  EXPECT_EQ(st.mode, 0640u);
  EXPECT_EQ(host.unwrittenOutputs(), 0);

  // Dropped without a commit: nothing changes, and it counts as unwritten.
  ASSERT_EQ(host.beginReplace("D:\\A\\FILES.BBS", opt, r), 0);
  r->out().write("never\n");
  // The Replacement is dropped without a commit, so the new content is thrown away.
  r.reset();
  EXPECT_EQ(tree->names("A"), (std::vector<std::string>{"FILES.BAK", "SUB", "files.bbs"}));
  EXPECT_EQ(tree->content("A/files.bbs"), "new\r\n");
  EXPECT_EQ(host.unwrittenOutputs(), 1);

  // A directory on the way or at the name is refused before anything moves.
  EXPECT_EQ(host.beginReplace("D:\\NODIR\\X.LST", {}, r), kRcPathNotFound);
  EXPECT_EQ(host.beginReplace("D:\\A\\sub", {}, r), kRcAccessDenied);
  // The dropped replacement (1) and both refused beginReplace calls (2) count as unwritten: 3 in
  // total.
  EXPECT_EQ(host.unwrittenOutputs(), 3);
  EXPECT_EQ(err.text, "");
}

// The unary "+" turns each captureless lambda into a plain function pointer, which TreeMaker
// requires.
INSTANTIATE_TEST_SUITE_P(
    FileSystems, HostContract,
    ::testing::Values(
        +[]() -> std::unique_ptr<Tree> { return std::make_unique<FakeTree>(); },
        +[]() -> std::unique_ptr<Tree> { return std::make_unique<PosixTree>(); }),
    [](const ::testing::TestParamInfo<TreeMaker>& info) {
      // The index follows the order of Values: 0 is the fake and 1 is the POSIX tree.
      return info.index == 0 ? std::string("Fake") : std::string("Posix");
    });

}  // namespace
}  // namespace kv::platform
