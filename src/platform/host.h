// The host layer as the programs see it: OS/2-style services answered on a
// POSIX host. Paths are taken in OS/2 form (drive letters, '\' or '/'
// separators, any case) and translated here; results carry packed OS/2 dates
// and OS/2 return codes.
//
// Host sits on a HostFs (host_fs.h), so tests run this translation code over
// an in-memory file system, a fixed clock and a chosen environment.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/code_page.h"
#include "platform/console.h"
#include "platform/country.h"
#include "platform/host_fs.h"
#include "platform/out_file.h"
#include "platform/rc.h"
#include "platform/replace.h"

namespace kv::platform {

// Environment values, read once at start and passed down as plain values.
struct Environment {
  std::map<std::string, std::string> vars;
  std::optional<std::string> get(const std::string& name) const;
  // The process environment.
  static Environment fromProcess();
};

// File information in OS/2 form (FILESTATUS3-like).
struct FileInfo {
  uint64_t size = 0;
  uint16_t creationDate = 0, creationTime = 0;  // 0/0: no creation date
  uint16_t accessDate = 0, accessTime = 0;
  uint16_t writeDate = 0, writeTime = 0;
};

struct FoundFile {
  // The name in the code page (see "Names on the host" in Host); a character
  // the code page lacks is '?' here, and `lossy` is set.
  std::string name;
  FileInfo info;
  bool lossy = false;
};

// Packs a moment (seconds since 1970 UTC) into OS/2 date and time words in
// local time (TZ honoured): seconds rounded down to even, clamped to
// 1980-01-01 00:00:00 .. 2107-12-31 23:59:58.
void packLocalTime(int64_t epochSeconds, uint16_t& date, uint16_t& time);
// Inverse of packLocalTime (local time), for writing creation dates.
int64_t unpackLocalTime(uint16_t date, uint16_t time);

// packLocalTime for many moments: remembers the zone's offset from UTC for
// each hour in which it does not change (both ends of the hour agree), so
// most moments need no localtime_r; hours with a change, leap seconds and
// moments far outside the packed range go through packLocalTime itself. The
// results are packLocalTime's. The zone (TZ) must stay the same for the
// packer's life.
class LocalTimePacker {
 public:
  void pack(int64_t epochSeconds, uint16_t& date, uint16_t& time);

 private:
  void packAnew(int64_t epochSeconds, uint16_t& date, uint16_t& time);

  static constexpr int32_t kVaries = INT32_MIN;
  std::unordered_map<int64_t, int32_t> offsets_;  // hour since 1970 -> seconds, or kVaries
  // The last moment packed: a file's times are often one and the same.
  bool haveLast_ = false;
  int64_t last_ = 0;
  uint16_t lastDate_ = 0, lastTime_ = 0;
};

// ISO 8601 text of a moment in local time (TZ honoured) with the zone's
// offset from UTC: "2026-12-13T05:22:48+01:00".
std::string isoLocalTime(int64_t epochSeconds);

// ISO 8601 texts of packed local dates and times, each with the offset from
// UTC that the zone had at that moment ("1994-07-03T21:05:08+02:00"). The
// offset is looked up once per day (per hour on a day when it changes) and
// remembered, so a whole list of dates costs few time-zone calls. A date
// word whose day is 0 has no text.
class IsoTimeFormatter {
 public:
  // False (and `out` unchanged) when the date word holds no date.
  bool format(uint16_t date, uint16_t time, std::string& out);

 private:
  static constexpr int32_t kVaries = INT32_MIN;
  std::unordered_map<uint16_t, int32_t> dayOffsets_;   // date -> seconds east, or kVaries
  std::unordered_map<uint32_t, int32_t> hourOffsets_;  // date << 5 | hour, on days that vary
  // The date asked last: files of one upload share it.
  uint16_t lastDate_ = 0;
  int32_t lastDayOffset_ = 0;
  // The moment written last and its text: a file's arrival is mostly its
  // last write.
  uint32_t lastMoment_ = 0;
  std::string lastText_;
};

// Wildcard match of OS/2 directory search: case-blind, '*' any run, '?' one
// character, a final ".*" also matches names without a dot.
bool matchSearchPattern(const std::string& pattern, const std::string& name);

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since 1970-01-01 UTC.
  virtual int64_t now() const = 0;
};

// The host clock, or SOURCE_DATE_EPOCH when it holds a whole number.
class SystemClock : public Clock {
 public:
  explicit SystemClock(const Environment& env);
  int64_t now() const override;

 private:
  std::optional<int64_t> fixed_;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(int64_t t) : t_(t) {}
  int64_t now() const override { return t_; }
  void set(int64_t t) { t_ = t; }

 private:
  int64_t t_;
};

struct SystemInfo {
  std::string name = "Linux";  // host system name
  int major = 0, minor = 0;    // first two numbers of its release
};

// Names on the host. Host file names are UTF-8 (as Samba stores the names
// that DOS and OS/2 clients create); the programs hold names in the code
// page (OS2_CODEPAGE). Every name crossing this layer is converted: a found
// name that is valid UTF-8 into the code page, a name the programs build
// into UTF-8 for the host call. A host name that is not UTF-8 is taken byte
// for byte, and a lookup that finds no UTF-8 spelling also tries the bytes
// as they are. OS2_HOST_NAMES=bytes turns the conversion off.
class Host {
 public:
  // `err` receives the host layer's own notes (unmapped drives, a malformed
  // OS2_COUNTRY), each once.
  Host(HostFs& fs, const Clock& clock, const Environment& env, Console& err);

