/*
 * Fills a RunContext with in-memory areas and entries for list-writer tests. addArea appends to
 * ctx.areas, and addFile and addText take entries from ctx.collection and append them. build()
 * then derives the padded sort names, the name width, the counts and ctx.entries from those
 * tables. File entries keep pointers to their AreaEntry, so ctx.areas must never reallocate. The
 * constructor reserves room for 64 areas, and addArea throws instead of growing past that.
 */
#include "support/list_fixture.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace kv::test {

ListFixture::ListFixture(int64_t now) : HostFixture(defaultEnv(), now) {
  ctx.settings.countryInfo = platform::CountryInfo{};
  copyText(ctx.settings.title, "KORVENTA59q");
  host.setSystemInfo({"Linux", 6, 1});
  // Reserving up front keeps each AreaEntry at a fixed address while areas are added.
  ctx.areas.reserve(64);  // entries point into the table
}

AreaEntry& ListFixture::addArea(const std::string& name, const std::string& description,
                                Privilege privilege, GroupMask groups) {
  // Growing the vector would move the entries that file entries point to, so adding past capacity
  // throws instead.
  if (ctx.areas.size() == ctx.areas.capacity())
    throw std::length_error("ListFixture holds at most 64 areas");
  AreaEntry& a = ctx.areas.emplace_back();
  copyText(a.name, name);
  copyText(a.description, description);
  a.privilege = privilege;
  a.groupMask = groups;
  // The area's position in the table: 0 for the first area added.
  a.recordIndex = static_cast<uint16_t>(ctx.areas.size() - 1);
  // For example "UTIL" gives "C:\FILES\UTIL\".
  copyText(a.downloadPath, "C:\\FILES\\" + name + "\\");
  return a;
}

AreaEntry* ListFixture::findArea(const std::string& name) {
  // A linear search that returns the first area whose name matches exactly.
  for (AreaEntry& a : ctx.areas)
    if (name == a.name) return &a;
  return nullptr;
}

AreaEntry& ListFixture::areaNamed(const std::string& name) {
  AreaEntry* a = findArea(name);
  if (!a) throw std::invalid_argument("ListFixture: no area " + name);
  return *a;
}

FileEntry& ListFixture::addFile(const std::string& area, const FileSpec& file) {
  return addFile(areaNamed(area), file);
}

FileEntry& ListFixture::addFile(AreaEntry& area, const FileSpec& file) {
  FileEntry* e = ctx.collection.newEntry();
  e->area = &area;
  ctx.collection.setName(*e, file.name);
  e->size = file.size;
  e->writeDate = file.date;
  e->writeTime = file.time;
  // A created date of 0 means the arrival is taken from the write date and time.
  if (file.created != 0)
    setArrival(*e, file.created, file.createdTime);
  else
    setArrival(*e, file.date, file.time);
  // With nullopt the entry gets no description, but an empty string still gets a text.
  if (file.description) e->description = ctx.collection.newText(*file.description);
  e->privilege = file.privilege;
  e->sequence = file.sequence;
  ctx.collection.append(nullptr, e);
  return *e;
}

FileEntry& ListFixture::addText(const std::string& area, const std::string& text, int16_t sequence,
                                Privilege privilege) {
  return addText(areaNamed(area), text, sequence, privilege);
}

FileEntry& ListFixture::addText(AreaEntry& area, const std::string& text, int16_t sequence,
                                Privilege privilege) {
  FileEntry* e = ctx.collection.newEntry();
  e->area = &area;
  e->description = ctx.collection.newText(text);
  e->privilege = privilege;
  e->sequence = sequence;
  e->flags = kFlagText;
  ctx.collection.append(nullptr, e);
  return *e;
}

void ListFixture::build() {
  size_t width = 0;
  // The width is the longest name. With "UTIL" and "GAMES" it is 5, and "UTIL" is padded to "UTIL
  // ".
  for (const AreaEntry& a : ctx.areas) width = std::max(width, std::strlen(a.name));
  for (AreaEntry& a : ctx.areas) {
    std::string padded = a.name;
    padded.resize(width, ' ');
    copyText(a.sortName, padded);
  }
  ctx.areaNameWidth = static_cast<uint16_t>(width);
  // Clearing first lets build() run again after more entries are added, without duplicates.
  ctx.entries.clear();
  ctx.keptOrders = {};
  for (FileEntry* e = ctx.collection.head; e; e = e->next) ctx.entries.push_back(e);
  ctx.settings.areaCount = static_cast<uint16_t>(ctx.areas.size());
  ctx.settings.entryCount = static_cast<uint32_t>(ctx.entries.size());
}

ListSpec ListFixture::spec(ListKind kind, Privilege privilege) const {
  ListSpec s = defaultListSpec(kind);
  s.privilege = privilege;
  s.groupMask = kAllGroups;
  return s;
}

std::string ListFixture::output(const std::string& fileName) const {
  // Lists are written into the fake's root directory.
  return fs.file("/" + fileName);
}

}  // namespace kv::test
