// QUENDRIL over the machine's own file system: creation dates written to
// user.DOSATTRIB and read back, and files locked by another process.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "collect/collect.h"
#include "datetool/datetool.h"
#include "model/date_text.h"
#include "model/run_context.h"
#include "platform/dosattrib.h"
#include "platform/posix_fs.h"
#include "support/temp_tree.h"

namespace kv::datetool {
namespace {

constexpr int64_t k20030704_123456 = 1057322096;

class QuendrilPosixTest : public ::testing::Test {
 protected:
  QuendrilPosixTest() : clock_(k20030704_123456), host_(fs_, clock_, env(), err_) {}

  static platform::Environment env() {
    platform::Environment e;
    e.vars["OS2_COUNTRY"] = "MDY/:12";
    return e;
  }

  // A file last written (and read) at `mtime` (plus half a second).
  std::string addFile(const std::string& name, int64_t mtime) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path) << "data\n";
    const timespec times[2] = {{mtime, 500000000}, {mtime, 500000000}};
    EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    return path;
  }

  int run(std::vector<std::string> args) {
    std::vector<const char*> argv{"quendril"};
    for (const auto& a : args) argv.push_back(a.c_str());
    out_.text.clear();
    err_.text.clear();
    return runQuendril(host_, out_, err_, static_cast<int>(argv.size()), argv.data());
  }

  static std::string rawAttribute(const std::string& path) {
    char buf[512];
    ssize_t n = ::getxattr(path.c_str(), platform::kDosAttribName, buf, sizeof buf);
    return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
  }

  test::TempDir tmp_{"quendril"};
  std::string dir_ = tmp_.path().string();
  platform::PosixFs fs_;
  platform::FixedClock clock_;
  platform::StringConsole out_, err_;
  platform::Host host_;
};

TEST_F(QuendrilPosixTest, SetCreationDateRoundTrip) {
  const std::string path = addFile("ROUND.ZIP", k20030704_123456);
  const int code = run({dir_ + "/*.zip", "/s"});
  if (out_.text.find("rc=282") != std::string::npos) {
    GTEST_SKIP() << dir_ << " has no user extended attributes";
  }
  EXPECT_EQ(code, 0);
  EXPECT_EQ(out_.text.find("failed"), std::string::npos) << out_.text;

  // The stored value is a version 4 blob with the last-write second.
  const std::string blob = rawAttribute(path);
  ASSERT_EQ(blob.size(), 32u);
  EXPECT_EQ(blob.substr(0, 8), std::string("\0\0\4\0\4\0\0\0", 8));
  EXPECT_EQ(platform::dosAttribCreationTime(blob), k20030704_123456);

  // Read back through the host layer, as every program sees it.
  platform::FileInfo info;
  ASSERT_EQ(host_.fileInfo(path, info), 0);
  EXPECT_EQ(info.creationDate, info.writeDate);
  EXPECT_EQ(info.creationTime, info.writeTime);
  auto date = [&](uint16_t d) { return dateText(host_.country(), d, YearForm::kSince1900); };
  auto time = [&](uint16_t t) { return timeText(host_.country(), t, TimeForm::kSeconds); };
  EXPECT_EQ(out_.text.substr(13), "  C:" + date(info.writeDate) + " " + time(info.writeTime) +
                                      "  A:" + date(info.accessDate) + " " + time(info.accessTime) +
                                      "  W:" + date(info.writeDate) + " " + time(info.writeTime) +
                                      "\n");

  // The file's own times are untouched, to the nanosecond.
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, k20030704_123456);
  EXPECT_EQ(st.st_mtim.tv_nsec, 500000000);
}

// KORVENTA takes a file's arrival from its creation date unless the last
// write is as late or later: a file copied in today with an old write date
// arrived today until QUENDRIL makes its creation date the write date.
// A UTF-8 name, as the shell expands it on the command line, is found and
// set; it is shown in the code page (82h for "é") and control bytes in a
// name are shown as '?'.
TEST_F(QuendrilPosixTest, Utf8AndHostileNamesFromTheCommandLine) {
  addFile("Caf\xC3\xA9.zip", k20030704_123456);
  addFile("esc\x1b[2J.zip", k20030704_123456);
  EXPECT_EQ(run({dir_ + "/Caf\xC3\xA9.zip"}), 0);
  EXPECT_EQ(out_.text.substr(0, 13), "Caf\x82.zip     ") << out_.text;
  EXPECT_EQ(run({dir_ + "/esc*"}), 0);
  EXPECT_EQ(out_.text.substr(0, 13), "esc?[2J.zip  ") << out_.text;
  EXPECT_EQ(run({dir_ + "/Caf\xC3\xA9.zip", "/s"}), 0);
  EXPECT_EQ(out_.text.find("failed"), std::string::npos) << out_.text;
}

