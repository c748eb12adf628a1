// mkbbs: lays out a BBS file tree for demonstrations and measurements.
//
//   mkbbs sample DIR              the small sample BBS of the demo
//   mkbbs synthetic DIR SEED N    a synthetic BBS of about N files
//
// DIR is the directory that drive C: maps to (OS2_DRIVE_C=DIR). Both trees
// hold C:\MAX\AREA.DAT (the Maximus 2.x record layout), download
// directories under C:\FILES\ with their FILES.BBS, and C:\MAX\KORVENTA.CFG.
// Every file gets its write date as creation date in user.DOSATTRIB, as a
// sysop's date utility would leave it, so new-file marks look real.
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/dosattrib.h"

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- AREA.DAT

constexpr size_t kRecordLength = 1120;

struct AreaRecord {
  std::string name, downloadPath, filesBbsPath, description;
  int16_t privilege = 2;
  uint32_t groupMask = 0;
};

void putText(std::string& rec, size_t offset, size_t width, const std::string& text) {
  std::memcpy(&rec[offset], text.data(), std::min(text.size(), width - 1));
}

std::string areaDat(const std::vector<AreaRecord>& areas) {
  std::string out;
  for (const AreaRecord& a : areas) {
    std::string rec(kRecordLength, '\0');
    std::memcpy(&rec[0], "ADAT", 4);
    rec[4] = static_cast<char>(kRecordLength & 0xff);
    rec[5] = static_cast<char>(kRecordLength >> 8);
    putText(rec, 8, 40, a.name);
    putText(rec, 398, 80, a.downloadPath);
    putText(rec, 638, 80, a.filesBbsPath);
    putText(rec, 718, 80, a.description);
    uint16_t p = static_cast<uint16_t>(a.privilege);
    rec[798] = static_cast<char>(p & 0xff);
    rec[799] = static_cast<char>(p >> 8);
    for (int k = 0; k < 4; ++k) rec[1112 + k] = static_cast<char>((a.groupMask >> (8 * k)) & 0xff);
    out += rec;
  }
  return out;
}

uint32_t groups(const char* chars) {
  uint32_t m = 0;
  for (const char* c = chars; *c; ++c) {
    if (*c >= '1' && *c <= '8') m |= 1u << (*c - '1');
    if (*c >= 'A' && *c <= 'X') m |= 1u << (*c - 'A' + 8);
  }
  return m;
}

// ---------------------------------------------------------------- files

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "mkbbs: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(2);
}

// OS/2 path on drive C: to the host path under root.
fs::path hostPath(const fs::path& root, std::string os2) {
  if (os2.size() >= 2 && os2[1] == ':') os2 = os2.substr(2);
  for (char& c : os2)
    if (c == '\\') c = '/';
  while (!os2.empty() && os2[0] == '/') os2.erase(0, 1);
  return root / os2;
}

void writeBytes(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  if (!f) fail(p.string());
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) fail(p.string());
}

// Lines joined with CR LF, as the BBS keeps its text files.
std::string crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return s;
}

// Sets write and access time and records the write time as creation time.
void stamp(const fs::path& p, int64_t when) {
  struct timeval tv[2] = {{static_cast<time_t>(when), 0}, {static_cast<time_t>(when), 0}};
  if (utimes(p.c_str(), tv) != 0) fail(p.string());
  std::string blob = kv::platform::dosAttribWithCreationTime("", when);
  // File systems without user attributes still get a usable tree.
  setxattr(p.c_str(), kv::platform::kDosAttribName, blob.data(), blob.size(), 0);
}

// A file of `size` bytes (sparse beyond the first bytes) dated `when`.
void dataFile(const fs::path& p, uint64_t size, int64_t when, uint32_t seed) {
  fs::create_directories(p.parent_path());
  std::string head(static_cast<size_t>(std::min<uint64_t>(size, 4096)), '\0');
  std::mt19937 rng(seed);
  for (char& c : head) c = static_cast<char>(rng() & 0xff);
  writeBytes(p, head);
  if (size > head.size()) fs::resize_file(p, size);
  stamp(p, when);
}

// ---------------------------------------------------------------- sample

