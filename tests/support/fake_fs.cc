/*
 * An in-memory host file system for tests, whose whole tree is a sorted map from normalized
 * absolute keys to nodes, so a directory's descendants are one contiguous key range. Most calls
 * follow one order: count the call, take a step if the call changes something (a step may fail or
 * stop the run), check failures injected for the op and path, resolve the path through lookup,
 * which follows symbolic links, and only then read or change nodes_. WriteFile appends straight
 * into its node's content and records that content in closedWhole_ when it is synced and closed
 * without error. Lock keeps its key in locked_ for as long as it lives. Both hold a reference to
 * the FakeFs, so they must not outlive it.
 */
#include "support/fake_fs.h"

#include <gtest/gtest.h>

#include <new>

#include "platform/rc.h"

namespace kv::test {

using platform::HostStat;
using platform::kRcAccessDenied;
using platform::kRcEasNotSupported;
using platform::kRcFileNotFound;
using platform::kRcGeneralFailure;
using platform::kRcNoAttribute;
using platform::kRcOk;
using platform::kRcPathNotFound;
using platform::kRcSharingViolation;

namespace {

// Splits on '/' and drops empty components, so "//a//b/" gives {"a","b"} and "/" gives {}; the
// loop runs one past the end so the last component is flushed.
std::vector<std::string> split(const std::string& path) {
  std::vector<std::string> out;
  std::string cur;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(path[i]);
    }
  }
  return out;
}

// Avoids a doubled separator at the root: ("/", "a") gives "/a" and ("/a", "b") gives "/a/b".
std::string joinKey(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// Expects a normalized key, which always holds a '/': "/a" gives "/" (rfind returns 0), "/a/b"
// gives "/a", and "/" gives "/".
std::string parentOf(const std::string& key) {
  size_t slash = key.rfind('/');
  return slash == 0 ? "/" : key.substr(0, slash);
}

}  // namespace

// Once any call fails, error_ sticks, and every later write, sync and close returns it without
// touching the node.
class FakeFs::WriteFile : public platform::HostWriteFile {
 public:
  WriteFile(FakeFs& fs, std::string key, std::optional<WriteFailure> fail, int closeRc)
      : fs_(fs), key_(std::move(key)), fail_(fail), closeRc_(closeRc) {}

  // Each write takes a step before it checks the node, so a write to a node that was removed or
  // renamed away still counts as a step and then fails.
  int write(const char* data, size_t size) override {
    if (error_) return error_;
    if (int rc = fs_.step()) return error_ = rc;
    // A write after sync makes the content unsynced again, so close will not record it as closed
    // whole.
    synced_ = false;
    auto it = fs_.nodes_.find(key_);
    if (it == fs_.nodes_.end()) return error_ = kRcGeneralFailure;
    std::string& content = it->second.content;
    // Partial write: with afterBytes 10, written_ 6 and size 8, 14 > 10, so room is 4, four bytes
    // are stored, written_ becomes 10 and the injected rc is returned. With afterBytes 0, every
    // write of one byte or more fails, while a zero-byte write still succeeds.
    if (fail_ && written_ + size > fail_->afterBytes) {
      size_t room = fail_->afterBytes > written_ ? fail_->afterBytes - written_ : 0;
      content.append(data, room);
      written_ += room;
      return error_ = fail_->rc;
    }
    content.append(data, size);
    written_ += size;
    return kRcOk;
  }

  int sync() override {
    if (error_) return error_;
    if (int rc = fs_.step()) return error_ = rc;
    if (int rc = fs_.injected(Op::Sync, key_)) return error_ = rc;
    synced_ = true;
    return kRcOk;
  }

  // A second close returns the stored error without taking another step. The step failure and the
  // close rc only fill error_ when it is still empty, so the first failure wins.
  int close() override {
    if (closed_) return error_;
    closed_ = true;
    if (int rc = fs_.step(); rc && !error_) error_ = rc;
    if (closeRc_ && !error_) error_ = closeRc_;
    if (!error_ && synced_) {
      auto it = fs_.nodes_.find(key_);
      if (it != fs_.nodes_.end()) fs_.closedWhole_.insert(it->second.content);
    }
    return error_;
  }

