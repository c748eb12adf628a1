// PosixFs: the host file system through POSIX calls.
#include "platform/posix_fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/cleanup.h"
#include "platform/rc.h"

namespace kv::platform {
namespace {

// Reads errno at the moment of the call, so it must come before any other call that can change
// errno; the close paths below save errno in a local first for that reason.
int lastRc() { return rcFromErrno(errno); }

// Sockets, FIFOs and device files all fall to Other; only regular files, directories and symbolic
// links get a type of their own.
HostStat::Type typeOf(mode_t mode) {
  if (S_ISREG(mode)) return HostStat::Type::Regular;
  if (S_ISDIR(mode)) return HostStat::Type::Directory;
  if (S_ISLNK(mode)) return HostStat::Type::Link;
  return HostStat::Type::Other;
}

// Owns the descriptor that createNew opened. The first failure is kept in error_. After it, write
// and sync return that failure at once without touching the file. close still closes the
// descriptor but reports the kept failure rather than its own.
class PosixWriteFile : public HostWriteFile {
 public:
  PosixWriteFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixWriteFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  // write(2) may take only part of the bytes, so it loops until all are written; EINTR repeats the
  // same step. A zero-byte result counts as a full disk so the loop cannot spin. Example: 10000
  // bytes with a first write of 4096 advances data by 4096 and leaves 5904 for the next pass.
  int write(const char* data, size_t size) override {
    if (error_) return error_;
    while (size > 0) {
      beforeStep("write", path_.c_str());
      ssize_t n = ::write(fd_, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        return error_ = lastRc();
      }
      if (n == 0) return error_ = kRcDiskFull;
      data += n;
      size -= static_cast<size_t>(n);
    }
    return kRcOk;
  }

  // Returns error_ without syncing when a failure is already kept or the descriptor is closed;
  // after a clean close that is 0.
  int sync() override {
    if (error_ || fd_ < 0) return error_;
    beforeStep("fsync", path_.c_str());
    while (::fsync(fd_) != 0) {
      if (errno == EINTR) continue;
      // A file system that cannot sync a file (a pipe, /dev/null) has
      // nothing to lose in a crash.
      if (errno == EINVAL || errno == EROFS) break;
      return error_ = lastRc();
    }
    return kRcOk;
  }

  // A second close returns the kept error without closing again. fd_ becomes -1 before the error
  // check so the destructor never closes the descriptor a second time. A failing close is recorded
  // only when no earlier failure is kept.
  int close() override {
    if (fd_ < 0) return error_;
    beforeStep("close", path_.c_str());
    int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0 && !error_) error_ = lastRc();
    return error_;
  }

 private:
  int fd_;
  std::string path_;
  int error_ = 0;
};

// Both locks live as long as the descriptor; closing it releases them.
class PosixLock : public HostLock {
 public:
  // Takes ownership of the descriptor; the destructor's close is what drops the flock and any
  // fcntl lock on it.
  explicit PosixLock(int fd) : fd_(fd) {}
  ~PosixLock() override { ::close(fd_); }

