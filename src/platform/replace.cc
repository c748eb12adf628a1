// Replacing files: temporary file, flush to disk, backup by link, rename.
#include "platform/replace.h"

#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/ascii.h"
#include "platform/host.h"

namespace kv::platform {
namespace {

// A temporary name of ours for `name`: "." name kTemporaryTag and the
// run's token.
bool isTemporaryFor(const std::string& entry, const std::string& name) {
  // Matches "." and then name with case ignored, followed by kTemporaryTag at offset 1 +
  // name.size(), with at least one byte after the tag. Example: for name "A.TXT" of size 5, the
  // tag must start at offset 6.
  const size_t tag = 1 + name.size();
  const size_t tagSize = sizeof kTemporaryTag - 1;
  return entry.size() > tag + tagSize && entry[0] == '.' &&
         equalIgnoringCase(std::string_view(entry).substr(1, name.size()), name) &&
         entry.compare(tag, tagSize, kTemporaryTag) == 0;
}

// Without a slash dir is "."; a slash at 0 gives "/". Example: "/etc" splits into "/" and "etc",
// "a/b" into "a" and "b"; a trailing slash leaves name empty.
void splitHostPath(const std::string& path, std::string& dir, std::string& name) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    dir = ".";
    name = path;
  } else {
    dir = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

// For dir "." the bare name is returned, so names built from a relative target keep that form.
std::string sibling(const std::string& dir, const std::string& name) {
  if (dir == ".") return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The OS/2 form of a file beside `os2Path`.
std::string os2Sibling(const std::string& os2Path, const std::string& name) {
  // Cuts after the last backslash, slash or colon. Example: "C:\DIR\A.TXT" with name ".x" gives
  // "C:\DIR\.x"; with no separator the name stands alone.
  const size_t cut = os2Path.find_last_of("\\/:");
  return (cut == std::string::npos ? std::string() : os2Path.substr(0, cut + 1)) + name;
}

// Where the content goes in a dry run.
class MemoryFile : public HostWriteFile {
 public:
  // Holds the caller's string by reference, so that string must outlive this file; close has
  // nothing to do.
  explicit MemoryFile(std::string& sink) : sink_(sink) {}
  int write(const char* data, size_t size) override {
    sink_.append(data, size);
    return kRcOk;
  }
  int close() override { return kRcOk; }

 private:
  std::string& sink_;
};

// The lines of a text (CR LF or LF ends a line; a last line without an end
// counts too), sorted.
std::vector<std::string> sortedLines(const std::string& text) {
  // Example: "a\r\nb\nc" gives "a", "b", "c". A final "\n" adds no empty line, while an empty line
  // in the middle stays as "". Sorting lets std::set_difference work as a difference that counts
  // repeats.
  std::vector<std::string> lines;
  size_t from = 0;
  while (from < text.size()) {
    size_t nl = text.find('\n', from);
    if (nl == std::string::npos) nl = text.size();
    size_t end = nl > from && text[nl - 1] == '\r' ? nl - 1 : nl;
    lines.push_back(text.substr(from, end - from));
    from = nl + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace

// Only size, mtime, device and inode are copied, so owner, mode and atime play no part in
// checkUnchanged's comparison.
FileState FileState::of(const HostStat& st) {
  FileState s;
  s.exists = true;
  s.size = st.size;
  s.mtime = st.mtime;
  s.mtimeNs = st.mtimeNs;
  s.device = st.device;
  s.inode = st.inode;
  return s;
}

std::string Host::temporaryName(const std::string& name) {
  // The token is the process id, made once; the counter rises on every call, so names in one run
  // never repeat. Example: with token 4242, the third call for "A" gives "." "A" kTemporaryTag
  // "4242.3".
  if (runToken_.empty()) runToken_ = std::to_string(static_cast<long>(::getpid()));
  return "." + name + kTemporaryTag + runToken_ + "." + std::to_string(++temporaries_);
}

// Returns false when the directory cannot be listed, so nothing is then refused or removed. first
// receives the first match in listing order, and remove deletes every match.
bool Host::leftovers(const std::string& dir, const std::string& name, bool remove,
                     std::string* first) {
  std::vector<std::string> names;
  if (folders_.temporaries(dir, names) != kRcOk) return false;
  bool any = false;
  for (const std::string& n : names) {
    if (!isTemporaryFor(n, name)) continue;
    if (!any && first) *first = n;
    any = true;
    if (remove) removeHost(sibling(dir, n));
  }
  return any;
}

int Host::beginReplace(const std::string& os2Path, const ReplaceOptions& opt,
                       std::unique_ptr<Replacement>& out) {
  out.reset();
  // done_ stays true during the checks so that dropping r on an early return does not count
  // through the destructor; refuse counts each failure once.
  std::unique_ptr<Replacement> r(new Replacement(*this, os2Path, opt));
  // Not counted until it is handed out: a failure here counts once, below.
  r->done_ = true;
  auto refuse = [this](int rc) {
    ++unwritten_;
    return rc;
  };

  int rc = resolve(os2Path, r->target_, true);
  if (rc) return refuse(rc);
  std::string name;
  splitHostPath(r->target_, r->dir_, name);
  r->owner_ = opt.owner.empty() ? r->target_ : opt.owner;

  std::vector<std::string> names;
  rc = folders_.find(r->dir_, folders_.key(name), false, names);
  // More than one spelling means the case-insensitive name is ambiguous. A missing directory is
  // reported as path not found.
  if (rc) return refuse(rc == kRcFileNotFound ? kRcPathNotFound : rc);
  int spellings = 0;
  for (const std::string& n : names)
    if (equalIgnoringCase(n, name)) ++spellings;
  if (spellings > 1) {
    err_.printf("\tNot written: %s, its directory holds that name in more than one spelling\n",
                os2Path.c_str());
    return refuse(kRcNotReplaced);
  }

  HostStat current;
  rc = fs_.lstat(r->target_, current);
  const bool exists = rc == kRcOk;
  if (rc && rc != kRcFileNotFound) return refuse(rc);
  if (exists && current.type == HostStat::Type::Directory) return refuse(kRcAccessDenied);

  std::string backupName;
  if (!opt.backup.empty()) {
    rc = resolve(opt.backup, r->backup_, true);
    if (rc) {
      err_.printf("\tNot replaced: %s, its backup %s cannot be made, rc=%d\n", os2Path.c_str(),
                  opt.backup.c_str(), rc);
      return refuse(kRcNotReplaced);
    }
    std::string backupDir;
    splitHostPath(r->backup_, backupDir, backupName);
  }

  // A missing target beside its backup or an earlier temporary points to a run that was stopped
  // midway, so the file is not written from nothing.
  if (opt.refuseWhenMissingWithLeftovers && !exists) {
    HostStat b;
    std::string stray;
    if (!r->backup_.empty() && fs_.lstat(r->backup_, b) == kRcOk) {
      err_.printf("\tNot rewritten: %s is missing, but its backup %s is there\n", os2Path.c_str(),
                  opt.backup.c_str());
      return refuse(kRcNotReplaced);
    }
    if (leftovers(r->dir_, name, false, &stray)) {
      err_.printf("\tNot rewritten: %s is missing, but %s of an earlier run is there\n",
                  os2Path.c_str(), os2Sibling(os2Path, stray).c_str());
      return refuse(kRcNotReplaced);
    }
  }
  if (!r->backup_.empty()) {
    HostStat b;
    if (fs_.lstat(r->backup_, b) == kRcOk && b.type == HostStat::Type::Directory) {
      err_.printf("\tNot replaced: %s, its backup %s cannot be made, rc=%d\n", os2Path.c_str(),
                  opt.backup.c_str(), kRcAccessDenied);
      return refuse(kRcNotReplaced);
    }
    // backupsMade_ maps each backup path to the owner that made it. A second replacement for the
    // same owner clears backup_, so the first backup is not overwritten by the file this run
    // already rewrote.
    auto made = backupsMade_.find(r->backup_);
    if (made != backupsMade_.end()) {
      if (made->second != r->owner_) {
        err_.printf("\tNot replaced: %s, its backup %s already holds another file of this run\n",
                    os2Path.c_str(), opt.backup.c_str());
        return refuse(kRcNotReplaced);
      }
      // The backup made first holds the file as it was before the run.
      r->backup_.clear();
    }
  }

  rc = r->checkUnchanged();
  if (rc) return refuse(rc);

  if (exists && current.type == HostStat::Type::Link)
    err_.printf("\tReplacing the symbolic link %s, not the file it points to\n", os2Path.c_str());
  // A dry run keeps the content in memory, removes no leftovers and creates nothing on disk.
  if (dryRun()) {
    r->file_ = std::make_unique<OutFile>(std::make_unique<MemoryFile>(r->dryRunBytes_));
    r->done_ = false;
    out = std::move(r);
    return kRcOk;
  }

  // What earlier runs left behind goes now; the file itself is untouched.
  leftovers(r->dir_, name, true, nullptr);
  if (!r->backup_.empty()) {
    std::string backupDir, bname;
    splitHostPath(r->backup_, backupDir, bname);
    leftovers(backupDir, bname, true, nullptr);
  }

  // Owner and mode are copied only from an existing regular file. A new file or a symbolic link
  // target gets 0666 narrowed by the umask.
  const HostStat* like = exists && current.type == HostStat::Type::Regular ? &current : nullptr;
  std::unique_ptr<HostWriteFile> file;
  int ownerRc = kRcOk;
  for (int attempt = 0;; ++attempt) {
    r->temp_ = sibling(r->dir_, temporaryName(name));
    rc = createNew(r->temp_, like, ownerRc, file);
    // A name taken (planted, or left by a run that had our process number)
    // is passed over.
    if (rc != kRcFileExists || attempt == 8) break;
  }
  if (rc) {
    r->temp_.clear();
    return refuse(rc);
  }
  if (ownerRc)
    err_.printf("\tCould not give %s the owner and mode of the file it replaces, rc=%d\n",
                os2Path.c_str(), ownerRc);
  r->file_ = std::make_unique<OutFile>(std::move(file));
  r->done_ = false;
  out = std::move(r);
  return kRcOk;
}

Replacement::Replacement(Host& host, std::string os2Path, ReplaceOptions opt)
    : host_(host), os2Path_(std::move(os2Path)), opt_(std::move(opt)) {}

// A Replacement dropped without a commit counts as unwritten, and its temporary file is removed.
Replacement::~Replacement() {
  if (!done_) {
    ++host_.unwritten_;
    discard();
  }
}

// done_ is set first, so a later destructor does nothing more. The file is closed before the
// temporary is removed, and the close result is ignored.
void Replacement::discard() {
  done_ = true;
  if (file_) file_->close();
  file_.reset();
  if (!temp_.empty()) host_.removeHost(temp_);
  temp_.clear();
}

// Runs only when asRead is given. A target this run already replaced is accepted only for the same
// owner. Otherwise the current stat is compared with the state at read time; a missing file gives
// a default FileState, which equals asRead only if the file was missing then too.
int Replacement::checkUnchanged() {
  if (!opt_.asRead) return kRcOk;
  auto mine = host_.replaced_.find(target_);
  if (mine != host_.replaced_.end()) {
    if (mine->second == owner_) return kRcOk;
  } else {
    HostStat st;
    FileState now;
    if (host_.fs_.stat(target_, st) == kRcOk) now = FileState::of(st);
    if (now == *opt_.asRead) return kRcOk;
  }
  host_.err_.printf("\tNot rewritten: %s changed after it was read\n", os2Path_.c_str());
  return kRcNotReplaced;
}

// A second commit returns kRcGeneralFailure. The order is close, check again, backup, rename and
// directory sync, and the target is untouched until the rename. Any failure counts once and
// discards the temporary.
int Replacement::commit() {
  if (done_) return kRcGeneralFailure;
  auto fail = [this](int rc) {
    ++host_.unwritten_;
    discard();
    return rc;
  };
  int rc = file_->close();
  file_.reset();
  if (rc) return fail(rc);
  rc = checkUnchanged();
  if (rc) return fail(rc);
  // Records the backup and replacement as a real commit would, so later replacements in the same
  // dry run meet the same conflicts.
  if (host_.dryRun()) {
    if (!backup_.empty()) host_.backupsMade_[backup_] = owner_;
    host_.replaced_[target_] = owner_;
    done_ = true;
    reportDryRun();
    return kRcOk;
  }
  if (!backup_.empty()) {
    rc = makeBackup();
    if (rc) {
      host_.err_.printf("\tNot replaced: %s, its backup %s cannot be made, rc=%d\n",
                        os2Path_.c_str(), opt_.backup.c_str(), rc);
      return fail(kRcNotReplaced);
    }
  }
  rc = host_.renameHost(temp_, target_);
  if (rc) return fail(rc);
  temp_.clear();
  done_ = true;
  host_.replaced_[target_] = owner_;
  // The rename is done; a directory that cannot be flushed changes nothing
  // more that could be helped.
  host_.fs_.syncDir(dir_);
  return kRcOk;
}

void Replacement::reportDryRun() {
  Console& report = *host_.dryRunReport_;
  const unsigned long long size = dryRunBytes_.size();
  if (!opt_.compareLines) {
    report.printf("Would write %s: %llu bytes\n", os2Path_.c_str(), size);
    return;
  }
  std::string old;
  HostStat st;
  // When the target is not a regular file, old stays empty and every new line counts as added.
  if (host_.fs_.stat(target_, st) == kRcOk && st.type == HostStat::Type::Regular)
    host_.fs_.readAll(target_, old);
  if (old == dryRunBytes_) {
    report.printf("Would write %s: %llu bytes, unchanged\n", os2Path_.c_str(), size);
    return;
  }
  // Lines of the old file that the new one lacks, and the other way round,
  // each line counted as often as it occurs.
  const std::vector<std::string> was = sortedLines(old), will = sortedLines(dryRunBytes_);
  std::vector<std::string> dropped, added;
  std::set_difference(was.begin(), was.end(), will.begin(), will.end(),
                      std::back_inserter(dropped));
  std::set_difference(will.begin(), will.end(), was.begin(), was.end(), std::back_inserter(added));
  report.printf("Would write %s: %llu bytes, %lu lines added, %lu dropped\n", os2Path_.c_str(),
                size, static_cast<unsigned long>(added.size()),
                static_cast<unsigned long>(dropped.size()));
  // Walks the old file line by line, finds each line in the sorted left list and erases it once
  // printed. A repeated line is therefore printed as often as it was dropped, at its first
  // occurrences. The walk stops once left is empty.
  if (host_.listDropped_) {
    // In the order of the old file.
    size_t from = 0;
    std::vector<std::string> left = dropped;
    while (from < old.size() && !left.empty()) {
      size_t nl = old.find('\n', from);
      if (nl == std::string::npos) nl = old.size();
      const size_t end = nl > from && old[nl - 1] == '\r' ? nl - 1 : nl;
      const std::string line = old.substr(from, end - from);
      auto it = std::lower_bound(left.begin(), left.end(), line);
      if (it != left.end() && *it == line) {
        report.printf("  dropped: %s\n", line.c_str());
        left.erase(it);
      }
      from = nl + 1;
    }
  }
}

int Replacement::makeBackup() {
  HostFs& fs = host_.fs_;
  std::string dir, name;
  splitHostPath(backup_, dir, name);
  // The entry is recorded before any step, so it stays even when making the backup fails.
  host_.backupsMade_[backup_] = owner_;
  HostStat current;
  int rc = fs.lstat(target_, current);
  // When the target is missing, the call returns success and nothing is linked or copied.
  if (rc == kRcFileNotFound) return kRcOk;  // nothing to keep
  if (rc) return rc;
  // A backup that already is the current file (a link made by a run that
  // was stopped before its rename) is kept as it is: renaming a second link
  // of one file over the first would do nothing and leave the link behind.
  HostStat old;
  if (fs.lstat(backup_, old) == kRcOk && old.device == current.device &&
      old.inode == current.inode && old.type == current.type)
    return kRcOk;
  // A hard link under a temporary name, then a rename over the backup, replaces the backup in one
  // step and leaves the target's inode as it was.
  const std::string temp = sibling(dir, host_.temporaryName(name));
  rc = host_.link(target_, temp);
  // Only a regular file falls back to a copy when the link call answers access denied or not
  // supported; its bytes can be read.
  if ((rc == kRcAccessDenied || rc == kRcEasNotSupported) &&
      current.type == HostStat::Type::Regular)
    rc = copyTo(target_, temp, current);
  if (rc) return rc;
  rc = host_.renameHost(temp, backup_);
  if (rc) {
    host_.removeHost(temp);
    return rc;
  }
  // The target's own directory is synced after the rename in commit, so only a different backup
  // directory is synced here.
  if (dir != dir_) fs.syncDir(dir);
  return kRcOk;
}

// The copy of a file where no hard link can be made.
int Replacement::copyTo(const std::string& from, const std::string& to, const HostStat& like) {
  HostFs& fs = host_.fs_;
  std::string data;
  int rc = fs.readAll(from, data);
  if (rc) return rc;
  std::unique_ptr<HostWriteFile> file;
  int ownerRc = kRcOk;
  rc = host_.createNew(to, &like, ownerRc, file);
  if (rc) return rc;
  rc = file->write(data.data(), data.size());
  if (!rc) rc = file->sync();
  const int closeRc = file->close();
  if (!rc) rc = closeRc;
  if (rc) host_.removeHost(to);
  return rc;
}

}  // namespace kv::platform
