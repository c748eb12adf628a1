// The real host file system (POSIX calls), and the host's system name.
#pragma once

#include "platform/host_fs.h"
#include "platform/system_info.h"

namespace kv::platform {

class PosixFs : public HostFs {
 public:
  int stat(const std::string& path, HostStat& st) override;
  int isSymbolicLink(const std::string& path, bool& link) override;
  int lstat(const std::string& path, HostStat& st) override;
  int listDir(const std::string& dir, std::vector<std::string>& names) override;
  // Names relative to the open directory, one attribute read per file.
  int listDirInfo(const std::string& dir, const std::function<bool(const std::string&)>& want,
                  const std::string& attribute, std::vector<DirEntryInfo>& out) override;
  int readAll(const std::string& path, std::string& data) override;
  // Opens without blocking (a FIFO swapped in after the scan is refused)
  // and reads with pread.
  int openRead(const std::string& path, std::unique_ptr<HostReadFile>& out) override;
  int createNew(const std::string& path, const HostStat* like, int& ownerRc,
                std::unique_ptr<HostWriteFile>& out) override;
  int link(const std::string& from, const std::string& to) override;
  int syncDir(const std::string& dir) override;
  int rename(const std::string& from, const std::string& to) override;
  int remove(const std::string& path) override;
  int getXattr(const std::string& path, const std::string& name, std::string& value) override;
  // Also remembers a file system whose kernel has no extended-attribute
  // calls at all (ENOSYS).
  int fileAttribute(const std::string& path, const HostStat& st, const std::string& name,
                    std::string& value) override;
  int setXattr(const std::string& path, const std::string& name, const std::string& value) override;
  int lockExclusive(const std::string& path, std::unique_ptr<HostLock>& out) override;
  int lockFile(const std::string& path, std::unique_ptr<HostLock>& out) override;

  // uname(): system name and the first two numbers of its release.
  static SystemInfo systemInfo();

 private:
  // stat relative to an open directory (AT_FDCWD: the current one).
  int statAt(int dirFd, const char* path, HostStat& st, int flags = 0);
};

}  // namespace kv::platform