 private:
  int fd_;
};

// flock reports a lock held elsewhere as EWOULDBLOCK, and fcntl F_SETLK reports it as EACCES or
// EAGAIN, so all of these become a sharing violation. Any other errno goes through rcFromErrno.
int lockRc(int err) {
  return (err == EWOULDBLOCK || err == EAGAIN || err == EACCES) ? kRcSharingViolation
                                                                : rcFromErrno(err);
}

// Size of the stack buffer for the first try of both attribute reads; a value that fits is read
// with one system call.
constexpr size_t kSmallAttribute = 256;

// The errors that say a file system keeps no extended attributes.
bool noAttributes(int err) { return err == ENOTSUP || err == EOPNOTSUPP || err == ENOSYS; }

// getxattr(2) by path: 0 with the value, else an rc and the errno in `err`.
int readAttribute(const std::string& path, const std::string& name, std::string& value, int& err) {
  // Left at 0 on success. fileAttribute looks at err to tell a file system without attributes
  // apart from other failures.
  err = 0;
  // Most values are short: one call into a buffer, sizing only when it is
  // too small.
  char small[kSmallAttribute];
  ssize_t got = ::getxattr(path.c_str(), name.c_str(), small, sizeof small);
  if (got >= 0) {
    value.assign(small, static_cast<size_t>(got));
    return kRcOk;
  }
  // ERANGE means the value is longer than the buffer. The code asks for the size, then reads into
  // exactly that much. If the value grew between the two calls, the read fails with ERANGE and the
  // loop asks again. Example: the size query says 300, the value is now 310, so the 300-byte read
  // fails and the next pass asks for the size again.
  if (errno == ERANGE) {
    for (;;) {
      ssize_t n = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
      if (n < 0) break;
      value.assign(static_cast<size_t>(n), '\0');
      // value is already the empty string, so a second read is not needed.
      if (n == 0) return kRcOk;
      ssize_t m = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
      if (m >= 0) {
        value.resize(static_cast<size_t>(m));
        return kRcOk;
      }
      if (errno != ERANGE) break;  // grew in between: ask again
    }
  }
  // errno here belongs to the last failing getxattr. ENODATA means the file exists but lacks that
  // attribute, and it is kept apart from real failures as kRcNoAttribute.
  err = errno;
  if (err == ENODATA) return kRcNoAttribute;
  return rcFromErrno(err);
}

// Whether the kernel lacks getxattrat(2): found once for the process.
std::atomic<bool> getxattratMissing{false};

// getxattr(2) relative to an open directory: getxattrat(2) where the kernel
// has it (Linux 6.13 on), else by path. 0 with the value, else an rc.
class AttributeReader {
 public:
  // First checks the per-device memory of file systems without attributes. On x86-64 Linux it then
  // looks the entry up by name inside the already open directory, so no path is rebuilt. The
  // anonymous struct is the argument block the system call reads: buffer address, buffer size and
  // flags.
  int read(int dirFd, const std::string& dir, const std::string& name, const std::string& attribute,
           const HostStat& st, std::string& value, PosixFs& fs) {
    if (fs.attributesMissingOn(st.device)) return kRcEasNotSupported;
#if defined(__linux__) && defined(__x86_64__)
    // Relaxed order is enough because the flag only ever goes from false to true and guards
    // nothing else. A thread that misses the store just tries the call once more and gets ENOSYS
    // again.
    if (!getxattratMissing.load(std::memory_order_relaxed)) {
      char small[kSmallAttribute];
      struct {
        uint64_t value;
        uint32_t size;
        uint32_t flags;
      } args{reinterpret_cast<uintptr_t>(small), sizeof small, 0};
      long n =
          ::syscall(kGetxattrat, dirFd, name.c_str(), 0, attribute.c_str(), &args, sizeof args);
      if (n >= 0) {
        value.assign(small, static_cast<size_t>(n));
        return kRcOk;
      }
      // The file is there and lacks the attribute, so the path call would give the same answer; it
      // is returned at once.
      if (errno == ENODATA) return kRcNoAttribute;
      if (errno == ENOSYS) getxattratMissing.store(true, std::memory_order_relaxed);
      // Anything else (a long value, a file system without attributes, an
      // odd failure): the path call decides, and remembers a file system
      // that has none.
    }
#else
    (void)dirFd;
#endif
    // The path is rebuilt from dir and name, adding a slash only when dir does not already end in
    // one. dir must not be empty, since its last character is read.
    return fs.fileAttribute(dir.back() == '/' ? dir + name : dir + "/" + name, st, attribute,
                            value);
  }

 private:
  static constexpr long kGetxattrat = 464;
};

}  // namespace