 private:
  FakeFs& fs_;
  std::string key_;
  std::optional<WriteFailure> fail_;
  // The Close failure captured when the file was opened; a failure injected later does not reach
  // this handle.
  int closeRc_;
  // Bytes this handle has stored, measured against fail_->afterBytes.
  size_t written_ = 0;
  int error_ = 0;
  bool closed_ = false;
  bool synced_ = false;
};

// While a Lock lives, its key stays in locked_; destroying it frees the key for the next
// lockExclusive or lockFile.
class FakeFs::Lock : public platform::HostLock {
 public:
  Lock(FakeFs& fs, std::string key) : fs_(fs), key_(std::move(key)) { fs_.locked_.insert(key_); }
  ~Lock() override { fs_.locked_.erase(key_); }

 private:
  FakeFs& fs_;
  std::string key_;
};

// The root "/" must exist, because lookup and ensureDirs start every walk from it; it gets the
// first inode, 1.
FakeFs::FakeFs() {
  Node root;
  root.kind = Node::Kind::Dir;
  root.mode = 0755;
  root.inode = newInode();
  nodes_["/"] = root;
}

// An op never asked for gives 0.
long FakeFs::calls(Op op) const {
  std::lock_guard<std::mutex> hold(callsMutex_);
  auto it = calls_.find(op);
  return it == calls_.end() ? 0 : it->second;
}

// steps_ grows even when the step then fails. The stop is checked first, so it wins over failStep
// at the same step. failStep(3, rc) fails only the third step, while stopBeforeStep(3) fails the
// third and every later one.
int FakeFs::step() {
  ++steps_;
  if (stopStep_ > 0 && steps_ >= stopStep_) return kRcGeneralFailure;
  if (steps_ == failStep_) return failStepRc_;
  return kRcOk;
}

