// The names in the folders that Host searches without regard to case,
// listed once per folder per run.
//
// A name that is not found as spelled (a list that does not exist yet, a
// FILES.BBS spelled files.bbs) is looked for among the folder's names, and
// every file the programs replace is checked against them. Listing the
// folder each time made a run over many areas that share one folder, or
// with many lists, quadratic. Host tells this cache of every file the
// program itself creates, renames and removes, so the names stay current
// with the run's own work; files that other processes add or remove while
// the run goes on are seen only by folders not yet listed.
//
// A folder is known by its identity (device and inode), so a folder reached
// by two paths (two drives mapped to it, a symbolic link) has one entry.
// The least recently used folders are forgotten once the cache holds more
// than a limit of names, so a run over a large tree does not keep every
// download directory's names.
//
// Safe to use from several threads at once: one lock guards the cache,
// and a folder is listed while holding it, so it is listed once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/host_fs.h"

namespace kv::platform {

class FolderNames {
 public:
  static constexpr size_t kDefaultMaxNames = 65536;

  explicit FolderNames(HostFs& fs, size_t maxNames = kDefaultMaxNames)
      : fs_(fs), maxNames_(maxNames) {}

  // How host names are compared: in the code page `codePage` (converted as
  // Host converts them), or byte for byte when `convertNames` is false.
  void setNameForm(bool convertNames, int codePage);

  // The key a host name is found by: its code-page form, upper-cased.
  std::string key(const std::string& hostName) const;

  // The host names in `dir` whose key is `key` (upper-cased), in byte
  // order; with `alsoHostSpelling`, also those whose host spelling,
  // upper-cased, is `key` (a pattern typed on a host command line is
  // UTF-8). 0, or the failure of listing the folder.
  int find(const std::string& dir, const std::string& key, bool alsoHostSpelling,
           std::vector<std::string>& names);
  // The names in `dir` that may be temporary files of a replacement: they
  // start with '.' and hold kTemporaryTag (replace.h). In the order listed.
  int temporaries(const std::string& dir, std::vector<std::string>& names);

  // The program made, or removed, a file at the host path.
  void added(const std::string& path);
  void removed(const std::string& path);

 private:
  using Identity = std::pair<uint64_t, uint64_t>;  // device, inode
  struct Folder {
    std::unordered_multimap<std::string, std::string> byKey;
    // Names whose host spelling, upper-cased, differs from their key.
    std::unordered_multimap<std::string, std::string> bySpelling;
    std::vector<std::string> temporaries;
    size_t names = 0;
    std::list<Identity>::iterator recent;
  };

  // The folder's entry, listed when it has none; null with `rc` set when
  // the folder cannot be listed. The lock is held.
  Folder* listed(const std::string& dir, int& rc);
  // The entry of a folder already listed, or null. The lock is held.
  Folder* known(const std::string& dir);
  bool identity(const std::string& dir, Identity& id);
  void add(Folder& f, const std::string& name);
  void remove(Folder& f, const std::string& name);
  void forgetBeyondLimit();

  HostFs& fs_;
  const size_t maxNames_;
  bool convertNames_ = true;
  int codePage_ = 437;
  std::mutex mutex_;
  std::map<std::string, Identity> identities_;  // folder path as Host spells it
  std::map<Identity, Folder> folders_;
  std::list<Identity> recent_;  // most recently used first
  size_t names_ = 0;
};

}  // namespace kv::platform
