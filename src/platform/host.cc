// Host: OS/2 paths, names without regard to case, sorted directory search and
// packed file times over a HostFs.
#include "platform/host.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "platform/ascii.h"
#include "platform/dosattrib.h"
#include "platform/search_pattern.h"

namespace kv::platform {
namespace {

// The country settings parsed in place of an OS2_COUNTRY value that parseCountry rejects; an unset
// or empty OS2_COUNTRY leaves country_ as constructed and never reaches this.
constexpr const char* kDefaultCountry = "MDY-:12";

// OS/2 paths accept both separators, so every split and drive test here treats them alike.
bool isSep(char c) { return c == '\\' || c == '/'; }

// Only an ASCII letter before the colon counts as a drive: "c:x" and "C:" qualify, "1:x" and "::"
// do not.
bool hasDrive(const std::string& p) {
  return p.size() >= 2 && p[1] == ':' &&
         ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

// Joins a host directory (empty: the current directory) and a name.
std::string join(const std::string& dir, const std::string& name) {
  // An empty directory means the current one, so the bare name stays relative; a trailing '/' (the
  // root "/") is not doubled, giving "/a" rather than "//a".
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// Splits from index `from`, dropping empty components and "." but keeping ".." for resolve to
// handle; "\\a//./b\\" gives {"a", "b"}. The loop runs one past the end so the last component is
// flushed.
std::vector<std::string> components(const std::string& path, size_t from) {
  std::vector<std::string> out;
  std::string cur;
  for (size_t i = from; i <= path.size(); ++i) {
    if (i == path.size() || isSep(path[i])) {
      if (!cur.empty() && cur != ".") out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(path[i]);
    }
  }
  return out;
}

// At most nine digits, so the value stays below 2^31 and cannot overflow an int; an empty string,
// a sign or any other character is rejected, leaving `out` untouched.
bool wholeNumber(const std::string& s, int& out) {
  if (s.empty() || s.size() > 9) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

}  // namespace

namespace {

// A file held whole in memory: the default of HostFs::openRead.
class WholeReadFile : public HostReadFile {
 public:
  explicit WholeReadFile(std::string data) : data_(std::move(data)) {}
  uint64_t size() const override { return data_.size(); }
  // An offset at or past the end is end of file, not an error: kRcOk with nothing read.
  int readAt(uint64_t offset, char* data, size_t size, size_t& got) override {
    got = 0;
    if (offset >= data_.size()) return kRcOk;
    // Reads are clamped to what remains: with 10 bytes, offset 8 and size 5, got is 2. The cast is
    // safe because offset is below the size here.
    got = std::min(size, data_.size() - static_cast<size_t>(offset));
    std::memcpy(data, data_.data() + offset, got);
    return kRcOk;
  }

 private:
  std::string data_;
};

}  // namespace

std::unique_ptr<HostReadFile> memoryReadFile(std::string data) {
  return std::make_unique<WholeReadFile>(std::move(data));
}

// Checks the type before reading so a directory or device is refused with kRcAccessDenied instead
// of being read whole.
int HostFs::openRead(const std::string& path, std::unique_ptr<HostReadFile>& out) {
  HostStat st;
  int rc = stat(path, st);
  if (rc) return rc;
  if (st.type != HostStat::Type::Regular) return kRcAccessDenied;
  std::string data;
  rc = readAll(path, data);
  if (rc) return rc;
  out = memoryReadFile(std::move(data));
  return kRcOk;
}

// Only listDir's failure is returned. Names that `want` rejects are never stat'ed, an entry whose
// stat fails (gone since the listing) is dropped silently, and the attribute is read for regular
// files only, any failure leaving hasAttribute false.
int HostFs::listDirInfo(const std::string& dir, const std::function<bool(const std::string&)>& want,
                        const std::string& attribute, std::vector<DirEntryInfo>& out) {
  out.clear();
  std::vector<std::string> names;
  int rc = listDir(dir, names);
  if (rc) return rc;
  for (std::string& name : names) {
    if (!want(name)) continue;
    DirEntryInfo e;
    std::string path = join(dir, name);
    if (stat(path, e.st) != kRcOk) continue;
    if (e.st.type == HostStat::Type::Regular)
      e.hasAttribute = fileAttribute(path, e.st, attribute, e.attribute) == kRcOk;
    e.name = std::move(name);
    out.push_back(std::move(e));
  }
  return kRcOk;
}

// Once a device has answered kRcEasNotSupported, later files on it skip getXattr; other failures,
// such as a missing attribute, are not remembered.
int HostFs::fileAttribute(const std::string& path, const HostStat& st, const std::string& name,
                          std::string& value) {
  if (attributesMissingOn(st.device)) return kRcEasNotSupported;
  const int rc = getXattr(path, name, value);
  if (rc == kRcEasNotSupported) noteAttributesMissing(st.device);
  return rc;
}

bool HostFs::attributesMissingOn(uint64_t device) const {
  // Until some device is noted, the acquire load lets every call return without taking the lock;
  // it pairs with the release store in noteAttributesMissing.
  if (!anyWithoutAttributes_.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::mutex> hold(devicesMutex_);
  return std::find(devicesWithoutAttributes_.begin(), devicesWithoutAttributes_.end(), device) !=
         devicesWithoutAttributes_.end();
}

void HostFs::noteAttributesMissing(uint64_t device) {
  std::lock_guard<std::mutex> hold(devicesMutex_);
  // Each device is kept once; the flag is stored after the push, so a reader that sees it set
  // finds the device under the lock.
  if (std::find(devicesWithoutAttributes_.begin(), devicesWithoutAttributes_.end(), device) ==
      devicesWithoutAttributes_.end())
    devicesWithoutAttributes_.push_back(device);
  anyWithoutAttributes_.store(true, std::memory_order_release);
}

namespace {

// Hosts made so far; each takes the next number as its serial.
std::atomic<uint64_t> hostsMade{0};

}  // namespace

// Serials start at 1, so no host matches the zero that each thread's owner starts with in
// localTimes.
Host::Host(HostFs& fs, const Clock& clock, const Environment& env, Console& err)
    : fs_(fs), clock_(clock), env_(env), err_(err), serial_(++hostsMade), folders_(fs) {
  if (auto c = env_.get("OS2_COUNTRY"); c && !c->empty()) {
    if (!parseCountry(*c, country_)) {
      err_.printf("OS2_COUNTRY=%s is not understood; using %s\n", c->c_str(), kDefaultCountry);
      parseCountry(kDefaultCountry, country_);
    }
  }
  int cp = 0;
  // OS2_CODEPAGE overrides the country's code page only when it is all digits and positive; "0",
  // "-1" or "850x" are ignored silently.
  if (auto v = env_.get("OS2_CODEPAGE"); v && wholeNumber(*v, cp) && cp > 0) country_.codePage = cp;
  // Any case of "bytes" turns conversion off.
  if (auto v = env_.get("OS2_HOST_NAMES"); v && equalIgnoringCase(*v, "bytes"))
    convertNames_ = false;
  // Runs after both variables are read, so the folder cache compares names with the same code page
  // and mode that lookUp and programName use.
  folders_.setNameForm(convertNames_, country_.codePage);
}

// Mirrors mapDrive: a note is printed only for a drive letter whose variable is unset or empty;
// relative and rooted paths never look at a drive.
bool Host::leavesNoNote(const std::string& os2Path) const {
  if (!hasDrive(os2Path)) return true;
  const auto v = env_.get(std::string("OS2_DRIVE_") + upper(os2Path[0]));
  return v && !v->empty();
}

// The letter is upper-cased so "c:" and "C:" share OS2_DRIVE_C. Each unmapped drive is reported
// once per host; reportedDrives_ is changed here, which is why concurrent callers keep to paths
// for which leavesNoNote holds.
bool Host::mapDrive(char drive, std::string& dir) {
  drive = upper(drive);
  std::string var = std::string("OS2_DRIVE_") + drive;
  auto v = env_.get(var);
  if (!v || v->empty()) {
    if (std::find(reportedDrives_.begin(), reportedDrives_.end(), drive) == reportedDrives_.end()) {
      reportedDrives_.push_back(drive);
      err_.printf("Drive %c: is not mapped; set %s to its directory\n", drive, var.c_str());
    }
    return false;
  }
  dir = *v;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return true;
}

// With OS2_DRIVE_C=/srv/c, "C:\\a\\..\\b" starts at /srv/c, steps into a, returns to /srv/c on
// "..", then looks up b. "..\\x" with no drive or root gives "../x"; "C:..\\x" ignores the ".."
// and gives /srv/c/x.
int Host::resolve(const std::string& os2Path, std::string& hostPath, bool lastMayBeMissing) {
  std::string cur;
  size_t from = 0;
  if (hasDrive(os2Path)) {
    if (!mapDrive(os2Path[0], cur)) return kRcInvalidDrive;
    from = 2;
  } else if (!os2Path.empty() && isSep(os2Path[0])) {
    cur = "/";
  }
  // ".." steps back lexically, as on OS/2, and never above the drive's
  // directory or the root; only a plain relative path may climb above the
  // current directory.
  const bool mayClimb = from == 0 && cur.empty();
  // The directories entered so far, so ".." pops back to the exact spelling it came from.
  std::vector<std::string> above;
  std::vector<std::string> parts = components(os2Path, from);
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    if (parts[i] == "..") {
      if (!above.empty()) {
        cur = above.back();
        above.pop_back();
      } else if (mayClimb) {
        // With no drive and no root, cur stays relative, so repeated ".." builds "../..".
        cur = join(cur, "..");
      }
      continue;
    }
    // Pushed before the lookup so a following ".." returns here whatever spelling was found.
    above.push_back(cur);
    std::string found;
    const int rc = lookUp(cur, parts[i], found);
    if (rc == kRcOk) {
      cur = join(cur, found);
    } else if (rc != kRcFileNotFound) {
      return rc;
    } else if (last && lastMayBeMissing) {
      cur = join(cur, found);
    } else {
      // A missing directory on the way gives 3, a missing last component 2.
      return last ? kRcFileNotFound : kRcPathNotFound;
    }
  }
  // A path that cancels out, such as "a\\.." or an empty one, leaves cur empty and resolves to
  // ".".
  hostPath = cur.empty() ? "." : cur;
  return kRcOk;
}

// In bytes mode the host name is the program's name and is always reported as converted.
NameForm Host::programName(const std::string& hostName, std::string& out) const {
  if (!convertNames_) {
    out = hostName;
    return NameForm::kConverted;
  }
  return hostNameToCodePage(hostName, country_.codePage, out);
}

int Host::lookUp(const std::string& dir, const std::string& name, std::string& found) {
  // ASCII names are the same in the code page and UTF-8, so conversion and the raw-bytes retry are
  // skipped.
  const bool plain = !convertNames_ || isAscii(name);
  const std::string spelled = plain ? name : codePageTextToUtf8(name, country_.codePage);
  HostStat st;
  int rc = fs_.stat(join(dir, spelled), st);
  if (rc == kRcOk) {
    found = spelled;
    return kRcOk;
  }
  // Errors other than not found are returned without trying other spellings.
  if (rc != kRcFileNotFound) return rc;
  // A tree copied from a DOS disk keeps code-page bytes in its names.
  if (!plain && fs_.stat(join(dir, name), st) == kRcOk) {
    found = name;
    return kRcOk;
  }
  // The names as the programs see them, without regard to ASCII case; a
  // name with characters the code page lacks is found through its '?'.
  // Among several, the first in byte order.
  std::vector<std::string> names;
  // The key is the code-page name upper-cased; an empty directory is listed as ".", and a folder
  // that cannot be found makes the path itself missing.
  rc = folders_.find(dir.empty() ? "." : dir, upperCased(name), false, names);
  if (rc == kRcFileNotFound) rc = kRcPathNotFound;
  if (rc != kRcOk) return rc;
  if (!names.empty()) {
    found = names.front();
    return kRcOk;
  }
  // Nothing matched: `found` carries the host spelling to create.
  found = spelled;
  return kRcFileNotFound;
}

int Host::translate(const std::string& os2Path, std::string& hostPath) {
  return resolve(os2Path, hostPath, true);
}

int Host::readFile(const std::string& os2Path, std::string& data) {
  return readFile(os2Path, data, nullptr);
}

// The state is reset first, so any failure before the stat leaves it describing no file; a
// directory still fills it before being refused with 5.
int Host::readFile(const std::string& os2Path, std::string& data, FileState* state) {
  if (state) *state = FileState{};
  std::string path;
  int rc = resolve(os2Path, path, false);
  if (rc) return rc;
  HostStat st;
  rc = fs_.stat(path, st);
  if (rc) return rc;
  if (state) *state = FileState::of(st);
  if (st.type != HostStat::Type::Regular) return kRcAccessDenied;
  return fs_.readAll(path, data);
}

// Resolving without allowing a missing last name gives 2 for a missing file and 3 for a missing
// directory.
int Host::openRead(const std::string& os2Path, std::unique_ptr<HostReadFile>& out) {
  std::string path;
  int rc = resolve(os2Path, path, false);
  if (rc) return rc;
  // HostFs::openRead refuses what is no regular file itself.
  return fs_.openRead(path, out);
}

// Only `name` is looked up; `hostDir` is joined as given, so it must already be a host path.
int Host::openReadIn(const std::string& hostDir, const std::string& name,
                     std::unique_ptr<HostReadFile>& out) {
  std::string found;
  const int rc = lookUp(hostDir, name, found);
  if (rc != kRcOk) return rc;
  return fs_.openRead(join(hostDir, found), out);
}

// Any failure to read the attribute, missing or unsupported, is treated as no attribute.
FileInfo Host::infoFor(const std::string& hostPath, const HostStat& st) {
  std::string blob;
  bool hasBlob = fs_.fileAttribute(hostPath, st, kDosAttribName, blob) == kRcOk;
  return infoFrom(st, hasBlob ? &blob : nullptr);
}

LocalTimePacker& Host::localTimes() {
  // A packer remembers offsets of one zone: it starts afresh for each host
  // (a test may change TZ between hosts), and a thread has one of its own.
  thread_local uint64_t owner = 0;
  thread_local LocalTimePacker packer;
  // Switching between hosts on one thread starts a fresh packer each time the serial changes.
  if (owner != serial_) {
    packer = LocalTimePacker();
    owner = serial_;
  }
  return packer;
}

// Access and write times are always packed; creation comes from the attribute, else the birth
// time, and otherwise stays as FileInfo leaves it.
FileInfo Host::infoFrom(const HostStat& st, const std::string* dosAttrib) {
  FileInfo info;
  info.size = st.size;
  LocalTimePacker& times = localTimes();
  times.pack(st.atime, info.accessDate, info.accessTime);
  times.pack(st.mtime, info.writeDate, info.writeTime);
  std::optional<int64_t> created;
  if (dosAttrib) created = dosAttribCreationTime(*dosAttrib);
  if (!created) created = st.birthTime;
  if (created) times.pack(*created, info.creationDate, info.creationTime);
  return info;
}

int Host::fileInfo(const std::string& os2Path, FileInfo& info) {
  std::string path;
  int rc = resolve(os2Path, path, false);
  if (rc) return rc;
  HostStat st;
  rc = fs_.stat(path, st);
  if (rc) return rc;
  if (st.type != HostStat::Type::Regular) return kRcFileNotFound;
  info = infoFor(path, st);
  return kRcOk;
}

int Host::findFiles(const std::string& os2Pattern, std::vector<FoundFile>& found) {
  found.clear();
  size_t cut = os2Pattern.find_last_of("\\/");
  // "C:\\dir\\*.TXT" splits into "C:\\dir\\" and "*.TXT"; "C:*.TXT" into "C:" and "*.TXT"; "*.TXT"
  // has no directory part, which resolves to ".".
  if (cut == std::string::npos) cut = hasDrive(os2Pattern) ? 1 : std::string::npos;
  std::string dirPart = cut == std::string::npos ? "" : os2Pattern.substr(0, cut + 1);
  std::string pattern = cut == std::string::npos ? os2Pattern : os2Pattern.substr(cut + 1);

  std::string dir;
  int rc = resolve(dirPart, dir, false);
  if (rc == kRcFileNotFound) rc = kRcPathNotFound;
  if (rc) return rc;
  HostStat dst;
  rc = fs_.stat(dir, dst);
  // A file where the directory should be is reported as a missing path, like a missing directory.
  if (rc == kRcOk && dst.type != HostStat::Type::Directory) rc = kRcPathNotFound;
  if (rc == kRcFileNotFound) rc = kRcPathNotFound;
  if (rc) return rc;
  std::vector<DirEntryInfo> entries;
  // A name without wildcards goes through the folder cache; an empty pattern takes the listing
  // branch.
  if (!pattern.empty() && !hasWildcard(pattern)) {
    // One file, in any case: its spellings come from the folder's names, so
    // a command line of many names searches the folder once, not once each.
    rc = entriesNamed(dir, pattern, entries);
  } else {
    // One listing with every wanted entry's information, not a stat and an
    // attribute read by full path per file.
    rc = fs_.listDirInfo(
        dir,
        [this, &pattern](const std::string& name) {
          // Dot-files, and any empty name, are never offered.
          if (name.empty() || name[0] == '.') return false;
          if (!convertNames_ || isAscii(name)) return matchSearchPattern(pattern, name);
          // The pattern in the code page, or as the host spells names (a
          // pattern from a Linux command line is UTF-8).
          std::string form;
          programName(name, form);
          return matchSearchPattern(pattern, form) || matchSearchPattern(pattern, name);
        },
        kDosAttribName, entries);
  }
  if (rc == kRcFileNotFound) rc = kRcPathNotFound;
  if (rc) return rc;

  found.reserve(entries.size());
  std::vector<const std::string*> hostNames;  // for names that convert alike
  hostNames.reserve(entries.size());
  for (DirEntryInfo& e : entries) {
    // Directories and other non-regular entries are dropped here, after either branch.
    if (e.st.type != HostStat::Type::Regular) continue;
    FoundFile f;
    f.lossy = programName(e.name, f.name) == NameForm::kLossy;
    f.info = infoFrom(e.st, e.hasAttribute ? &e.attribute : nullptr);
    found.push_back(std::move(f));
    // Pointers into `entries`, which is not resized again, so they stay valid through the sort.
    hostNames.push_back(&e.name);
  }
  // A directory with no matching regular file gives 18, not 2.
  if (found.empty()) return kRcNoMoreFiles;
  // By the upper-cased names (bytes as unsigned numbers, a shorter name
  // first), then by the names as spelled, then as the host spells them.
  std::vector<std::string> upper(found.size());
  for (size_t i = 0; i < found.size(); ++i) upper[i] = upperCased(found[i].name);
  std::vector<size_t> order(found.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The tie-breakers make the order total, so two host names that convert to the same program
  // name, as lossy '?' forms can, still sort the same way on every run.
  std::sort(order.begin(), order.end(), [&found, &upper, &hostNames](size_t x, size_t y) {
    if (const int c = upper[x].compare(upper[y])) return c < 0;
    if (const int c = found[x].name.compare(found[y].name)) return c < 0;
    return *hostNames[x] < *hostNames[y];
  });
  std::vector<FoundFile> sorted;
  sorted.reserve(found.size());
  for (size_t k : order) sorted.push_back(std::move(found[k]));
  found = std::move(sorted);
  return kRcOk;
}

int Host::entriesNamed(const std::string& dir, const std::string& name,
                       std::vector<DirEntryInfo>& out) {
  out.clear();
  // The name as the programs spell it, or as the host does (a name from a
  // Linux command line is UTF-8): the names a search pattern without
  // wildcards matches.
  std::vector<std::string> names;
  // In bytes mode a name's key already is its spelling, so the host-spelling lookup is only asked
  // for when names are converted.
  const int rc = folders_.find(dir, upperCased(name), convertNames_, names);
  if (rc) return rc;
  for (std::string& n : names) {
    // Dot-files are skipped here as in the wildcard branch.
    if (n[0] == '.') continue;
    DirEntryInfo e;
    const std::string path = join(dir, n);
    // The cached names may be stale with respect to other processes, so an entry that no longer
    // stats is skipped.
    if (fs_.stat(path, e.st) != kRcOk) continue;
    if (e.st.type == HostStat::Type::Regular)
      e.hasAttribute = fs_.fileAttribute(path, e.st, kDosAttribName, e.attribute) == kRcOk;
    e.name = std::move(n);
    out.push_back(std::move(e));
  }
  return kRcOk;
}

// The source must exist, the target may be missing. When both resolve to the same host path, as a
// case-only rename can when the lookup finds the existing file, the directory check is skipped and
// renameHost leaves the cache alone.
int Host::rename(const std::string& os2From, const std::string& os2To) {
  std::string from, to;
  int rc = resolve(os2From, from, false);
  if (rc) return rc;
  rc = resolve(os2To, to, true);
  if (rc) return rc;
  HostStat st;
  if (from != to && fs_.stat(to, st) == kRcOk && st.type == HostStat::Type::Directory)
    return kRcAccessDenied;
  return renameHost(from, to);
}

int Host::remove(const std::string& os2Path) {
  std::string path;
  int rc = resolve(os2Path, path, false);
  if (rc) return rc;
  HostStat st;
  // A failed stat falls through so removeHost reports the file system's own error.
  if (fs_.stat(path, st) == kRcOk && st.type == HostStat::Type::Directory) return kRcAccessDenied;
  return removeHost(path);
}

bool Host::exists(const std::string& os2Path) {
  std::string path;
  HostStat st;
  return resolve(os2Path, path, false) == kRcOk && fs_.stat(path, st) == kRcOk &&
         st.type == HostStat::Type::Regular;
}

int Host::isSymbolicLink(const std::string& os2Path, bool& link) {
  // Cleared first so a failed resolve leaves `link` false.
  link = false;
  std::string path;
  int rc = resolve(os2Path, path, false);
  if (rc) return rc;
  return fs_.isSymbolicLink(path, link);
}

int Host::setCreationTime(const std::string& os2Path, uint16_t date, uint16_t time) {
  std::string path;
  int rc = resolve(os2Path, path, false);
  if (rc) return rc;
  std::string existing;
  rc = fs_.getXattr(path, kDosAttribName, existing);
  // A file without the attribute starts from an empty value.
  if (rc == kRcNoAttribute)
    existing.clear();
  else if (rc)
    return rc;
  // A value of a form we do not understand is left alone, not replaced.
  if (!dosAttribReadable(existing)) return kRcGeneralFailure;
  // The other fields of the existing value are kept; only the creation time is replaced.
  std::string blob = dosAttribWithCreationTime(existing, unpackLocalTime(date, time));
  return fs_.setXattr(path, kDosAttribName, blob);
}

// Needs the file to exist already, unlike lockFile.
int Host::lockExclusive(const std::string& os2Path, std::unique_ptr<HostLock>& out) {
  std::string path;
  int rc = resolve(os2Path, path, false);
  if (rc) return rc;
  return fs_.lockExclusive(path, out);
}

int Host::lockFile(const std::string& os2Path, std::unique_ptr<HostLock>& out) {
  std::string path;
  int rc = resolve(os2Path, path, true);
  if (rc) return rc;
  rc = fs_.lockFile(path, out);
  // The lock file may have been created, so its name is told to the cache.
  if (rc == kRcOk) folders_.added(path);
  return rc;
}

int Host::createNew(const std::string& path, const HostStat* like, int& ownerRc,
                    std::unique_ptr<HostWriteFile>& out) {
  const int rc = fs_.createNew(path, like, ownerRc, out);
  // A name found taken is there too.
  if (rc == kRcOk || rc == kRcFileExists) folders_.added(path);
  return rc;
}

int Host::link(const std::string& from, const std::string& to) {
  const int rc = fs_.link(from, to);
  if (rc == kRcOk || rc == kRcFileExists) folders_.added(to);
  return rc;
}

int Host::renameHost(const std::string& from, const std::string& to) {
  const int rc = fs_.rename(from, to);
  // Only a successful move between two different paths changes the cached names.
  if (rc == kRcOk && from != to) {
    folders_.removed(from);
    folders_.added(to);
  }
  return rc;
}

int Host::removeHost(const std::string& path) {
  const int rc = fs_.remove(path);
  if (rc == kRcOk) folders_.removed(path);
  return rc;
}

void Host::beep(int /*hz*/, int /*ms*/) {
  // Flushed so the bell sounds now rather than sitting in the buffer; the tone and length are not
  // used.
  err_.write("\a", 1);
  err_.flush();
}

}  // namespace kv::platform