// A relative path is joined to cwd_, and ".." at the root stays at the root. With cwd "/c",
// "x/../y/./z" becomes "/c/y/z", and "" becomes "/c".
std::string FakeFs::normalize(const std::string& path) const {
  std::string full = !path.empty() && path[0] == '/' ? path : cwd_ + "/" + path;
  std::vector<std::string> out;
  for (const std::string& c : split(full)) {
    if (c == ".") continue;
    if (c == "..") {
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(c);
  }
  std::string key;
  for (const std::string& c : out) key += "/" + c;
  return key.empty() ? "/" : key;
}

// Each missing directory along key is made with mode 0755. At the first non-directory it reports a
// test failure and stops, leaving the directories already made in place.
void FakeFs::ensureDirs(const std::string& key) {
  std::string cur = "/";
  for (const std::string& c : split(key)) {
    cur = joinKey(cur, c);
    auto it = nodes_.find(cur);
    if (it == nodes_.end()) {
      Node d;
      d.kind = Node::Kind::Dir;
      d.mode = 0755;
      d.inode = newInode();
      nodes_[cur] = d;
    } else if (it->second.kind != Node::Kind::Dir) {
      ADD_FAILURE() << "FakeFs: " << cur << " is not a directory";
      return;
    }
  }
}

// No links are followed. The given inode is kept when nonzero, so a caller can share one; any node
// already at the key is replaced.
FakeFs::Node& FakeFs::put(const std::string& path, Node n) {
  std::string key = normalize(path);
  ensureDirs(parentOf(key));
  if (n.inode == 0) n.inode = newInode();
  return nodes_[key] = std::move(n);
}

// The times are set after ensureDirs, so a directory that already exists gets the new times too.
void FakeFs::addDir(const std::string& path, int64_t mtime) {
  std::string key = normalize(path);
  ensureDirs(key);
  nodes_[key].mtime = mtime;
  nodes_[key].atime = mtime;
}

void FakeFs::addFile(const std::string& path, const std::string& content, int64_t mtime) {
  addFile(path, content, mtime, mtime);
}

// put gives the file a fresh inode, and a file already at the path is replaced.
void FakeFs::addFile(const std::string& path, const std::string& content, int64_t mtime,
                     int64_t atime, std::optional<int64_t> birthTime) {
  Node n;
  n.content = content;
  n.mtime = mtime;
  n.atime = atime;
  n.birthTime = birthTime;
  put(path, std::move(n));
}

void FakeFs::addLink(const std::string& path, const std::string& target) {
  Node n;
  n.kind = Node::Kind::Link;
  n.content = target;
  put(path, std::move(n));
}

void FakeFs::addOther(const std::string& path) {
  Node n;
  n.kind = Node::Kind::Other;
  put(path, std::move(n));
}

// Goes by normalize alone, so a link gets the owner and mode itself rather than its target.
void FakeFs::setOwner(const std::string& path, uint32_t uid, uint32_t gid, uint32_t mode) {
  auto it = nodes_.find(normalize(path));
  if (it == nodes_.end()) {
    ADD_FAILURE() << "FakeFs::setOwner: no " << path;
    return;
  }
  it->second.uid = uid;
  it->second.gid = gid;
  it->second.mode = mode;
}

// lookup follows links, so the times land on the target of a link.
void FakeFs::setTimes(const std::string& path, int64_t mtime, int64_t atime) {
  std::string key;
  if (lookup(path, key) != kRcOk) {
    ADD_FAILURE() << "FakeFs::setTimes: no " << path;
    return;
  }
  nodes_[key].mtime = mtime;
  nodes_[key].atime = atime;
}

void FakeFs::setBirthTime(const std::string& path, std::optional<int64_t> t) {
  std::string key;
  if (lookup(path, key) != kRcOk) {
    ADD_FAILURE() << "FakeFs::setBirthTime: no " << path;
    return;
  }
  nodes_[key].birthTime = t;
}

// Goes to the node directly, past the mount and xattrsUnsupported_ checks that getXattr and
// setXattr apply.
void FakeFs::putXattr(const std::string& path, const std::string& name, const std::string& value) {
  std::string key;
  if (lookup(path, key) != kRcOk) {
    ADD_FAILURE() << "FakeFs::putXattr: no " << path;
    return;
  }
  nodes_[key].xattrs[name] = value;
}

// No links are followed, so a dangling link counts as present.
bool FakeFs::has(const std::string& path) const { return nodes_.count(normalize(path)) > 0; }

bool FakeFs::isDir(const std::string& path) const {
  const Node* n = node(path);
  return n && n->kind == Node::Kind::Dir;
}

// No links are followed; a link or a directory gives "".
std::string FakeFs::file(const std::string& path) const {
  const Node* n = node(path);
  return n && n->kind == Node::Kind::File ? n->content : std::string();
}

const FakeFs::Node* FakeFs::node(const std::string& path) const {
  auto it = nodes_.find(normalize(path));
  return it == nodes_.end() ? nullptr : &it->second;
}

std::optional<std::string> FakeFs::xattr(const std::string& path, const std::string& name) const {
  const Node* n = node(path);
  if (!n) return std::nullopt;
  auto it = n->xattrs.find(name);
  if (it == n->xattrs.end()) return std::nullopt;
  return it->second;
}

// lower_bound starts at the first key below dir, and the loop breaks at the first key without the
// prefix, because all keys sharing a prefix sit together in the map. For "/c" with keys "/c/A",
// "/c/A/B" and "/c/B", the result is {"A","B"}. A missing dir gives {}.
std::vector<std::string> FakeFs::list(const std::string& dir) const {
  std::vector<std::string> names;
  std::string key = normalize(dir);
  std::string prefix = key == "/" ? "/" : key + "/";
  for (auto it = nodes_.lower_bound(prefix); it != nodes_.end(); ++it) {
    const std::string& k = it->first;
    if (k.compare(0, prefix.size(), prefix) != 0) break;
    if (k.size() > prefix.size() && k.find('/', prefix.size()) == std::string::npos)
      names.push_back(k.substr(prefix.size()));
  }
  return names;
}

std::vector<std::string> FakeFs::allFiles() const {
  std::vector<std::string> out;
  for (const auto& [k, n] : nodes_)
    if (n.kind == Node::Kind::File) out.push_back(k);
  return out;
}

// Keyed by the normalized path, not by where links lead; setting the same op and path again
// replaces the rc.
void FakeFs::failOn(Op op, const std::string& path, int rc) {
  failures_[{op, normalize(path)}] = rc;
}

void FakeFs::failWrite(const std::string& path, int rc, size_t afterBytes) {
  writeFailures_[normalize(path)] = WriteFailure{rc, afterBytes};
}

void FakeFs::clearFailures() {
  failures_.clear();
  writeFailures_.clear();
}

// Needs a name that starts with '.' and holds ".~kv" at offset 2 or later. "/c/.FILES.BBS.~kv12"
// gives "/c/FILES.BBS" (tag 10, so 9 characters from offset 1). Anything else gives "", which
// callers test for.
std::string FakeFs::standsFor(const std::string& key) {
  const size_t slash = key.rfind('/');
  const std::string name = key.substr(slash + 1);
  const size_t tag = name.find(".~kv");
  if (name.size() < 2 || name[0] != '.' || tag == std::string::npos || tag < 2) return "";
  return key.substr(0, slash + 1) + name.substr(1, tag - 1);
}

// The exact key is tried first, then the file the key stands in for. kOutOfMemory becomes a thrown
// std::bad_alloc instead of a return code.
int FakeFs::injected(Op op, const std::string& path) const {
  const std::string key = normalize(path);
  auto it = failures_.find({op, key});
  if (it == failures_.end()) {
    const std::string target = standsFor(key);
    if (target.empty()) return kRcOk;
    it = failures_.find({op, target});
    if (it == failures_.end()) return kRcOk;
  }
  if (it->second == kOutOfMemory) throw std::bad_alloc();
  return it->second;
}

// Same fallback as injected: an exact match wins over the file this key stands in for.
std::optional<FakeFs::WriteFailure> FakeFs::writeFailureFor(const std::string& key) const {
  if (auto it = writeFailures_.find(key); it != writeFailures_.end()) return it->second;
  const std::string target = standsFor(key);
  if (auto it = writeFailures_.find(target); !target.empty() && it != writeFailures_.end())
    return it->second;
  return std::nullopt;
}

// Walks from the root one component at a time. When it meets a link it builds the target (relative
// targets are taken from the link's directory), appends the components not yet walked and starts
// over one level deeper. Example: "/a" is a link to "b", so "/a/x" restarts as "/b/x". A missing
// middle component gives FileNotFound, and a non-directory in the middle gives PathNotFound. Every
// component before the last has been checked to be a directory, so a missing last one lies in an
// existing directory.
int FakeFs::lookup(const std::string& path, std::string& key, bool followLast, bool mayBeMissing,
                   int depth) const {
  if (depth > 40) return kRcGeneralFailure;  // a loop of links
  std::vector<std::string> parts = split(normalize(path));
  std::string cur = "/";
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    std::string next = joinKey(cur, parts[i]);
    auto it = nodes_.find(next);
    if (it == nodes_.end()) {
      if (last && mayBeMissing) {
        key = next;
        return kRcOk;
      }
      return kRcFileNotFound;
    }
    const Node& n = it->second;
    if (n.kind == Node::Kind::Link && (!last || followLast)) {
      std::string target =
          n.content.empty() || n.content[0] != '/' ? joinKey(cur, n.content) : n.content;
      for (size_t j = i + 1; j < parts.size(); ++j) target += "/" + parts[j];
      return lookup(target, key, followLast, mayBeMissing, depth + 1);
    }
    if (!last && n.kind != Node::Kind::Dir) return kRcPathNotFound;
    cur = next;
  }
  key = cur;
  return kRcOk;
}

