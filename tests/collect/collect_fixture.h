// A small BBS tree for collection tests: areas on drive C: (host /c), their
// download directories and description files in a FakeFs, a run of the
// collection phase, and a one-line-per-entry dump of the chain.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "collect/collect.h"
#include "support/host_fixture.h"

namespace kv::test {

struct CollectFixture : HostFixture {
  // An area with download directory `path` (OS/2 form, ending in '\').
  void addArea(const char* name, const char* path, Privilege privilege = kPrivNormal,
               const char* filesBbs = "") {
    AreaEntry a;
    copyText(a.name, name);
    copyText(a.sortName, name);
    copyText(a.downloadPath, path);
    copyText(a.filesBbsPath, filesBbs);
    a.privilege = privilege;
    a.recordIndex = static_cast<uint16_t>(ctx.areas.size());
    ctx.areas.push_back(a);
  }

  // Runs the collection phase; a chain that disagrees with the count leaves
  // the failure in mismatch.
  uint32_t collect() {
    try {
      return collect::collectFiles(ctx);
    } catch (const CollectionMismatch& e) {
      mismatch = e;
      return 0;
    }
  }

  void withOrphanList() { appendListSpec(ctx.settings, kOrp); }
  void withFilList() { appendListSpec(ctx.settings, kFil); }
  void keepOrder() { ctx.settings.keepOrderNeeded = true; }

  std::vector<const FileEntry*> chain() const {
    std::vector<const FileEntry*> v;
    for (const FileEntry* e = ctx.collection.head; e; e = e->next) v.push_back(e);
    return v;
  }

  // "AREA NAME p=2 s=9 [bt] desc" per entry; text entries show "-" as name
  // (their text with '\n' shown as '|'), offline entries end in " (offline)",
  // entries named with a path show the directory before the name.
  std::string dump() const {
    std::string s;
    for (const FileEntry* e : chain()) {
      char head[160];
      std::snprintf(head, sizeof head, "%s %s%s p=%d s=%d %s%s%s ", e->area->name,
                    e->directory ? e->directory : "", e->isText() ? "-" : e->name, e->privilege,
                    e->sequence, (e->flags & kFlagB) ? "b" : "", (e->flags & kFlagT) ? "t" : "",
                    e->flags & (kFlagB | kFlagT) ? "" : "-");
      s += head;
      std::string d = e->description ? e->description : "(none)";
      for (char& c : d)
        if (c == '\n') c = '|';
      s += d;
      if (!e->isText() && e->isOffline()) s += " (offline)";
      s += "\n";
    }
    return s;
  }

  const FileEntry* find(const char* area, const char* name) const {
    for (const FileEntry* e : chain())
      if (std::string(e->area->name) == area && std::string(e->name) == name) return e;
    return nullptr;
  }

  std::optional<CollectionMismatch> mismatch;
};

}  // namespace kv::test