TEST_F(QuendrilPosixTest, KorventaScanFollowsTheSetCreationDate) {
  const std::string path = addFile("OLD.ZIP", k20030704_123456);
  const std::string v5("\0\0\5\0\5\0\0\0\x11\0\0\0\x20\0\0\0\x87\xdb\xc7\x7d\x96\x8d\xc0\x01", 24);
  if (::setxattr(path.c_str(), platform::kDosAttribName, v5.data(), v5.size(), 0) != 0) {
    GTEST_SKIP() << dir_ << " has no user extended attributes";
  }
  uint16_t createdDate = 0, createdTime = 0, writeDate = 0, writeTime = 0;
  platform::packLocalTime(k20030704_123456, writeDate, writeTime);

  auto scan = [&](uint16_t& date, uint16_t& time) {
    RunContext ctx(host_, out_, err_);
    AreaEntry area;
    std::strncpy(area.downloadPath, (dir_ + "/").c_str(), sizeof area.downloadPath - 1);
    FileEntry* chain = nullptr;
    ASSERT_EQ(collect::scanDirectory(ctx, area, chain), 1);
    date = chain->arrivalDate;
    time = chain->arrivalTime;
  };
  uint16_t date = 0, time = 0;
  scan(date, time);  // created 2001, before the write: arrival is the write
  EXPECT_EQ(date, writeDate);
  EXPECT_EQ(time, writeTime);

  // Samba says it was created later than written: that is its arrival.
  const std::string later = platform::dosAttribWithCreationTime(v5, 1293839998);  // 2010-12-31
  ASSERT_EQ(::setxattr(path.c_str(), platform::kDosAttribName, later.data(), later.size(), 0), 0);
  scan(date, time);
  platform::packLocalTime(1293839998, createdDate, createdTime);
  EXPECT_EQ(date, createdDate);
  EXPECT_EQ(time, createdTime);

  EXPECT_EQ(run({path, "/s"}), 0);
  scan(date, time);
  EXPECT_EQ(date, writeDate);
  EXPECT_EQ(time, writeTime);
}

TEST_F(QuendrilPosixTest, KeepsSambaAttributes) {
  const std::string path = addFile("HIDDEN.ZIP", k20030704_123456);
  // What smbd 4.17 stores for a hidden, archived file.
  const std::string v5("\0\0\5\0\5\0\0\0\x11\0\0\0\x22\0\0\0\x87\xdb\xc7\x7d\x96\x8d\xc0\x01", 24);
  if (::setxattr(path.c_str(), platform::kDosAttribName, v5.data(), v5.size(), 0) != 0) {
    GTEST_SKIP() << dir_ << " has no user extended attributes";
  }
  EXPECT_EQ(run({path, "/s"}), 0);
  const std::string blob = rawAttribute(path);
  ASSERT_EQ(blob.size(), 32u);
  EXPECT_EQ(blob.substr(12, 4), std::string("\x22\0\0\0", 4));
  EXPECT_EQ(platform::dosAttribCreationTime(blob), k20030704_123456);
}

// Another process holds a lock on a file until told to let go.
class LockHolder {
 public:
  enum class Kind { Flock, Fcntl };

  LockHolder(const std::string& path, Kind kind) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      int fd = ::open(path.c_str(), O_RDWR);
      bool locked = fd >= 0 && lock(fd, kind);
      char c = locked ? 'L' : 'F';
      (void)!::write(ready[1], &c, 1);
      (void)!::read(release[0], &c, 1);  // until the parent closes its end
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char c = 0;
    locked_ = ::read(ready[0], &c, 1) == 1 && c == 'L';
    ::close(ready[0]);
  }
  ~LockHolder() {
    if (release_ >= 0) ::close(release_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  bool locked() const { return locked_; }

 private:
  static bool lock(int fd, Kind kind) {
    if (kind == Kind::Flock) return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    return ::fcntl(fd, F_SETLK, &fl) == 0;
  }

  pid_t pid_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

TEST_F(QuendrilPosixTest, FileLockedByAnotherProcessKeepsItsDates) {
  for (auto kind : {LockHolder::Kind::Flock, LockHolder::Kind::Fcntl}) {
    SCOPED_TRACE(kind == LockHolder::Kind::Flock ? "flock" : "fcntl");
    const std::string path = addFile("BUSY.ZIP", k20030704_123456);
    ::removexattr(path.c_str(), platform::kDosAttribName);
    platform::FileInfo before;
    ASSERT_EQ(host_.fileInfo(path, before), 0);
    {
      LockHolder holder(path, kind);
      ASSERT_TRUE(holder.locked());
      EXPECT_EQ(run({path, "-s"}), 7);
    }
    EXPECT_EQ(out_.text, "DosOpen for " + path + " failed: rc=32\n" + "DosSetFileInfo for " + path +
                             " failed: rc=32\n" + fileLine("BUSY.ZIP", before, host_.country()));
    EXPECT_EQ(rawAttribute(path), "");

    // Once the other process has let go, the change goes through.
    EXPECT_EQ(run({path, "-s"}), 0);
    EXPECT_EQ(out_.text.find("failed"), std::string::npos) << out_.text;
  }
}

}  // namespace
}  // namespace kv::datetool