struct SampleFile {
  const char* dir;  // OS/2 download directory
  const char* name;
  uint64_t size;
  int ageDays;  // negative: in the future
};

void sample(const fs::path& root, int64_t now) {
  const std::vector<AreaRecord> areas = {
      {"UTIL", "C:\\FILES\\UTIL", "", "Utilities for DOS and OS/2", 2, 0},
      {"GAMES", "C:\\FILES\\GAMES\\", "", "Games and entertainment", 1, 0},
      {"OS2", "C:\\FILES\\OS2\\", "", "OS/2 applications and tools", 2, groups("1")},
      {"OS2BETA", "c:\\files\\os2\\", "C:\\MAX\\LISTS\\OS2BETA.LST",
       "OS/2 beta versions (same directory)", 3, groups("1")},
      {"NEWUPLOAD", "C:\\FILES\\UPLOAD\\", "", "Fresh uploads, not yet checked", 10, 0},
      {"TEXTS", "C:\\FILES\\TEXTS\\", "", "Texts, magazines and documentation", 2, 0},
      {"NODELIST", "C:\\FILES\\NODELIST\\", "", "Nodelists and network information", 2,
       groups("A")},
      {"1994", "C:\\FILES\\ARC1994\\", "", "Archive of 1994", 2, 0},
      {"PRIVATE", "C:\\FILES\\PRIVATE\\", "", "Sysop only: private files", 11, 0},
      {"NOPATH", "", "", "An area without a download directory", 2, 0},
  };
  writeBytes(hostPath(root, "C:\\MAX\\AREA.DAT"), areaDat(areas));

  const std::vector<SampleFile> files = {
      {"C:\\FILES\\UTIL\\", "ARCMAN31.ZIP", 245760, 3},
      {"C:\\FILES\\UTIL\\", "DSKCHK12.ZIP", 58211, 12},
      {"C:\\FILES\\UTIL\\", "EDITPRO5.ZIP", 1535, 40},
      {"C:\\FILES\\UTIL\\", "HEXVU200.ZIP", 130004, 55},
      {"C:\\FILES\\UTIL\\", "TIMESYNC.ZIP", 20480, 1},
      {"C:\\FILES\\UTIL\\", "unlisted.zip", 4096, 20},
      {"C:\\FILES\\GAMES\\", "CHESS40.ZIP", 402112, 5},
      {"C:\\FILES\\GAMES\\", "MAZERUN.ZIP", 88000, 33},
      {"C:\\FILES\\GAMES\\", "STARLANE.ZIP", 1048576, 58},
      {"C:\\FILES\\OS2\\", "PMCLOCK2.ZIP", 31337, 2},
      {"C:\\FILES\\OS2\\", "PMVIEW15.ZIP", 744210, 17},
      {"C:\\FILES\\OS2\\", "WPSTOOLS.ZIP", 512000, 45},
      {"C:\\FILES\\OS2\\", "BETAKIT3.ZIP", 2200000, 6},
      {"C:\\FILES\\UPLOAD\\", "NEWTOOL.ZIP", 77777, 0},
      {"C:\\FILES\\UPLOAD\\", "TOMORROW.ZIP", 1000, -1},
      {"C:\\FILES\\TEXTS\\", "BBSGUIDE.TXT", 65536, 25},
      {"C:\\FILES\\TEXTS\\", "MAG9411.ZIP", 320000, 50},
      {"C:\\FILES\\TEXTS\\", "README.1ST", 2048, 9},
      {"C:\\FILES\\NODELIST\\", "NODELIST.A47", 12400000, 4},
      {"C:\\FILES\\NODELIST\\", "NODEDIFF.A54", 46000, 10},
      {"C:\\FILES\\ARC1994\\", "OLDNEWS.ZIP", 99000, 59},
      {"C:\\FILES\\ARC1994\\", "ARCHIVE.LST", 1200, 59},
      {"C:\\FILES\\PRIVATE\\", "SYSOP.ZIP", 4000, 7},
      {"C:\\FILES\\EXTRA\\", "BONUS.ZIP", 150000, 14},
  };
  uint32_t seed = 1;
  for (const SampleFile& f : files)
    dataFile(hostPath(root, std::string(f.dir) + f.name), f.size, now - int64_t{f.ageDays} * 86400,
             seed++);

  const std::string P = "\x10";  // privilege line start
  auto bbs = [&](const char* os2, const std::vector<std::string>& lines) {
    fs::path p = hostPath(root, os2);
    writeBytes(p, crlf(lines));
    stamp(p, now - 86400);
  };
  bbs("C:\\FILES\\UTIL\\FILES.BBS",
      {"; Utilities area of the sample BBS",
       "; Lines before the ninth line are the area's private notes", "",
       "ARCMAN31.ZIP  Archive manager 3.1: packs, unpacks and converts between",
       " all common archive formats; shell for the menu-minded",
       "DSKCHK12.ZIP  /b Disk checker 1.2, finds and fixes lost clusters",
       "EDITPRO5.ZIP  Programmer's editor 5, with macros and folding",
       "HEXVU200.ZIP  Hex viewer 2.00 for very large files", "-- Tools added this season --",
       "TIMESYNC.ZIP  /t Sets the PC clock from a time server",
       "OLDDISK.ZIP   Floppy-disk formatter (moved to the archive CD)",
       "C:\\FILES\\EXTRA\\BONUS.ZIP  Bonus pack of the month, lives outside the area"});
  bbs("C:\\FILES\\GAMES\\FILES.BBS",
      {"CHESS40.ZIP   Chess 4.0 with opening library",
       "MAZERUN.ZIP   Maze runner, a fast arcade game", P + "W",
       "STARLANE.ZIP  Starlane: space trading for four players (for worthy callers)"});
  bbs("C:\\FILES\\OS2\\FILES.BBS",
      {"PMCLOCK2.ZIP  Analog clock for the desktop",
       "PMVIEW15.ZIP  Picture viewer 1.5 for GIF, JPEG and BMP",
       "WPSTOOLS.ZIP  Workplace shell tools: object browser and more"});
  bbs("C:\\MAX\\LISTS\\OS2BETA.LST",
      {"BETAKIT3.ZIP  Beta kit 3 of the desktop clock, report bugs to the sysop",
       "PMCLOCK2.ZIP  Also in the beta area: the released clock"});
  bbs("C:\\FILES\\UPLOAD\\FILES.BBS", {"NEWTOOL.ZIP   Uploaded today, not yet checked",
                                       "TOMORROW.ZIP  Dated in the future by a wrong clock"});
  bbs("C:\\FILES\\TEXTS\\FILES.BBS",
      {"BBSGUIDE.TXT  Guide to this BBS: menus, file areas and messages",
       "MAG9411.ZIP   Online magazine, November 1994 issue", "README.1ST"});
  bbs("C:\\FILES\\NODELIST\\FILES.BBS",
      {"NODELIST.A47  Nodelist of day 347", "NODEDIFF.A54  Nodelist difference of day 354"});
  bbs("C:\\FILES\\ARC1994\\FILES.BBS",
      {"OLDNEWS.ZIP   News bulletins of 1994", "ARCHIVE.LST   What is in this archive"});
  bbs("C:\\FILES\\PRIVATE\\FILES.BBS", {"SYSOP.ZIP     Sysop's private tools"});

  writeBytes(hostPath(root, "C:\\MAX\\MISC\\FILESHDR.TXT"),
             crlf({"Rewritten by KORVENTA for the Sample BBS", "Do not edit by hand"}));
  fs::create_directories(hostPath(root, "C:\\MAX\\NEWBBS\\"));
  writeBytes(hostPath(root, "C:\\MAX\\MISC\\KORVENTA.HDR"),
             crlf({"\x16\x01\x0e Welcome to the newest files of the Sample BBS!"}));
  writeBytes(hostPath(root, "C:\\MAX\\MISC\\KORVENTA.TRL"),
             crlf({"\x16\x01\x0b Ask the sysop when a file you need is missing."}));
}