// errno is set to 0 before each readdir, so a null return with errno still 0 means the end of the
// directory and a nonzero errno means a read error. Entries whose stat fails, such as one removed
// in between, are left out silently. hasAttribute is true only when the attribute read succeeded,
// and only regular files are asked.
int PosixFs::listDirInfo(const std::string& dir,
                         const std::function<bool(const std::string&)>& want,
                         const std::string& attribute, std::vector<DirEntryInfo>& out) {
  out.clear();
  DIR* d = ::opendir(dir.c_str());
  if (!d) return lastRc();
  const int fd = ::dirfd(d);
  AttributeReader attributes;
  errno = 0;
  while (struct dirent* e = ::readdir(d)) {
    DirEntryInfo info;
    info.name = e->d_name;
    // The filter runs before any stat, so entries it rejects cost no system call.
    if (info.name == "." || info.name == ".." || !want(info.name)) {
      errno = 0;
      continue;
    }
    // The bare d_name is resolved relative to the open directory's descriptor, so the stat looks
    // at the entry just read.
    if (statAt(fd, e->d_name, info.st) == kRcOk) {
      if (info.st.type == HostStat::Type::Regular)
        info.hasAttribute =
            attributes.read(fd, dir, info.name, attribute, info.st, info.attribute, *this) == kRcOk;
      out.push_back(std::move(info));
    }
    errno = 0;
  }
  // The result is taken before closedir, which could otherwise overwrite errno.
  int rc = errno ? lastRc() : kRcOk;
  ::closedir(d);
  return rc;
}

int PosixFs::stat(const std::string& path, HostStat& st) {
  return statAt(AT_FDCWD, path.c_str(), st);
}

// Uses lstat, so a symbolic link is reported as itself; link is left untouched on failure.
int PosixFs::isSymbolicLink(const std::string& path, bool& link) {
  struct stat sb {};
  if (::lstat(path.c_str(), &sb) != 0) return lastRc();
  link = S_ISLNK(sb.st_mode);
  return kRcOk;
}

int PosixFs::lstat(const std::string& path, HostStat& st) {
  return statAt(AT_FDCWD, path.c_str(), st, AT_SYMLINK_NOFOLLOW);
}

