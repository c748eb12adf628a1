// A small collection for the IPF writers: areas and entries made directly in
// a RunContext, as the collection phase would leave them.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "ipf/ipf.h"
#include "model/list_kinds.h"
#include "model/records.h"
#include "support/host_fixture.h"

namespace kv::test {

class IpfCollection {
 public:
  IpfCollection() {
    ctx().areas.reserve(kMaxAreas);  // entries point into the table
    copyText(ctx().settings.title, "KORVENTA59q");
    host.host.setSystemInfo({"Linux", 6, 1});
    spec = defaultListSpec(kIpf);
    spec.privilege = kPrivNormal;
    spec.groupMask = kAllGroups;
  }

  RunContext& ctx() { return host.ctx; }

  AreaEntry& area(const char* name, const char* description, Privilege privilege = kPrivNormal) {
    AreaEntry a;
    a.privilege = privilege;
    a.recordIndex = static_cast<uint16_t>(ctx().areas.size());
    copyText(a.name, name);
    copyText(a.description, description);
    ctx().areas.push_back(a);
    return ctx().areas.back();
  }

  FileEntry& file(AreaEntry& a, const char* name, uint64_t size, PackedDate date,
                  const char* description, Privilege privilege = kPrivNormal) {
    FileEntry& e = add(a, privilege);
    ctx().collection.setName(e, name);
    e.size = size;
    e.writeDate = date;
    e.writeTime = date ? packTime(10, 30, 0) : 0;
    e.arrivalDate = date;
    e.arrivalTime = e.writeTime;
    e.description = ctx().collection.newText(description);
    return e;
  }

  FileEntry& text(AreaEntry& a, const char* line, int16_t sequence) {
    FileEntry& e = add(a, kPrivNormal);
    e.flags = kFlagText;
    e.sequence = sequence;
    e.description = ctx().collection.newText(line);
    return e;
  }

  // Pointer array, counts, sort names and the longest name, as the
  // collection phase leaves them.
  void finish() {
    RunContext& c = ctx();
    uint16_t width = 0;
    for (const AreaEntry& a : c.areas)
      width = std::max<uint16_t>(width, static_cast<uint16_t>(std::strlen(a.name)));
    for (AreaEntry& a : c.areas) {
      std::string padded(a.name);
      padded.resize(width, ' ');
      copyText(a.sortName, padded);
    }
    c.areaNameWidth = width;
    c.entries.clear();
    for (FileEntry* e = c.collection.head; e; e = e->next) c.entries.push_back(e);
    c.settings.entryCount = static_cast<uint32_t>(c.entries.size());
    c.settings.areaCount = static_cast<uint16_t>(c.areas.size());
  }

  // Runs the writer of `kind` and returns the document it wrote.
  std::string write(ListKind kind) {
    finish();
    spec.kind = kind;
    if (kind == kIpf)
      ipf::writeIpfList(ctx(), spec);
    else
      ipf::writeIp2List(ctx(), spec);
    return host.fs.file("/" + listFileName(spec));
  }

  static constexpr size_t kMaxAreas = 16;
  HostFixture host;
  ListSpec spec;

 private:
  FileEntry& add(AreaEntry& a, Privilege privilege) {
    FileEntry* e = ctx().collection.newEntry();
    e->area = &a;
    e->privilege = privilege;
    ctx().collection.append(nullptr, e);
    return *e;
  }
};

}  // namespace kv::test
