// floor: the least work any list generator must do over a BBS tree, as a
// yardstick for KORVENTA's run time: walk the download directories reading
// every file's size and times (write and access time from the inode, the
// creation time from user.DOSATTRIB where this host keeps it), read every
// FILES.BBS, and write BYTES bytes.
//
//   floor ROOT BYTES OUTFILE
//
// The walk uses the cheapest calls the host offers: names relative to an open
// directory, and one attribute read per file into a fixed buffer.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

unsigned long long files = 0, sizes = 0, textBytes = 0, attributes = 0;

constexpr const char* kDosAttrib = "user.DOSATTRIB";

// getxattrat(2) (Linux 6.13 on): an attribute by directory and name. Falls
// back to the path when the kernel lacks it.
long attributeAt(int dirFd, const std::string& dir, const char* name, char* buf, size_t size) {
#if defined(__linux__) && defined(__x86_64__)
  static bool missing = false;
  if (!missing) {
    struct {
      uint64_t value;
      uint32_t size;
      uint32_t flags;
    } args{reinterpret_cast<uintptr_t>(buf), static_cast<uint32_t>(size), 0};
    long n = syscall(464, dirFd, name, 0, kDosAttrib, &args, sizeof args);
    if (n >= 0 || errno != ENOSYS) return n;
    missing = true;
  }
#else
  (void)dirFd;
#endif
  return getxattr((dir + "/" + name).c_str(), kDosAttrib, buf, size);
}

void readWhole(int dirFd, const char* name) {
  int fd = openat(dirFd, name, O_RDONLY);
  if (fd < 0) return;
  char buf[1 << 16];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) textBytes += static_cast<unsigned long long>(n);
  close(fd);
}

bool endsWith(const char* name, const char* ext) {
  size_t n = std::strlen(name), e = std::strlen(ext);
  return n > e && std::strcmp(name + n - e, ext) == 0;
}

void walk(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  int fd = dirfd(d);
  std::vector<std::string> subdirs;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    struct stat st;
    if (fstatat(fd, e->d_name, &st, 0) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      subdirs.push_back(dir + "/" + e->d_name);
      continue;
    }
    ++files;
    sizes += static_cast<unsigned long long>(st.st_size) +
             static_cast<unsigned long long>((st.st_mtime ^ st.st_atime) & 1);
    char blob[256];
    if (attributeAt(fd, dir, e->d_name, blob, sizeof blob) > 0) ++attributes;
    if (endsWith(e->d_name, ".BBS") || endsWith(e->d_name, ".LST")) readWhole(fd, e->d_name);
  }
  closedir(d);
  for (const std::string& s : subdirs) walk(s);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: floor ROOT BYTES OUTFILE\n");
    return 2;
  }
  walk(argv[1]);
  unsigned long long bytes = std::strtoull(argv[2], nullptr, 10);
  FILE* out = std::fopen(argv[3], "wb");
  if (!out) return 1;
  std::string line(79, 'x');
  line += "\r\n";
  for (unsigned long long w = 0; w < bytes; w += line.size())
    std::fwrite(line.data(), 1, std::min<unsigned long long>(line.size(), bytes - w), out);
  if (std::fclose(out) != 0) return 1;
  std::printf("%llu files, %llu with creation times, %llu text bytes\n", files, attributes,
              textBytes);
  return 0;
}
