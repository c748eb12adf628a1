// A small collection for the IPF writers: the ListFixture with files given
// by position (written at 10:30, arriving when written) and the IPF list's
// settings at hand.
#pragma once

#include <string>

#include "ipf/ipf.h"
#include "model/list_kinds.h"
#include "model/records.h"
#include "support/list_fixture.h"

namespace kv::test {

class IpfCollection : public ListFixture {
 public:
  IpfCollection() : spec(ListFixture::spec(kIpf, kPrivNormal)) {}

  AreaEntry& area(const char* name, const char* description, Privilege privilege = kPrivNormal) {
    return addArea(name, description, privilege);
  }

  FileEntry& file(AreaEntry& a, const char* name, uint64_t size, PackedDate date,
                  const char* description, Privilege privilege = kPrivNormal) {
    return addFile(a, {.name = name,
                       .size = size,
                       .date = date,
                       .time = date ? packTime(10, 30, 0) : PackedTime{0},
                       .description = description,
                       .privilege = privilege});
  }

  FileEntry& text(AreaEntry& a, const char* line, int16_t sequence) {
    return addText(a, line, sequence);
  }

  // Runs the writer of `kind` and returns the document it wrote.
  std::string write(ListKind kind) {
    build();
    spec.kind = kind;
    if (kind == kIpf)
      ipf::writeIpfList(ctx, spec);
    else
      ipf::writeIp2List(ctx, spec);
    return output(listFileName(spec));
  }

  ListSpec spec;
};

}  // namespace kv::test
