// The narrow host file-system interface. Everything the programs ask of the
// operating system's file system goes through one HostFs. Paths here are
// host paths (already translated from the OS/2 form by Host, host.h).
//
// Every call returns an OS/2-style return code (rc.h): 0 on success.
// PosixFs (posix_fs.h) is the real implementation; tests use FakeFs
// (tests/support/fake_fs.h), which implements the same contract in memory.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kv::platform {

struct HostStat {
  // Link only from lstat: stat follows symbolic links.
  enum class Type { Regular, Directory, Other, Link };
  Type type = Type::Regular;
  uint64_t size = 0;
  int64_t mtime = 0;    // seconds since 1970-01-01 UTC
  int64_t mtimeNs = 0;  // and nanoseconds within that second
  int64_t atime = 0;
  std::optional<int64_t> birthTime;  // when the file system reports one
  uint32_t mode = 0;                 // permission bits (07777)
  uint32_t uid = 0, gid = 0;         // owner and group
  uint64_t device = 0, inode = 0;    // which file this is
};

// One entry of a directory listing with its information (listDirInfo).
struct DirEntryInfo {
  std::string name;
  HostStat st;
  bool hasAttribute = false;  // regular files only: the attribute asked for exists
  std::string attribute;      // its value
};

// A file open for writing; bytes are written unchanged.
class HostWriteFile {
 public:
  virtual ~HostWriteFile() = default;
  virtual int write(const char* data, size_t size) = 0;
  // Makes what was written durable (fsync): after a crash it is there.
  virtual int sync() { return 0; }
  // Flushes and closes; returns the first failure of any write or the close.
  virtual int close() = 0;
};

// A regular file open for reading at any offset (archives are read in
// pieces, never whole).
class HostReadFile {
 public:
  virtual ~HostReadFile() = default;
  // The file's size when it was opened.
  virtual uint64_t size() const = 0;
  // Reads up to `size` bytes at `offset`; `got` is 0 at or past the end.
  virtual int readAt(uint64_t offset, char* data, size_t size, size_t& got) = 0;
};

// A HostReadFile over bytes held in memory.
std::unique_ptr<HostReadFile> memoryReadFile(std::string data);

// An exclusive lock held on a file until destroyed.
class HostLock {
 public:
  virtual ~HostLock() = default;
};

class HostFs {
 public:
  virtual ~HostFs() = default;

  // Information on a path, following symbolic links.
  virtual int stat(const std::string& path, HostStat& st) = 0;
  // Whether the path's last component is a symbolic link (not followed).
  virtual int isSymbolicLink(const std::string& path, bool& link) = 0;
  // Information on the path itself: a symbolic link is reported as
  // Type::Link (its size the length of its target), not followed.
  virtual int lstat(const std::string& path, HostStat& st) = 0;
  // The names in a directory (without "." and ".."), in any order.
  virtual int listDir(const std::string& dir, std::vector<std::string>& names) = 0;
  // The entries of a directory (without "." and "..") whose names `want`
  // accepts, in any order, each with its information (as stat) and, for
  // regular files, the value of the extended attribute `attribute` when it
  // exists. Entries whose information cannot be read are left out. The
  // answer is the one listDir, stat and getXattr give; this default asks them
  // one by one, a file system may answer faster.
  virtual int listDirInfo(const std::string& dir,
                          const std::function<bool(const std::string&)>& want,
                          const std::string& attribute, std::vector<DirEntryInfo>& out);
  // The whole content of a regular file.
  virtual int readAll(const std::string& path, std::string& data) = 0;
  // Opens an existing regular file for reading in pieces. This default reads
  // the whole file with readAll; a file system may read on demand.
  virtual int openRead(const std::string& path, std::unique_ptr<HostReadFile>& out);
  // Creates a new file for writing, never through a symbolic link: fails
  // with kRcFileExists when anything (a link included) is at `path`. With
  // `like`, the file gets like's owner, group and permission bits, and
  // `ownerRc` the failure of that (0 when done); without, the defaults.
  virtual int createNew(const std::string& path, const HostStat* like, int& ownerRc,
                        std::unique_ptr<HostWriteFile>& out) = 0;
  // A second name `to` for the file at `from` (a hard link); kRcFileExists
  // when `to` exists. File systems without hard links refuse
  // (kRcAccessDenied or kRcEasNotSupported).
  virtual int link(const std::string& from, const std::string& to) = 0;
  // Makes a directory's entries durable (fsync of the directory), after a
  // rename into it.
  virtual int syncDir(const std::string& dir) = 0;
  // Renames, replacing an existing target.
  virtual int rename(const std::string& from, const std::string& to) = 0;
  virtual int remove(const std::string& path) = 0;
  // Extended attributes of the user namespace. A missing attribute gives
  // kRcNoAttribute; a file system without them gives kRcEasNotSupported.
  virtual int getXattr(const std::string& path, const std::string& name, std::string& value) = 0;
  virtual int setXattr(const std::string& path, const std::string& name,
                       const std::string& value) = 0;
  // The extended attribute `name` of the file at `path`, whose information
  // (as stat gives it) is `st`: getXattr, except that a file system that
  // has answered that it keeps no extended attributes is not asked again
  // for any file on it (st.device), and kRcEasNotSupported comes at once.
  // A tree on such a file system costs one failing call, not one per file.
  virtual int fileAttribute(const std::string& path, const HostStat& st, const std::string& name,
                            std::string& value);
  // Opens an existing file read/write and takes an exclusive lock that
  // others cannot share (kRcSharingViolation when someone holds one).
  virtual int lockExclusive(const std::string& path, std::unique_ptr<HostLock>& out) = 0;
  // Takes an exclusive lock on the lock file `path` without waiting,
  // creating the file when it is missing. An existing file is neither
  // truncated nor written, and a symbolic link at that name is never
  // followed (it gives a failure, as anything but a regular file does).
  // kRcSharingViolation while another holder has the lock; the lock ends
  // when `out` is destroyed or the process ends.
  virtual int lockFile(const std::string& path, std::unique_ptr<HostLock>& out) = 0;

  // Which file systems (st.device) keep no extended attributes, as found so
  // far; safe from several threads at once.
  bool attributesMissingOn(uint64_t device) const;
  void noteAttributesMissing(uint64_t device);

 private:
  std::atomic<bool> anyWithoutAttributes_{false};
  mutable std::mutex devicesMutex_;
  std::vector<uint64_t> devicesWithoutAttributes_;
};

}  // namespace kv::platform
