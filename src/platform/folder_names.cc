// The names of folders searched without regard to case, listed once.
#include "platform/folder_names.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/code_page.h"
#include "platform/rc.h"
#include "platform/replace.h"

namespace kv::platform {
namespace {

// The folder of a host path as Host spells it ("." for a bare name) and
// the name in it.
std::pair<std::string, std::string> splitPath(const std::string& path) {
  // A path "/x" yields folder "/" and name "x", "a/b/x" yields "a/b" and "x", and a bare "x"
  // yields "." and "x".
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {std::string(1, '.'), path};
  return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

// Counts only a name that starts with '.' and holds kTemporaryTag somewhere after that dot; the
// check looks at the name alone.
bool mayBeTemporary(const std::string& name) {
  return name.size() > 1 && name[0] == '.' && name.find(kTemporaryTag, 1) != std::string::npos;
}

}  // namespace

void FolderNames::setNameForm(bool convertNames, int codePage) {
  std::lock_guard<std::mutex> hold(mutex_);
  convertNames_ = convertNames;
  codePage_ = codePage;
  // Keys made under another form no longer hold.
  folders_.clear();
  recent_.clear();
  // identities_ is kept, since a path's device and inode do not depend on the name form.
  names_ = 0;
}

// ASCII names, and all names when conversion is off, key on their upper-cased bytes. Any other
// name is first converted to the code page, so a lossy name keys with its '?' characters.
std::string FolderNames::key(const std::string& hostName) const {
  if (!convertNames_ || isAscii(hostName)) return upperCased(hostName);
  std::string form;
  hostNameToCodePage(hostName, codePage_, form);
  return upperCased(form);
}

bool FolderNames::identity(const std::string& dir, Identity& id) {
  HostStat st;
  if (fs_.stat(dir, st) != kRcOk) return false;
  id = {st.device, st.inode};
  identities_[dir] = id;
  return true;
}

// Listing happens on first use. A path already resolved skips the stat, and a second path to the
// same device and inode reuses that listing. rc is kRcPathNotFound for a non-directory, or else
// the stat or listing error.
FolderNames::Folder* FolderNames::listed(const std::string& dir, int& rc) {
  rc = kRcOk;
  Identity id;
  auto known = identities_.find(dir);
  if (known != identities_.end()) {
    id = known->second;
    auto f = folders_.find(id);
    if (f != folders_.end()) {
      // Moving the entry to the front of recent_ marks the folder as used last, which
      // forgetBeyondLimit relies on.
      recent_.splice(recent_.begin(), recent_, f->second.recent);
      return &f->second;
    }
  } else {
    HostStat st;
    rc = fs_.stat(dir, st);
    if (rc == kRcOk && st.type != HostStat::Type::Directory) rc = kRcPathNotFound;
    if (rc != kRcOk) return nullptr;
    id = {st.device, st.inode};
    identities_[dir] = id;
    // Another path to a folder already listed.
    auto f = folders_.find(id);
    if (f != folders_.end()) {
      recent_.splice(recent_.begin(), recent_, f->second.recent);
      return &f->second;
    }
  }
  std::vector<std::string> names;
  rc = fs_.listDir(dir, names);
  if (rc != kRcOk) return nullptr;
  Folder& f = folders_[id];
  recent_.push_front(id);
  // The stored list position lets later uses splice the folder to the front without a search.
  f.recent = recent_.begin();
  for (const std::string& n : names) add(f, n);
  forgetBeyondLimit();
  return &f;
}

// Unlike listed(), this never lists: it returns a folder only when its names are already held, so
// added() and removed() update the index but never fill it.
FolderNames::Folder* FolderNames::known(const std::string& dir) {
  if (folders_.empty()) return nullptr;
  Identity id;
  auto it = identities_.find(dir);
  if (it != identities_.end())
    id = it->second;
  else if (!identity(dir, id))
    return nullptr;
  auto f = folders_.find(id);
  return f == folders_.end() ? nullptr : &f->second;
}

void FolderNames::add(Folder& f, const std::string& name) {
  const std::string k = key(name);
  // A name already held with this exact spelling is not added twice, so the counts stay right.
  auto range = f.byKey.equal_range(k);
  for (auto it = range.first; it != range.second; ++it)
    if (it->second == name) return;
  f.byKey.emplace(k, name);
  std::string spelled = upperCased(name);
  // bySpelling holds only names whose upper-cased host spelling differs from their key, so find()
  // can also match that spelling.
  if (spelled != k) f.bySpelling.emplace(std::move(spelled), name);
  if (mayBeTemporary(name)) f.temporaries.push_back(name);
  ++f.names;
  ++names_;
}

void FolderNames::remove(Folder& f, const std::string& name) {
  const std::string k = key(name);
  auto range = f.byKey.equal_range(k);
  auto it =
      std::find_if(range.first, range.second, [&name](const auto& e) { return e.second == name; });
  if (it == range.second) return;
  f.byKey.erase(it);
  range = f.bySpelling.equal_range(upperCased(name));
  it = std::find_if(range.first, range.second, [&name](const auto& e) { return e.second == name; });
  if (it != range.second) f.bySpelling.erase(it);
  auto t = std::find(f.temporaries.begin(), f.temporaries.end(), name);
  if (t != f.temporaries.end()) f.temporaries.erase(t);
  --f.names;
  --names_;
}

void FolderNames::forgetBeyondLimit() {
  // The folder used last stays, however many names it holds.
  while (names_ > maxNames_ && recent_.size() > 1) {
    auto f = folders_.find(recent_.back());
    names_ -= f->second.names;
    folders_.erase(f);
    recent_.pop_back();
  }
}

int FolderNames::find(const std::string& dir, const std::string& key, bool alsoHostSpelling,
                      std::vector<std::string>& names) {
  names.clear();
  std::lock_guard<std::mutex> hold(mutex_);
  int rc;
  Folder* f = listed(dir, rc);
  if (!f) return rc;
  auto range = f->byKey.equal_range(key);
  for (auto it = range.first; it != range.second; ++it) names.push_back(it->second);
  if (alsoHostSpelling) {
    range = f->bySpelling.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) names.push_back(it->second);
  }
  // Sorting gives callers the same order whatever the order of the listing.
  std::sort(names.begin(), names.end());
  return kRcOk;
}

int FolderNames::temporaries(const std::string& dir, std::vector<std::string>& names) {
  names.clear();
  std::lock_guard<std::mutex> hold(mutex_);
  int rc;
  Folder* f = listed(dir, rc);
  if (!f) return rc;
  names = f->temporaries;
  return kRcOk;
}

void FolderNames::added(const std::string& path) {
  const auto [dir, name] = splitPath(path);
  std::lock_guard<std::mutex> hold(mutex_);
  // Folders not listed yet are left alone, because their first listing will show the name.
  if (Folder* f = known(dir)) {
    add(*f, name);
    forgetBeyondLimit();
  }
}

void FolderNames::removed(const std::string& path) {
  const auto [dir, name] = splitPath(path);
  std::lock_guard<std::mutex> hold(mutex_);
  if (Folder* f = known(dir)) remove(*f, name);
}

}  // namespace kv::platform