// Prefers statx where the headers define it, and also asks for the birth time. birthTime is
// cleared first and set only when the kernel marks it in stx_mask, because st may be reused. Only
// ENOSYS falls back to fstatat; other statx failures are returned as they are. mode keeps the
// permission, set-id and sticky bits, and type is held separately.
int PosixFs::statAt(int dirFd, const char* path, HostStat& st, int flags) {
#ifdef STATX_BTIME
  struct statx sx {};
  if (::statx(dirFd, path, flags, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0) {
    st.type = typeOf(sx.stx_mode);
    st.size = sx.stx_size;
    st.mtime = sx.stx_mtime.tv_sec;
    st.mtimeNs = sx.stx_mtime.tv_nsec;
    st.atime = sx.stx_atime.tv_sec;
    st.birthTime.reset();
    if (sx.stx_mask & STATX_BTIME) st.birthTime = sx.stx_btime.tv_sec;
    st.mode = sx.stx_mode & 07777;
    st.uid = sx.stx_uid;
    st.gid = sx.stx_gid;
    // statx gives the device as major and minor numbers. makedev turns them back into one dev_t,
    // so the value matches st_dev from the fstatat path, and device comparisons agree whichever
    // path filled st.
    st.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    st.inode = sx.stx_ino;
    return kRcOk;
  }
  if (errno != ENOSYS) return lastRc();
#endif
  struct ::stat sb {};
  if (::fstatat(dirFd, path, &sb, flags) != 0) return lastRc();
  st.type = typeOf(sb.st_mode);
  st.size = static_cast<uint64_t>(sb.st_size);
  st.mtime = sb.st_mtime;
  st.mtimeNs = sb.st_mtim.tv_nsec;
  st.atime = sb.st_atime;
  st.birthTime.reset();
  st.mode = sb.st_mode & 07777;
  st.uid = sb.st_uid;
  st.gid = sb.st_gid;
  st.device = sb.st_dev;
  st.inode = sb.st_ino;
  return kRcOk;
}

// Uses the same errno protocol as listDirInfo. Names come in readdir order without sorting, and
// names is cleared even when opendir fails.
int PosixFs::listDir(const std::string& dir, std::vector<std::string>& names) {
  names.clear();
  DIR* d = ::opendir(dir.c_str());
  if (!d) return lastRc();
  errno = 0;
  while (struct dirent* e = ::readdir(d)) {
    std::string n(e->d_name);
    if (n != "." && n != "..") names.push_back(std::move(n));
    errno = 0;
  }
  int rc = errno ? lastRc() : kRcOk;
  ::closedir(d);
  return rc;
}

// The fstat size is only a hint for reserve, and reading goes on to end of file. A file that grows
// or shrinks meanwhile is read as it is, and one that reports size 0 is still read fully. On a
// read error, data keeps what was read so far.
int PosixFs::readAll(const std::string& path, std::string& data) {
  data.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return lastRc();
  struct ::stat sb {};
  if (::fstat(fd, &sb) == 0 && sb.st_size > 0) data.reserve(static_cast<size_t>(sb.st_size));
  char buf[65536];
  int rc = kRcOk;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      rc = lastRc();
      break;
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return rc;
}

namespace {

// The size is fixed when the file is opened. pread takes an explicit offset, so no shared file
// position is moved. readAt returns what a single pread gives: got may be smaller than size, and 0
// at end of file, so callers loop.
class PosixReadFile : public HostReadFile {
 public:
  PosixReadFile(int fd, uint64_t size) : fd_(fd), size_(size) {}
  ~PosixReadFile() override { ::close(fd_); }
  PosixReadFile(const PosixReadFile&) = delete;
  PosixReadFile& operator=(const PosixReadFile&) = delete;

  uint64_t size() const override { return size_; }
  int readAt(uint64_t offset, char* data, size_t size, size_t& got) override {
    got = 0;
    for (;;) {
      ssize_t n = ::pread(fd_, data, size, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return lastRc();
      got = static_cast<size_t>(n);
      return kRcOk;
    }
  }

 private:
  int fd_;
  uint64_t size_;
};

}  // namespace

int PosixFs::openRead(const std::string& path, std::unique_ptr<HostReadFile>& out) {
  // O_NOCTTY keeps a terminal device from becoming the process's controlling terminal. Anything
  // that is not a regular file is refused with access denied once it is open.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return lastRc();
  struct ::stat sb {};
  if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
    ::close(fd);
    return kRcAccessDenied;
  }
  out = std::make_unique<PosixReadFile>(fd, static_cast<uint64_t>(sb.st_size));
  return kRcOk;
}

// O_EXCL with O_NOFOLLOW means an existing name, including a symbolic link, is never opened;
// EEXIST becomes kRcFileExists so the caller can try another name. The path is registered as
// temporary as soon as it exists. ownerRc is separate from the result because the file is still
// handed out when its owner or mode could not be copied.
int PosixFs::createNew(const std::string& path, const HostStat* like, int& ownerRc,
                       std::unique_ptr<HostWriteFile>& out) {
  ownerRc = kRcOk;
  beforeStep("create", path.c_str());
  // Private until it has its owner and mode; the umask decides otherwise.
  const mode_t initial = like ? 0600 : 0666;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, initial);
  if (fd < 0) return errno == EEXIST ? kRcFileExists : lastRc();
  registerTemporary(path.c_str());
  if (like) {
    // The owner first: a change of owner clears the set-id bits that the
    // mode then sets. Where the owner cannot be given (not root), the group
    // alone may still be.
    if (::fchown(fd, like->uid, like->gid) != 0) {
      // Example: a user who is not root replaces their own file that belongs to a group they are
      // in. fchown to the user fails, the group-only fchown succeeds, and the owner already
      // matches, so ownerRc returns to 0.
      ownerRc = lastRc();
      struct ::stat sb {};
      if (::fchown(fd, static_cast<uid_t>(-1), like->gid) == 0 && ::fstat(fd, &sb) == 0 &&
          sb.st_uid == like->uid)
        ownerRc = kRcOk;
    }
    // A failing fchmod is reported only when the owner step left no failure, so the first failure
    // is kept.
    if (::fchmod(fd, static_cast<mode_t>(like->mode & 07777)) != 0 && !ownerRc) ownerRc = lastRc();
  }
  out = std::make_unique<PosixWriteFile>(fd, path);
  return kRcOk;
}

int PosixFs::link(const std::string& from, const std::string& to) {
  beforeStep("link", to.c_str());
  if (::link(from.c_str(), to.c_str()) == 0) {
    registerTemporary(to.c_str());
    return kRcOk;
  }
  if (errno == EEXIST) return kRcFileExists;
  // A file system without hard links, a second device, or a full link count all become access
  // denied; makeBackup copies the file in that case.
  if (errno == EPERM || errno == EXDEV || errno == EMLINK) return kRcAccessDenied;
  return lastRc();
}

