// ListFixture: an in-memory BBS for list-writer tests, on top of HostFixture
// (FakeFs, fixed clock, RunContext). Add areas first, then entries, then
// call build(), which pads the sort names, sets the area-name width, the
// counts in settings and fills ctx.entries in collection order:
//
//   kv::test::ListFixture f;                       // now: 2024-06-15 12:00 UTC
//   f.addArea("UTIL", "Utilities");                // privilege Normal, no groups
//   f.addFile("UTIL", {.name = "A.ZIP", .size = 2048,
//                      .date = packDate(2024, 6, 10), .description = "An archive"});
//   f.addText("UTIL", "-- comment line --", 5);    // a kept comment (sequence 5)
//   f.build();
//   kv::lists::writeAllList(f.ctx, f.spec(kv::kAll, kv::kPrivNormal));
//   std::string list = f.output("KORVENTA.A~N");  // bytes of the written file
//
// Lists are written to the fake's current directory "/". The settings start
// with a fixed title ("KORVENTA59q"), month-day-year dates with '-', a
// twelve-hour clock, code page 437, and the host system "Linux 6.1".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/records.h"
#include "support/host_fixture.h"

namespace kv::test {

struct FileSpec {
  std::string name;
  uint64_t size = 0;
  PackedDate date = 0;  // last write; 0 makes the file offline
  PackedTime time = 0;
  PackedDate created = 0;  // creation; 0: same as the last write
  PackedTime createdTime = 0;
  std::optional<std::string> description = std::string();  // nullopt: none (an orphan)
  Privilege privilege = kPrivNormal;
  int16_t sequence = -1;
};

struct ListFixture : HostFixture {
  explicit ListFixture(int64_t now = kDefaultNow);

  // Adds an area (before any entry of it). Up to 64 areas.
  AreaEntry& addArea(const std::string& name, const std::string& description,
                     Privilege privilege = kPrivNormal, GroupMask groups = 0);
  // Adds a file entry to the named area (or to `area` itself).
  FileEntry& addFile(const std::string& area, const FileSpec& file);
  FileEntry& addFile(AreaEntry& area, const FileSpec& file);
  // Adds a text entry (kept comment line) to the named area (or to `area`).
  FileEntry& addText(const std::string& area, const std::string& text, int16_t sequence,
                     Privilege privilege = kPrivNormal);
  FileEntry& addText(AreaEntry& area, const std::string& text, int16_t sequence,
                     Privilege privilege = kPrivNormal);
  // Finishes the tables: sort names (names padded with blanks; trailing
  // digits are not moved), area-name width, counts, ctx.entries.
  void build();

  // A list specification of `kind` for `privilege` (all groups shown).
  ListSpec spec(ListKind kind, Privilege privilege) const;
  // The content of a written list ("" when it was not written).
  std::string output(const std::string& fileName) const;

  AreaEntry* findArea(const std::string& name);

 private:
  AreaEntry& areaNamed(const std::string& name);  // throws when there is none
};

}  // namespace kv::test
