// FakeFs: an in-memory HostFs for tests. Host paths are plain strings such
// as "/bbs/d/FILES/UTIL/FILES.BBS"; names are case-sensitive, as on Linux.
// A relative path is taken from the fake's current directory ("/" unless
// set). Any operation on a chosen path can be made to fail with a chosen
// return code, so tests reach the error paths of the code above HostFs.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/host_fs.h"
#include "platform/out_file.h"

namespace kv::test {

class FakeFs : public platform::HostFs {
 public:
  // 2024-01-15 10:30:00 UTC: the time given to files added without one.
  static constexpr int64_t kDefaultTime = 1705314600;

  enum class Op {
    Stat,
    ListDir,
    Read,
    OpenWrite,
    Write,
    Close,
    Rename,
    Remove,
    GetXattr,
    SetXattr,
    Lock,
    CreateNew,
    Link,
    Sync,
    SyncDir
  };

  struct Node {
    enum class Kind { File, Dir, Link, Other } kind = Kind::File;
    std::string content;  // a file's bytes; a link's target
    int64_t mtime = kDefaultTime;
    int64_t atime = kDefaultTime;
    std::optional<int64_t> birthTime;
    std::map<std::string, std::string> xattrs;
    uint32_t mode = 0644;
    uint32_t uid = 0, gid = 0;
    uint64_t inode = 0;  // given when the node is made; a hard link shares it
  };

  FakeFs();

  // --- building the tree (parents are created as needed) ---
  void addDir(const std::string& path, int64_t mtime = kDefaultTime);
  void addFile(const std::string& path, const std::string& content = "",
               int64_t mtime = kDefaultTime);
  void addFile(const std::string& path, const std::string& content, int64_t mtime, int64_t atime,
               std::optional<int64_t> birthTime = std::nullopt);
  // A symbolic link to `target` (absolute, or relative to the link's directory).
  void addLink(const std::string& path, const std::string& target);
  // A device, socket or pipe: listed, but neither file nor directory.
  void addOther(const std::string& path);
  void setTimes(const std::string& path, int64_t mtime, int64_t atime);
  void setBirthTime(const std::string& path, std::optional<int64_t> t);
  // Stores an extended attribute directly (even when they are "unsupported").
  void putXattr(const std::string& path, const std::string& name, const std::string& value);
  void setCwd(const std::string& dir) { cwd_ = normalize(dir); }
  // The time stamp written files receive.
  void setNow(int64_t t) { now_ = t; }
  // When set, every extended-attribute call fails with 282.
  void setXattrsUnsupported(bool v) { xattrsUnsupported_ = v; }
  // `dir` and everything below it lie on file system `device` (st.device;
  // 1 elsewhere), which keeps extended attributes only when `xattrs` (else
  // every extended-attribute call there fails with 282).
  void mount(const std::string& dir, uint64_t device, bool xattrs);
  // Owner and mode of a node (no links followed).
  void setOwner(const std::string& path, uint32_t uid, uint32_t gid, uint32_t mode);
  // The user the program runs as: the owner of files it creates. Giving a
  // created file another owner fails with `rc` unless 0 (root).
  void setUser(uint32_t uid, uint32_t gid, int ownerChangeRc = 0) {
    uid_ = uid;
    gid_ = gid;
    ownerChangeRc_ = ownerChangeRc;
  }
  // When set, link() fails with 5, as on file systems without hard links.
  void setNoHardLinks(bool v) { noHardLinks_ = v; }

  // --- reading back ---
  bool has(const std::string& path) const;
  bool isDir(const std::string& path) const;
  // Content of a file ("" when there is none; check has()).
  std::string file(const std::string& path) const;
  const Node* node(const std::string& path) const;
  std::optional<std::string> xattr(const std::string& path, const std::string& name) const;
  // Names in a directory, in byte order.
  std::vector<std::string> list(const std::string& dir) const;
  // Every file path, in byte order (handy in failure messages).
  std::vector<std::string> allFiles() const;

  // --- failure injection (path as given to the operation). A failure set
  // for a path also hits the temporary files that stand in for it while it
  // is replaced ("." name ".~kv..." beside it), so a test names the file the
  // program means to write. ---
  void failOn(Op op, const std::string& path, int rc);
  void failOpenWrite(const std::string& path, int rc) { failOn(Op::OpenWrite, path, rc); }
  void failRead(const std::string& path, int rc) { failOn(Op::Read, path, rc); }
  void failRename(const std::string& from, int rc) { failOn(Op::Rename, from, rc); }
  void failRemove(const std::string& path, int rc) { failOn(Op::Remove, path, rc); }
  void failClose(const std::string& path, int rc) { failOn(Op::Close, path, rc); }
  // Writing to `path` fails with `rc` once `afterBytes` bytes are stored
  // (disk full after N bytes); the bytes before stay in the file.
  void failWrite(const std::string& path, int rc, size_t afterBytes = 0);
  // Another process holds a lock on `path`: lockExclusive and lockFile give
  // 32 (or the rc given, such as 5 for a directory that refuses a new file).
  void failLock(const std::string& path, int rc = 32) { failOn(Op::Lock, path, rc); }
  void clearFailures();
  // Memory runs out in the call: `op` on `path` throws std::bad_alloc.
  void exhaustMemoryOn(Op op, const std::string& path) { failOn(op, path, kOutOfMemory); }

