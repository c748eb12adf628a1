// Case-blind lookups list a folder once per run: the folder names that Host
// keeps, kept current with the run's own creates, renames and removes, and
// the memory of file systems without extended attributes. Host calls are
// counted through the fake file system.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/dosattrib.h"
#include "platform/folder_names.h"
#include "platform/posix_fs.h"
#include "support/host_fixture.h"
#include "support/temp_tree.h"

namespace kv::platform {
namespace {

using test::FakeFs;
using test::HostFixture;

int replace(Host& host, const std::string& path, const std::string& text) {
  std::unique_ptr<Replacement> r;
  if (int rc = host.beginReplace(path, ReplaceOptions{}, r)) return rc;
  r->out().write(text.c_str());
  return r->commit();
}

TEST(HostFolders, ManyFilesWrittenIntoOneFolderListItOnce) {
  HostFixture f;
  f.fs.addDir("/c/SHARED");
  f.fs.addFile("/c/SHARED/old.bbs", "old\n");
  for (int i = 0; i < 40; ++i) f.fs.addFile("/c/SHARED/F" + std::to_string(i) + ".ZIP");
  f.fs.resetCalls();
  for (int i = 0; i < 30; ++i)
    ASSERT_EQ(replace(f.host, "C:\\SHARED\\AREA" + std::to_string(i) + ".BBS", "x\n"), 0) << i;
  // The file spelled otherwise is still found and keeps its spelling.
  ASSERT_EQ(replace(f.host, "C:\\SHARED\\OLD.BBS", "new\n"), 0);
  EXPECT_EQ(f.fs.calls(FakeFs::Op::ListDir), 1);
  EXPECT_EQ(f.fs.file("/c/SHARED/old.bbs"), "new\r\n");
  EXPECT_FALSE(f.fs.has("/c/SHARED/OLD.BBS"));
  EXPECT_EQ(f.fs.file("/c/SHARED/AREA29.BBS"), "x\r\n");
}

// After the folder is listed, the program's own changes are what later
// lookups see: a file it wrote keeps its spelling when asked for in another
// case, a renamed file is found under its new name only, a removed one no
// more, and no temporary file of the run is taken for a leftover.
TEST(HostFolders, LookupsSeeTheRunsOwnCreatesRenamesAndRemoves) {
  HostFixture f;
  f.fs.addFile("/c/L/keep.txt", "k");
  std::string data;
  ASSERT_EQ(f.host.readFile("C:\\L\\KEEP.TXT", data), 0);  // lists the folder
  ASSERT_EQ(replace(f.host, "C:\\L\\New.Lst", "1\n"), 0);
  ASSERT_EQ(replace(f.host, "C:\\L\\NEW.LST", "2\n"), 0);
  EXPECT_EQ(f.fs.list("/c/L"), (std::vector<std::string>{"New.Lst", "keep.txt"}));
  EXPECT_EQ(f.fs.file("/c/L/New.Lst"), "2\r\n");

  ASSERT_EQ(f.host.rename("C:\\L\\NEW.LST", "C:\\L\\Moved.Lst"), 0);
  EXPECT_TRUE(f.host.exists("C:\\L\\MOVED.LST"));
  EXPECT_FALSE(f.host.exists("C:\\L\\NEW.LST"));
  ASSERT_EQ(f.host.remove("C:\\L\\moved.lst"), 0);
  EXPECT_FALSE(f.host.exists("C:\\L\\MOVED.LST"));
  ASSERT_EQ(replace(f.host, "C:\\L\\MOVED.LST", "3\n"), 0);
  EXPECT_EQ(f.fs.list("/c/L"), (std::vector<std::string>{"MOVED.LST", "keep.txt"}));

  std::unique_ptr<HostLock> lock;
  ASSERT_EQ(f.host.lockFile("C:\\L\\Run.Lck", lock), 0);
  lock.reset();
  ASSERT_EQ(f.host.lockFile("C:\\L\\RUN.LCK", lock), 0);
  EXPECT_TRUE(f.fs.has("/c/L/Run.Lck"));
  EXPECT_FALSE(f.fs.has("/c/L/RUN.LCK"));
  EXPECT_EQ(f.fs.calls(FakeFs::Op::ListDir), 1);
  EXPECT_EQ(f.err.text, "");
}

// Two drives mapped to one folder share its names: what is written through
// one is found in another case through the other.
TEST(HostFolders, AFolderReachedByTwoPathsIsOneFolder) {
  HostFixture f({{"OS2_DRIVE_C", "/c"}, {"OS2_DRIVE_D", "/d"}});
  f.fs.addDir("/c/SHARED");
  f.fs.addLink("/d", "/c/SHARED");
  f.fs.addFile("/c/SHARED/a.txt");
  EXPECT_TRUE(f.host.exists("D:\\A.TXT"));  // lists the folder as D:
  ASSERT_EQ(replace(f.host, "C:\\SHARED\\Lists.Lst", "1\n"), 0);
  ASSERT_EQ(replace(f.host, "D:\\LISTS.LST", "2\n"), 0);
  EXPECT_EQ(f.fs.list("/c/SHARED"), (std::vector<std::string>{"Lists.Lst", "a.txt"}));
  EXPECT_EQ(f.fs.calls(FakeFs::Op::ListDir), 1);
}

// Temporary files of an earlier run are found in the listing and removed.
TEST(HostFolders, LeftoversOfAnEarlierRunAreStillRemoved) {
  HostFixture f;
  f.fs.addFile("/c/L/A.LST", "old");
  f.fs.addFile("/c/L/.A.LST.~kv99.1", "half");
  f.fs.addFile("/c/L/.B.LST.~kv99.1", "half");
  ASSERT_EQ(replace(f.host, "C:\\L\\A.LST", "new\n"), 0);
  ASSERT_EQ(replace(f.host, "C:\\L\\B.LST", "new\n"), 0);
  EXPECT_EQ(f.fs.list("/c/L"), (std::vector<std::string>{"A.LST", "B.LST"}));
  EXPECT_EQ(f.fs.calls(FakeFs::Op::ListDir), 1);
}

TEST(FolderNames, ForgetsTheFoldersUsedLeastRecentlyBeyondItsLimit) {
  FakeFs fs;
  for (const char* dir : {"/a", "/b", "/c"})
    for (const char* name : {"X", "Y"}) fs.addFile(std::string(dir) + "/" + name);
  FolderNames names(fs, 4);  // two folders' worth
  std::vector<std::string> found;
  auto lists = [&fs, &names, &found](const char* dir) {
    const long before = fs.calls(FakeFs::Op::ListDir);
    EXPECT_EQ(names.find(dir, "X", false, found), 0);
    EXPECT_EQ(found, std::vector<std::string>{"X"}) << dir;
    return fs.calls(FakeFs::Op::ListDir) - before;
  };
  EXPECT_EQ(lists("/a"), 1);
  EXPECT_EQ(lists("/b"), 1);
  EXPECT_EQ(lists("/a"), 0);
  EXPECT_EQ(lists("/c"), 1);  // /b goes
  EXPECT_EQ(lists("/a"), 0);
  EXPECT_EQ(lists("/b"), 1);
  EXPECT_EQ(names.find("/missing", "X", false, found), kRcFileNotFound);
}

// Lookups, creations and removals from several threads at once leave every
// folder's names as the disk has them.
TEST(FolderNames, ManyThreadsAtOnceOverTheRealFileSystem) {
  test::TempDir tmp("kv-folders");
  auto folder = [&tmp](int d) { return (tmp.path() / ("d" + std::to_string(d))).string(); };
  PosixFs fs;
  FolderNames names(fs, 64);  // some folders are forgotten and listed again
  constexpr int kFolders = 6, kFiles = 20;
  for (int d = 0; d < kFolders; ++d)
    for (int i = 0; i < kFiles; ++i) test::spit(folder(d) + "/f" + std::to_string(i), "");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      std::vector<std::string> found;
      for (int round = 0; round < 50; ++round) {
        const std::string dir = folder((t + round) % kFolders);
        EXPECT_EQ(names.find(dir, "F" + std::to_string(round % kFiles), false, found), 0);
        EXPECT_EQ(found.size(), 1u);
        const std::string mine = dir + "/t" + std::to_string(t);
        std::unique_ptr<HostWriteFile> out;
        int ownerRc = 0;
        if (fs.createNew(mine, nullptr, ownerRc, out) == kRcOk) {
          out->close();
          names.added(mine);
        }
        if (round % 2 && fs.remove(mine) == kRcOk) names.removed(mine);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int d = 0; d < kFolders; ++d) {
    const std::string dir = folder(d);
    std::vector<std::string> listed;
    ASSERT_EQ(fs.listDir(dir, listed), 0);
    for (const std::string& n : listed) {
      std::vector<std::string> found;
      EXPECT_EQ(names.find(dir, names.key(n), false, found), 0);
      EXPECT_EQ(found, std::vector<std::string>{n}) << dir << "/" << n;
    }
    for (int t = 0; t < 4; ++t) {
      std::vector<std::string> found;
      const std::string n = "t" + std::to_string(t);
      EXPECT_EQ(names.find(dir, names.key(n), false, found), 0);
      const auto onDisk = std::count(listed.begin(), listed.end(), n);
      EXPECT_EQ(static_cast<long>(found.size()), onDisk) << dir << "/" << n;
    }
  }
}

// Every file on a file system without extended attributes cost a failing
// call; now the first one does, per file system.
TEST(HostAttributes, AFileSystemWithoutThemIsAskedOnce) {
  HostFixture f;
  f.fs.mount("/c/NOEA", 2, false);
  f.fs.mount("/c/EA", 3, true);
  for (int i = 0; i < 20; ++i) {
    f.fs.addFile("/c/NOEA/F" + std::to_string(i) + ".ZIP");
    f.fs.addFile("/c/EA/F" + std::to_string(i) + ".ZIP");
  }
  f.fs.putXattr("/c/EA/F7.ZIP", kDosAttribName, dosAttribWithCreationTime("", 1700000000));
  std::vector<FoundFile> found;
  ASSERT_EQ(f.host.findFiles("C:\\NOEA\\*.*", found), 0);
  ASSERT_EQ(found.size(), 20u);
  FileInfo info;
  ASSERT_EQ(f.host.fileInfo("C:\\NOEA\\F3.ZIP", info), 0);
  EXPECT_EQ(info.creationDate, 0);
  EXPECT_EQ(f.fs.calls(FakeFs::Op::GetXattr), 1);

  // Another file system is asked for each of its files.
  ASSERT_EQ(f.host.findFiles("C:\\EA\\*.*", found), 0);
  EXPECT_EQ(f.fs.calls(FakeFs::Op::GetXattr), 21);
  ASSERT_EQ(found.size(), 20u);
  for (const FoundFile& file : found)
    EXPECT_EQ(file.info.creationDate != 0, file.name == "F7.ZIP") << file.name;
}

}  // namespace
}  // namespace kv::platform