  HostFs& fs() { return fs_; }
  const Clock& clock() const { return clock_; }
  int64_t now() const { return clock_.now(); }
  const CountryInfo& country() const { return country_; }
  SystemInfo systemInfo() const { return system_; }
  void setSystemInfo(const SystemInfo& s) { system_ = s; }

  // Translates an OS/2 path to the host path of an existing file or
  // directory, each component looked up exactly first, then without regard
  // to case. A missing final component is kept as written (so the result can
  // name a file to create); a missing directory on the way gives 3.
  int translate(const std::string& os2Path, std::string& hostPath);

  // Whole content of a file (binary).
  int readFile(const std::string& os2Path, std::string& data);
  // The same, telling which file was read (exists false when there was
  // none), for a later beginReplace of it.
  int readFile(const std::string& os2Path, std::string& data, FileState* state);
  // Opens a regular file for reading in pieces (anything else gives 5).
  int openRead(const std::string& os2Path, std::unique_ptr<HostReadFile>& out);
  // The same for a file `name` of a directory already translated (hostDir,
  // as translate() gives it): only the name is looked up, exactly first,
  // then without regard to case, so many files of one directory cost no
  // walk along its path each.
  int openReadIn(const std::string& hostDir, const std::string& name,
                 std::unique_ptr<HostReadFile>& out);
  // File information by path (regular files only; a directory gives 2).
  int fileInfo(const std::string& os2Path, FileInfo& info);
  // Directory search: regular files only, no dot-files, sorted by name
  // compared after ASCII upper-casing. An empty result gives 18 (no more
  // files) when the directory exists, else 3.
  int findFiles(const std::string& os2Pattern, std::vector<FoundFile>& found);
  // Starts writing a text file that replaces `os2Path` (replace.h): every
  // '\n' written becomes CR LF. 0 with `out` set; kRcNotReplaced when
  // refused (the reason is on standard error); else the host's return code.
  int beginReplace(const std::string& os2Path, const ReplaceOptions& opt,
                   std::unique_ptr<Replacement>& out);
  // Outputs of this run that were not written or were left as they were
  // (refused, failed, dropped without commit, or noted by a caller).
  int unwrittenOutputs() const { return unwritten_; }
  void noteUnwritten() { ++unwritten_; }
  // Dry run: beginReplace writes nothing and reports on `report` what it
  // would write (replace.h); `listDropped` also shows the lines a replaced
  // file would lose.
  void setDryRun(Console& report, bool listDropped) {
    dryRunReport_ = &report;
    listDropped_ = listDropped;
  }
  bool dryRun() const { return dryRunReport_ != nullptr; }

  int rename(const std::string& os2From, const std::string& os2To);
  int remove(const std::string& os2Path);
  // True when the path names an existing regular file (or a link to one).
  bool exists(const std::string& os2Path);
  // Whether the path's last component is a symbolic link (not followed).
  int isSymbolicLink(const std::string& os2Path, bool& link);
  // Stores the creation date/time in user.DOSATTRIB (keeping its other
  // fields); 282 where the file system has no extended attributes.
  int setCreationTime(const std::string& os2Path, uint16_t date, uint16_t time);
  int lockExclusive(const std::string& os2Path, std::unique_ptr<HostLock>& out);
  // Holds an exclusive lock on a lock file, created when missing (see
  // HostFs::lockFile); an existing file under another case keeps its
  // spelling. 32 while another holder has it.
  int lockFile(const std::string& os2Path, std::unique_ptr<HostLock>& out);

  // False when OS2_HOST_NAMES=bytes: names pass byte for byte.
  bool convertsNames() const { return convertNames_; }

  // DosBeep: BEL on standard error, once per tone.
  void beep(int hz, int ms);

 private:
  int resolve(const std::string& os2Path, std::string& hostPath, bool lastMayBeMissing);
  bool mapDrive(char drive, std::string& dir);
  // Sizes and packed times of an existing file; creation from
  // user.DOSATTRIB, else the birth time, else 0/0.
  FileInfo infoFor(const std::string& hostPath, const HostStat& st);
  // The same from information already read (dosAttrib: the attribute's
  // value, or null when the file has none).
  FileInfo infoFrom(const HostStat& st, const std::string* dosAttrib);
  // The code-page form of a host name (kConverted for ASCII and bytes mode).
  NameForm programName(const std::string& hostName, std::string& out) const;
  // The host entry of directory `dir` for the code-page name `name`: the
  // UTF-8 spelling, then the bytes as they are, then a case-blind search of
  // the directory's names in their code-page form. Gives kRcFileNotFound
  // when none exists (then `found` is the spelling to create).
  int lookUp(const std::string& dir, const std::string& name, std::string& found);

  friend class Replacement;
  // A temporary name for `name` in its directory, unique to this run.
  std::string temporaryName(const std::string& name);
  // True when `dir` holds temporary files of earlier runs for `name` (the
  // first one's name in `first`); with `remove`, removes them. `listing`:
  // the directory's names when already at hand.
  bool leftovers(const std::string& dir, const std::string& name, bool remove, std::string* first,
                 const std::vector<std::string>* listing = nullptr);

  HostFs& fs_;
  const Clock& clock_;
  Environment env_;
  Console& err_;
  CountryInfo country_;
  SystemInfo system_;
  std::vector<char> reportedDrives_;
  LocalTimePacker localTimes_;
  bool convertNames_ = true;
  // Replacements of this run.
  std::string runToken_;
  unsigned temporaries_ = 0;
  std::map<std::string, std::string> backupsMade_;  // backup host path -> owner
  std::map<std::string, std::string> replaced_;     // target host path -> owner
  int unwritten_ = 0;
  Console* dryRunReport_ = nullptr;
  bool listDropped_ = false;
};

inline constexpr int kRcNoMoreFiles = 18;

}  // namespace kv::platform
