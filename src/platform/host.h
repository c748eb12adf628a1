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
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/console.h"
#include "platform/country.h"
#include "platform/environment.h"
#include "platform/file_info.h"
#include "platform/folder_names.h"
#include "platform/host_fs.h"
#include "platform/local_time.h"
#include "platform/out_file.h"
#include "platform/rc.h"
#include "platform/replace.h"
#include "platform/system_info.h"

namespace kv::platform {

// Names on the host. Host file names are UTF-8 (as Samba stores the names
// that DOS and OS/2 clients create); the programs hold names in the code
// page (OS2_CODEPAGE). Every name crossing this layer is converted: a found
// name that is valid UTF-8 into the code page, a name the programs build
// into UTF-8 for the host call. A host name that is not UTF-8 is taken byte
// for byte, and a lookup that finds no UTF-8 spelling also tries the bytes
// as they are. OS2_HOST_NAMES=bytes turns the conversion off.
//
// Threads: the calls that only read (translate, readFile, openRead,
// openReadIn, fileInfo, findFiles, exists, isSymbolicLink) may come from
// several threads at once, on paths for which leavesNoNote() holds; each
// thread packs file times with its own LocalTimePacker. Every other call
// comes from one thread at a time.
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
  // True when `os2Path` names no drive, or a mapped one: no call on it
  // leaves a note on `err`.
  bool leavesNoNote(const std::string& os2Path) const;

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
  // This thread's packer for this host.
  LocalTimePacker& localTimes();
  // The code-page form of a host name (kConverted for ASCII and bytes mode).
  NameForm programName(const std::string& hostName, std::string& out) const;
  // The host entry of directory `dir` for the code-page name `name`: the
  // UTF-8 spelling, then the bytes as they are, then a case-blind search of
  // the directory's names in their code-page form (listed once a run, see
  // folder_names.h). Gives kRcFileNotFound when none exists (then `found`
  // is the spelling to create).
  int lookUp(const std::string& dir, const std::string& name, std::string& found);

  // The entries of `dir` (host form) that a search pattern without
  // wildcards matches, with their information (as HostFs::listDirInfo).
  int entriesNamed(const std::string& dir, const std::string& name, std::vector<DirEntryInfo>& out);

  // The file-system calls that add or take away names, each telling the
  // folder names of what it did.
  int createNew(const std::string& path, const HostStat* like, int& ownerRc,
                std::unique_ptr<HostWriteFile>& out);
  int link(const std::string& from, const std::string& to);
  int renameHost(const std::string& from, const std::string& to);
  int removeHost(const std::string& path);

  friend class Replacement;
  // A temporary name for `name` in its directory, unique to this run.
  std::string temporaryName(const std::string& name);
  // True when `dir` holds temporary files of earlier runs for `name` (the
  // first one's name in `first`); with `remove`, removes them.
  bool leftovers(const std::string& dir, const std::string& name, bool remove, std::string* first);

  HostFs& fs_;
  const Clock& clock_;
  Environment env_;
  Console& err_;
  CountryInfo country_;
  SystemInfo system_;
  std::vector<char> reportedDrives_;
  const uint64_t serial_;  // tells this host from any other, for localTimes()
  FolderNames folders_;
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

}  // namespace kv::platform
