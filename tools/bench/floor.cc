// floor: the least work any list generator must do over a BBS tree, as a
// yardstick for KORVENTA's run time: walk the download directories reading
// every file's size and times, read every FILES.BBS, and write BYTES bytes.
//
//   floor ROOT BYTES OUTFILE
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

unsigned long long files = 0, sizes = 0, textBytes = 0;

void readWhole(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  char buf[1 << 16];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) textBytes += static_cast<unsigned long long>(n);
  close(fd);
}

void walk(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  std::vector<std::string> subdirs;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::string p = dir + "/" + e->d_name;
    struct stat st;
    if (stat(p.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      subdirs.push_back(p);
      continue;
    }
    ++files;
    sizes += static_cast<unsigned long long>(st.st_size) + static_cast<unsigned long long>(st.st_mtime & 1);
    std::string name = e->d_name;
    if (name.size() > 4 && (name.substr(name.size() - 4) == ".BBS" || name.substr(name.size() - 4) == ".LST"))
      readWhole(p);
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
  std::fclose(out);
  std::printf("%llu files, %llu text bytes\n", files, textBytes);
  return 0;
}