// A second mount at the same directory replaces the first.
void FakeFs::mount(const std::string& dir, uint64_t device, bool xattrs) {
  mounts_[normalize(dir)] = Mount{device, xattrs};
}

// The longest matching directory wins, and a key under no mount gets the default Mount. With
// mounts at "/" and "/c/d", "/c/d/x" matches both and takes "/c/d". The '/' test keeps "/c/dd"
// from matching "/c/d".
FakeFs::Mount FakeFs::mountOf(const std::string& key) const {
  Mount found;
  size_t longest = 0;
  for (const auto& [dir, m] : mounts_) {
    const bool below = key == dir || dir == "/" ||
                       (key.compare(0, dir.size(), dir) == 0 && key[dir.size()] == '/');
    if (below && dir.size() >= longest) {
      found = m;
      longest = dir.size();
    }
  }
  return found;
}

// key must exist, since at() throws otherwise. A link's size is the length of its target string,
// Other and directories report 0, and mtimeNs is always 0.
void FakeFs::fillStat(const std::string& key, HostStat& st) const {
  const Node& n = nodes_.at(key);
  st.type = n.kind == Node::Kind::File   ? HostStat::Type::Regular
            : n.kind == Node::Kind::Dir  ? HostStat::Type::Directory
            : n.kind == Node::Kind::Link ? HostStat::Type::Link
                                         : HostStat::Type::Other;
  st.size = n.kind == Node::Kind::File || n.kind == Node::Kind::Link ? n.content.size() : 0;
  st.mtime = n.mtime;
  st.mtimeNs = 0;
  st.atime = n.atime;
  st.birthTime = n.birthTime;
  st.mode = n.mode;
  st.uid = n.uid;
  st.gid = n.gid;
  st.device = mountOf(key).device;
  st.inode = n.inode;
}

