// Replacing a file: the one way the programs write a file. Lists, rewritten
// description files and anything else are never written in place:
//
//   platform::ReplaceOptions opt;                 // no backup, nothing checked
//   std::unique_ptr<platform::Replacement> r;
//   int rc = host.beginReplace("C:\\LISTS\\ALL.LST", opt, r);
//   if (rc == platform::kRcNotReplaced) return;   // refused; the reason is shown
//   if (rc != 0) { /* report "could not open", rc */ return; }
//   r->out().printf("...\n");                     // an OutFile: '\n' becomes CR LF
//   rc = r->commit();                             // 0: the new file is in place
//   if (rc == platform::kRcNotReplaced) return;   // refused; the reason is shown
//   if (rc != 0) { /* report "could not write", rc */ }
//
// How (each step in the target's directory, whose host name is looked up
// once, at beginReplace):
//   1. Temporary files of earlier runs for the target (and its backup) are
//      removed: their names start with "." (no directory search shows them),
//      the name they stood in for, and ".~kv".
//   2. The new content goes to a new temporary file, created exclusively and
//      never through a symbolic link, with the owner, group and mode of the
//      file it replaces (a line on standard error when that cannot be done).
//   3. commit(): the file is flushed to disk and closed; the backup, when one
//      is wanted, is made by linking (or, where the file system has no hard
//      links, copying) the current file to a temporary name and renaming that
//      over the backup name; the temporary file is renamed over the target,
//      which is atomic; the directory is flushed to disk.
// At no moment is the target (or the backup) missing or cut: a crash or a
// kill leaves the old file or the new one, whole, plus at most a temporary
// file that the next run removes. A terminating signal removes the
// temporary files itself (cleanup.h).
//
// A symbolic link at the target's name is replaced, not followed, with a
// line on standard error saying so. A directory that holds the target's
// name in more than one spelling (FILES.BBS beside files.bbs) is not
// written to. Every output that is not written, or is refused, is counted
// (Host::unwrittenOutputs), so the run can end with an honest exit code.
//
// A Replacement dropped without commit() removes its temporary file and
// leaves the target as it was; so does a failed commit().
//
// Dry run (Host::setDryRun): every check above is made and every refusal
// shown and counted as in a real run, but nothing is written, linked,
// renamed or removed. The content goes to memory, and commit() reports on
// the dry run's console what the real run would do: the output's name and
// size, and for one replaced with `compareLines` whether it would change
// and how many lines it would add and drop (with the dropped lines when
// asked).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/host_fs.h"
#include "platform/out_file.h"

namespace kv::platform {

class Host;

// What the name of every temporary file of a replacement holds: "." name
// kTemporaryTag and the run's token.
inline constexpr char kTemporaryTag[] = ".~kv";

// Returned when a file is refused for one of the reasons above; the reason
// is already on standard error.
inline constexpr int kRcNotReplaced = 253;

// Which file a path named when it was read, so that it is replaced only
// while it is still that file (Host::readFile fills it).
struct FileState {
  bool exists = false;
  uint64_t size = 0;
  int64_t mtime = 0, mtimeNs = 0;
  uint64_t device = 0, inode = 0;

  static FileState of(const HostStat& st);
  bool operator==(const FileState&) const = default;
};

struct ReplaceOptions {
  // OS/2 path of the backup to keep of the current file (empty: none). In
  // one run a backup name serves one owner (below): a second owner's file is
  // refused, and the same owner's next replacement keeps the backup made
  // first, which holds the file as it was before the run.
  std::string backup;
  // Who writes the target (an area's name, say); empty: the target itself.
  std::string owner;
  // When the target was read first: replaced only while it is still the
  // file that was read (or one this run wrote for the same owner).
  std::optional<FileState> asRead;
  // Refuse when the target is missing but its backup or a temporary file of
  // an earlier run is there: the file was lost, and the backup may hold the
  // only copy.
  bool refuseWhenMissingWithLeftovers = false;
  // Dry run: compare the new content with the current file line by line.
  bool compareLines = false;
};

class Replacement {
 public:
  ~Replacement();
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  OutFile& out() { return *file_; }
  // Puts the new file in place (steps 3). 0, kRcNotReplaced (reason shown)
  // or the host's return code of the step that failed (nothing shown); on
  // any failure the target and its backup are as they were.
  int commit();

 private:
  friend class Host;
  Replacement(Host& host, std::string os2Path, ReplaceOptions opt);

  // kRcNotReplaced (reason shown) when asRead no longer holds.
  int checkUnchanged();
  int makeBackup();
  int copyTo(const std::string& from, const std::string& to, const HostStat& like);
  void discard();
  void reportDryRun();

  Host& host_;
  std::string os2Path_;
  ReplaceOptions opt_;
  std::string dir_;     // host directory of the target
  std::string target_;  // host path of the target
  std::string temp_;    // host path of the temporary file
  std::string backup_;  // host path of the backup; empty: none to make now
  std::string owner_;
  std::unique_ptr<OutFile> file_;
  std::string dryRunBytes_;  // the content, in a dry run
  bool done_ = false;
};

}  // namespace kv::platform