// ---------------------------------------------------------------- synthetic

void synthetic(const fs::path& root, uint32_t seed, long fileCount, int64_t now) {
  std::mt19937 rng(seed);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  const long areaCount = std::max(1L, fileCount / 500);
  std::vector<AreaRecord> areas;
  std::vector<std::string> dirs;
  for (long a = 0; a < areaCount; ++a) {
    char name[32], dir[64];
    std::snprintf(name, sizeof name, "AREA%ld", a);
    // About one area in ten shares the directory of the area before it.
    // Such an area keeps its descriptions in a list file of its own.
    AreaRecord r;
    if (a > 0 && pick(10) == 0) {
      std::snprintf(dir, sizeof dir, "%s", dirs.back().c_str());
      r.filesBbsPath = "C:\\FILES\\LISTS\\" + std::string(name) + ".BBS";
    } else {
      std::snprintf(dir, sizeof dir, "C:\\FILES\\D%05ld\\", a);
    }
    dirs.push_back(dir);
    r.name = name;
    r.downloadPath = dir;
    r.description = "Synthetic area number " + std::to_string(a);
    r.privilege = static_cast<int16_t>(pick(4) == 0 ? 3 : 2);
    areas.push_back(r);
  }
  writeBytes(hostPath(root, "C:\\MAX\\AREA.DAT"), areaDat(areas));

  const char* words[] = {"archive", "tool",    "editor", "viewer", "game",    "utility",
                         "for",     "DOS",     "OS/2",   "with",   "fast",    "small",
                         "new",     "version", "text",   "files",  "manager", "and"};
  std::vector<std::vector<std::string>> lines(static_cast<size_t>(areaCount));
  const long perArea = fileCount / areaCount;
  long made = 0;
  for (long a = 0; a < areaCount; ++a) {
    std::vector<std::string>& out = lines[static_cast<size_t>(a)];
    out.push_back("; Synthetic FILES.BBS of area " + std::to_string(a));
    long n = a + 1 == areaCount ? fileCount - made : perArea;
    for (long k = 0; k < n; ++k, ++made) {
      char name[48];
      std::snprintf(name, sizeof name, "F%03ld%04ld.ZIP", a % 1000, k % 10000);
      int roll = pick(100);
      int64_t when = now - static_cast<int64_t>(pick(3 * 365)) * 86400 - pick(86400);
      if (roll >= 5) {  // 5% offline: described but absent
        dataFile(hostPath(root, dirs[static_cast<size_t>(a)] + name),
                 static_cast<uint64_t>(pick(4096)), when, static_cast<uint32_t>(made));
      }
      if (roll >= 5 && roll < 8) continue;  // 3% undescribed
      if (k % 97 == 50) out.push_back("\x10W");
      if (k % 61 == 30) out.push_back("-- section " + std::to_string(k / 61) + " --");
      int descLines = 1 + pick(4);
      for (int l = 0; l < descLines; ++l) {
        std::string text = l == 0 ? std::string(name) + "  " : std::string(" ");
        int wc = 4 + pick(8);
        for (int w = 0; w < wc; ++w) text += std::string(words[pick(18)]) + (w + 1 < wc ? " " : "");
        out.push_back(text);
      }
    }
  }
  for (long a = 0; a < areaCount; ++a) {
    const AreaRecord& r = areas[static_cast<size_t>(a)];
    std::string list = r.filesBbsPath.empty() ? r.downloadPath + "FILES.BBS" : r.filesBbsPath;
    writeBytes(hostPath(root, list), crlf(lines[static_cast<size_t>(a)]));
  }
}

int64_t currentTime() {
  if (const char* e = std::getenv("SOURCE_DATE_EPOCH")) {
    char* end = nullptr;
    long long v = std::strtoll(e, &end, 10);
    if (end && *end == '\0' && end != e) return v;
  }
  return static_cast<int64_t>(std::time(nullptr));
}

void usage() {
  std::fprintf(stderr,
               "usage: mkbbs sample DIR\n"
               "       mkbbs synthetic DIR SEED FILES\n"
               "Lays out a BBS file tree in DIR (the directory drive C: maps to).\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    usage();
    return 2;
  }
  std::string mode = argv[1];
  fs::path root = argv[2];
  int64_t now = currentTime();
  if (mode == "sample" && argc == 3) {
    sample(root, now);
  } else if (mode == "synthetic" && argc == 5) {
    synthetic(root, static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)),
              std::strtol(argv[4], nullptr, 10), now);
  } else {
    usage();
    return 2;
  }
  return 0;
}