int FakeFs::stat(const std::string& path, HostStat& st) {
  count(Op::Stat);
  if (int rc = injected(Op::Stat, path)) return rc;
  std::string key;
  if (int rc = lookup(path, key)) return rc;
  fillStat(key, st);
  return kRcOk;
}

// followLast is false, so the last component itself is tested, not what it points to.
int FakeFs::isSymbolicLink(const std::string& path, bool& link) {
  count(Op::Stat);
  if (int rc = injected(Op::Stat, path)) return rc;
  std::string key;
  if (int rc = lookup(path, key, false)) return rc;
  link = nodes_.at(key).kind == Node::Kind::Link;
  return kRcOk;
}

int FakeFs::lstat(const std::string& path, HostStat& st) {
  count(Op::Stat);
  if (int rc = injected(Op::Stat, path)) return rc;
  std::string key;
  if (int rc = lookup(path, key, false)) return rc;
  fillStat(key, st);
  return kRcOk;
}

// lookup does not follow the last component, so even a dangling link at the name gives FileExists.
// Without like, the mode stays the default 0644. With like, the mode is copied. A different owner
// is copied only when ownerChangeRc_ is 0; otherwise the file is still made, owned by the
// program's user, and ownerRc carries the error.
int FakeFs::createNew(const std::string& path, const HostStat* like, int& ownerRc,
                      std::unique_ptr<platform::HostWriteFile>& out) {
  count(Op::CreateNew);
  ownerRc = kRcOk;
  if (int rc = step()) return rc;
  if (int rc = injected(Op::CreateNew, path)) return rc;
  if (int rc = injected(Op::OpenWrite, path)) return rc;
  std::string key;
  if (int rc = lookup(path, key, false, true)) return rc;
  if (!isDir(parentOf(key))) return kRcPathNotFound;
  if (nodes_.count(key)) return platform::kRcFileExists;
  Node n;
  n.uid = uid_;
  n.gid = gid_;
  n.mtime = n.atime = now_;
  n.inode = newInode();
  if (like) {
    n.mode = like->mode;
    if (ownerChangeRc_ && (like->uid != uid_ || like->gid != gid_))
      ownerRc = ownerChangeRc_;
    else {
      n.uid = like->uid;
      n.gid = like->gid;
    }
  }
  nodes_[key] = std::move(n);
  std::optional<WriteFailure> fail = writeFailureFor(key);
  // An explicit failWrite wins; a plain Write failure fails from the first byte on.
  if (int w = injected(Op::Write, path); w && !fail) fail = WriteFailure{w, 0};
  out = std::make_unique<WriteFile>(*this, key, fail, injected(Op::Close, path));
  return kRcOk;
}

// The failure is looked up by the new name, and neither name is followed. A directory cannot be
// linked.
int FakeFs::link(const std::string& from, const std::string& to) {
  count(Op::Link);
  if (int rc = step()) return rc;
  if (int rc = injected(Op::Link, to)) return rc;
  if (noHardLinks_) return kRcAccessDenied;
  std::string src, dst;
  if (int rc = lookup(from, src, false)) return rc;
  if (int rc = lookup(to, dst, false, true)) return rc;
  if (!isDir(parentOf(dst))) return kRcPathNotFound;
  if (nodes_.count(dst)) return platform::kRcFileExists;
  if (nodes_.at(src).kind == Node::Kind::Dir) return kRcAccessDenied;
  // A copy that keeps the inode: the programs never write through either
  // name afterwards, so a copy shows what a link would.
  Node copy = nodes_.at(src);
  nodes_[dst] = std::move(copy);
  return kRcOk;
}