// fsync on a directory opened read-only is what makes the creates and renames in it durable.
// EINVAL, EROFS and EBADF from that fsync count as success.
int PosixFs::syncDir(const std::string& dir) {
  beforeStep("fsync", dir.c_str());
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return lastRc();
  int rc = kRcOk;
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    // Some file systems cannot sync a directory; their renames are as
    // durable as they get.
    if (errno != EINVAL && errno != EROFS && errno != EBADF) rc = lastRc();
    break;
  }
  ::close(fd);
  return rc;
}

// On success the source name is no longer registered as temporary; a failed rename keeps it
// registered.
int PosixFs::rename(const std::string& from, const std::string& to) {
  beforeStep("rename", to.c_str());
  if (::rename(from.c_str(), to.c_str()) != 0) return lastRc();
  forgetTemporary(from.c_str());
  return kRcOk;
}

int PosixFs::remove(const std::string& path) {
  beforeStep("unlink", path.c_str());
  if (::unlink(path.c_str()) != 0) return lastRc();
  forgetTemporary(path.c_str());
  return kRcOk;
}

// Reads straight by path; this call neither consults nor updates the per-device memory of file
// systems without attributes.
int PosixFs::getXattr(const std::string& path, const std::string& name, std::string& value) {
  int err = 0;
  return readAttribute(path, name, value, err);
}

// Once a device answers ENOTSUP, EOPNOTSUPP or ENOSYS, every later call for a file on it returns
// kRcEasNotSupported without a system call. ENODATA and other errors are not remembered.
int PosixFs::fileAttribute(const std::string& path, const HostStat& st, const std::string& name,
                           std::string& value) {
  if (attributesMissingOn(st.device)) return kRcEasNotSupported;
  int err = 0;
  const int rc = readAttribute(path, name, value, err);
  if (rc == kRcOk || !noAttributes(err)) return rc;
  noteAttributesMissing(st.device);
  return kRcEasNotSupported;
}

int PosixFs::setXattr(const std::string& path, const std::string& name, const std::string& value) {
  if (::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0) return kRcOk;
  return lastRc();
}

// Takes two locks on one descriptor, flock and then a whole-file fcntl write lock; F_WRLCK needs
// the O_RDWR open. Both are non-blocking. When either fails, the descriptor is closed, which drops
// whatever was taken.
int PosixFs::lockExclusive(const std::string& path, std::unique_ptr<HostLock>& out) {
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return lastRc();
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    return lockRc(err);
  }
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;  // the whole file, however long it grows
  if (::fcntl(fd, F_SETLK, &fl) != 0) {
    int err = errno;
    ::close(fd);
    return lockRc(err);
  }
  out = std::make_unique<PosixLock>(fd);
  return kRcOk;
}

int PosixFs::lockFile(const std::string& path, std::unique_ptr<HostLock>& out) {
  // Read access is enough for flock, so a lock file that another user's run
  // created still serves. O_NONBLOCK keeps a FIFO at the name from holding
  // the open; it changes nothing for a regular file.
  int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return lastRc();
  struct ::stat sb {};
  if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
    ::close(fd);
    return kRcAccessDenied;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    ::close(fd);
    return lockRc(err);
  }
  out = std::make_unique<PosixLock>(fd);
  return kRcOk;
}

// Returns the default SystemInfo when uname fails. The release is read as a leading number and,
// after a dot, a second one. Example: "6.13.2-generic" gives major 6 and minor 13; a release with
// no dot after its first number leaves minor at its default.
SystemInfo PosixFs::systemInfo() {
  SystemInfo info;
  struct utsname u {};
  if (::uname(&u) != 0) return info;
  info.name = u.sysname;
  const char* p = u.release;
  char* end = nullptr;
  info.major = static_cast<int>(std::strtol(p, &end, 10));
  if (end && *end == '.') info.minor = static_cast<int>(std::strtol(end + 1, nullptr, 10));
  return info;
}

}  // namespace kv::platform