  // --- steps: every call that changes something (create, open for
  // writing, write, sync, close, link, rename, remove, directory sync,
  // setXattr) is one step, counted from 1 ---
  long steps() const { return steps_; }
  // Step `n` fails with `rc` and changes nothing.
  void failStep(long n, int rc) {
    failStep_ = n;
    failStepRc_ = rc;
  }
  // The process stops dead before step `n`: that step and every later one
  // change nothing (they fail with 31), as after a kill; reads go on.
  void stopBeforeStep(long n) { stopStep_ = n; }
  bool stopped() const { return stopStep_ > 0 && steps_ >= stopStep_; }
  // Contents of every file closed whole: synced and closed without a
  // failure (what a rename may put in place without cutting anything).
  const std::set<std::string>& closedWhole() const { return closedWhole_; }
  // Paths currently locked through lockExclusive or lockFile.
  bool isLocked(const std::string& path) const { return locked_.count(normalize(path)) > 0; }

  // --- calls: how often each HostFs operation was asked for, failed or
  // not (stat, lstat and isSymbolicLink count as Stat; lockExclusive and
  // lockFile as Lock). Counted under a lock: the calls that only read may
  // come from several threads at once, as the host allows ---
  long calls(Op op) const;
  void resetCalls() {
    std::lock_guard<std::mutex> hold(callsMutex_);
    calls_.clear();
  }

  // --- HostFs ---
  int stat(const std::string& path, platform::HostStat& st) override;
  // Fails where stat is made to fail.
  int isSymbolicLink(const std::string& path, bool& link) override;
  int lstat(const std::string& path, platform::HostStat& st) override;
  int createNew(const std::string& path, const platform::HostStat* like, int& ownerRc,
                std::unique_ptr<platform::HostWriteFile>& out) override;
  int link(const std::string& from, const std::string& to) override;
  int syncDir(const std::string& dir) override;
  int listDir(const std::string& dir, std::vector<std::string>& names) override;
  int readAll(const std::string& path, std::string& data) override;
  int rename(const std::string& from, const std::string& to) override;
  int remove(const std::string& path) override;
  int getXattr(const std::string& path, const std::string& name, std::string& value) override;
  int setXattr(const std::string& path, const std::string& name, const std::string& value) override;
  int lockExclusive(const std::string& path, std::unique_ptr<platform::HostLock>& out) override;

  // Test fixtures only: creates or truncates `path` in place (the programs
  // replace files through Host::beginReplace). Failures injected for
  // OpenWrite, writes and close apply.
  int openWrite(const std::string& path, std::unique_ptr<platform::HostWriteFile>& out);
  // The same as a text file: every '\n' written becomes CR LF.
  int createText(const std::string& path, std::unique_ptr<platform::OutFile>& out);
  int lockFile(const std::string& path, std::unique_ptr<platform::HostLock>& out) override;

  // Absolute, without "." / ".." / doubled or trailing separators.
  std::string normalize(const std::string& path) const;

 private:
  class WriteFile;
  class Lock;
  struct WriteFailure {
    int rc;
    size_t afterBytes;
  };

  // The failure set for `op` on `path` (0: none); throws std::bad_alloc
  // where exhaustMemoryOn() asked for it.
  int injected(Op op, const std::string& path) const;
  static constexpr int kOutOfMemory = -1;
  // The file a temporary file of a replacement stands in for ("" if none).
  static std::string standsFor(const std::string& key);
  std::optional<WriteFailure> writeFailureFor(const std::string& key) const;
  // Counts a step; its failure (an injected one, or the stop) or 0.
  int step();
  void count(Op op) {
    std::lock_guard<std::mutex> hold(callsMutex_);
    ++calls_[op];
  }
  uint64_t newInode() { return ++inodes_; }
  struct Mount {
    uint64_t device = 1;
    bool xattrs = true;
  };
  // The file system a node lies on.
  Mount mountOf(const std::string& key) const;
  void fillStat(const std::string& key, platform::HostStat& st) const;
  // Where a path leads, following links (the last one only when
  // `followLast`): 0 and the node's key, or 2 / 3 as ENOENT / ENOTDIR would.
  // With `mayBeMissing`, a missing last component in an existing directory
  // gives 0 and the key it would have.
  int lookup(const std::string& path, std::string& key, bool followLast = true,
             bool mayBeMissing = false, int depth = 0) const;
  void ensureDirs(const std::string& key);
  Node& put(const std::string& path, Node n);

  std::map<std::string, Node> nodes_;
  std::map<std::pair<Op, std::string>, int> failures_;
  std::map<std::string, WriteFailure> writeFailures_;
  std::set<std::string> locked_;
  std::string cwd_ = "/";
  int64_t now_ = kDefaultTime;
  bool xattrsUnsupported_ = false;
  uint32_t uid_ = 0, gid_ = 0;
  int ownerChangeRc_ = 0;
  bool noHardLinks_ = false;
  uint64_t inodes_ = 0;
  long steps_ = 0, failStep_ = 0, stopStep_ = 0;
  int failStepRc_ = 0;
  std::set<std::string> closedWhole_;
  mutable std::mutex callsMutex_;
  std::map<Op, long> calls_;
  std::map<std::string, Mount> mounts_;
};

}  // namespace kv::test