// Links are followed; a non-directory gives PathNotFound.
int FakeFs::syncDir(const std::string& dir) {
  count(Op::SyncDir);
  if (int rc = step()) return rc;
  if (int rc = injected(Op::SyncDir, dir)) return rc;
  std::string key;
  if (int rc = lookup(dir, key)) return rc;
  return nodes_.at(key).kind == Node::Kind::Dir ? kRcOk : kRcPathNotFound;
}

// names is cleared first, so it is empty on any failure. Listing the resolved key means a link to
// a directory lists its target.
int FakeFs::listDir(const std::string& dir, std::vector<std::string>& names) {
  count(Op::ListDir);
  names.clear();
  if (int rc = injected(Op::ListDir, dir)) return rc;
  std::string key;
  if (int rc = lookup(dir, key)) return rc;
  if (nodes_.at(key).kind != Node::Kind::Dir) return kRcPathNotFound;
  names = list(key);
  return kRcOk;
}

// Links are followed. A directory is refused, and an Other node reads as empty.
int FakeFs::readAll(const std::string& path, std::string& data) {
  count(Op::Read);
  data.clear();
  if (int rc = injected(Op::Read, path)) return rc;
  std::string key;
  if (int rc = lookup(path, key)) return rc;
  const Node& n = nodes_.at(key);
  if (n.kind == Node::Kind::Dir) return kRcAccessDenied;
  data = n.content;
  return kRcOk;
}

// Not counted in calls(); the counting happens in openWrite, which is not counted either.
int FakeFs::createText(const std::string& path, std::unique_ptr<platform::OutFile>& out) {
  std::unique_ptr<platform::HostWriteFile> file;
  if (int rc = openWrite(path, file)) return rc;
  out = std::make_unique<platform::OutFile>(std::move(file));
  return platform::kRcOk;
}

// The last link is followed, so writing through a link truncates its target. A missing name
// creates a File node through nodes_[key]. An existing file keeps its inode but loses its content
// and gets now_ as its times before any byte is written.
int FakeFs::openWrite(const std::string& path, std::unique_ptr<platform::HostWriteFile>& out) {
  if (int rc = step()) return rc;
  if (int rc = injected(Op::OpenWrite, path)) return rc;
  std::string key;
  if (int rc = lookup(path, key, true, true)) return rc;
  if (!isDir(parentOf(key))) return kRcPathNotFound;
  Node& n = nodes_[key];
  if (n.kind == Node::Kind::Dir) return kRcAccessDenied;
  if (n.inode == 0) n.inode = newInode();
  n.kind = Node::Kind::File;
  n.content.clear();
  n.mtime = n.atime = now_;
  std::optional<WriteFailure> fail;
  std::string norm = normalize(path);
  // The path as given is checked before the resolved key, so a failure set on a link's name wins
  // over one on its target.
  if (auto it = writeFailures_.find(norm); it != writeFailures_.end()) fail = it->second;
  if (auto it = writeFailures_.find(key); !fail && it != writeFailures_.end()) fail = it->second;
  int closeRc = injected(Op::Close, path);
  if (int w = injected(Op::Write, path); w && !fail) fail = WriteFailure{w, 0};
  out = std::make_unique<WriteFile>(*this, key, fail, closeRc);
  return kRcOk;
}

// The failure is looked up by the source name, and neither name is followed. An existing file at
// the destination is replaced. Moving a directory into itself is refused ("/a" to "/a/b").
int FakeFs::rename(const std::string& from, const std::string& to) {
  count(Op::Rename);
  if (int rc = step()) return rc;
  if (int rc = injected(Op::Rename, from)) return rc;
  std::string src, dst;
  if (int rc = lookup(from, src, false)) return rc;
  if (int rc = lookup(to, dst, false, true)) return rc;
  if (!isDir(parentOf(dst))) return kRcPathNotFound;
  if (src == dst) return kRcOk;
  auto d = nodes_.find(dst);
  if (d != nodes_.end() && d->second.kind == Node::Kind::Dir) return kRcAccessDenied;
  if (dst.compare(0, src.size() + 1, src + "/") == 0) return kRcAccessDenied;
  // Move the node and, for a directory, everything below it.
  std::map<std::string, Node> moved;
  std::string prefix = src + "/";
  for (auto it = nodes_.begin(); it != nodes_.end();) {
    if (it->first == src || it->first.compare(0, prefix.size(), prefix) == 0) {
      moved[dst + it->first.substr(src.size())] = std::move(it->second);
      it = nodes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& [k, n] : moved) nodes_[k] = std::move(n);
  return kRcOk;
}

// The last component is not followed, so removing a link removes the link and leaves its target.
int FakeFs::remove(const std::string& path) {
  count(Op::Remove);
  if (int rc = step()) return rc;
  if (int rc = injected(Op::Remove, path)) return rc;
  std::string key;
  if (int rc = lookup(path, key, false)) return rc;
  if (nodes_.at(key).kind == Node::Kind::Dir) return kRcAccessDenied;
  nodes_.erase(key);
  return kRcOk;
}

// A read, so it takes no step. Its checks run in order: injected failure, lookup, attribute
// support, then NoAttribute for a missing name.
int FakeFs::getXattr(const std::string& path, const std::string& name, std::string& value) {
  count(Op::GetXattr);
  if (int rc = injected(Op::GetXattr, path)) return rc;
  std::string key;
  if (int rc = lookup(path, key)) return rc;
  if (xattrsUnsupported_ || !mountOf(key).xattrs) return kRcEasNotSupported;
  const Node& n = nodes_.at(key);
  auto it = n.xattrs.find(name);
  if (it == n.xattrs.end()) return kRcNoAttribute;
  value = it->second;
  return kRcOk;
}

// The step is taken before any check, so a refused call still counts as a step.
int FakeFs::setXattr(const std::string& path, const std::string& name, const std::string& value) {
  count(Op::SetXattr);
  if (int rc = step()) return rc;
  if (int rc = injected(Op::SetXattr, path)) return rc;
  std::string key;
  if (int rc = lookup(path, key)) return rc;
  if (xattrsUnsupported_ || !mountOf(key).xattrs) return kRcEasNotSupported;
  Node& n = nodes_.at(key);
  if (n.kind == Node::Kind::Other) return platform::kRcAccessDenied;
  n.xattrs[name] = value;
  return kRcOk;
}

// Takes no step. The file must already exist, and links are followed; a second lock on the same
// key while the first Lock lives gives SharingViolation.
int FakeFs::lockExclusive(const std::string& path, std::unique_ptr<platform::HostLock>& out) {
  count(Op::Lock);
  if (int rc = injected(Op::Lock, path)) return rc;
  std::string key;
  if (int rc = lookup(path, key)) return rc;
  if (nodes_.at(key).kind == Node::Kind::Dir) return kRcAccessDenied;
  if (locked_.count(key)) return kRcSharingViolation;
  out = std::make_unique<Lock>(*this, key);
  return kRcOk;
}

// Takes a step only when it has to create the file. The new file gets the default owner, not uid_.
// The name itself is not followed.
int FakeFs::lockFile(const std::string& path, std::unique_ptr<platform::HostLock>& out) {
  count(Op::Lock);
  if (int rc = injected(Op::Lock, path)) return rc;
  std::string key;
  if (int rc = lookup(path, key, false, true)) return rc;
  if (!isDir(parentOf(key))) return kRcPathNotFound;
  auto it = nodes_.find(key);
  if (it == nodes_.end()) {
    // Making the file is a step like any other creation.
    if (int rc = step()) return rc;
    Node n;
    n.mtime = n.atime = now_;
    n.inode = newInode();
    it = nodes_.emplace(key, n).first;
  }
  // A link at the name is refused as O_NOFOLLOW refuses it.
  if (it->second.kind == Node::Kind::Link) return kRcGeneralFailure;
  if (it->second.kind != Node::Kind::File) return kRcAccessDenied;
  if (locked_.count(key)) return kRcSharingViolation;
  out = std::make_unique<Lock>(*this, key);
  return kRcOk;
}

}  // namespace kv::test
