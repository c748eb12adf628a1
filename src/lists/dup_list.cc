// The DUP list: files that exist more than once under the same base name,
// in one area or in several, except pairs of extensions that the
// configuration declares as belonging together (NonDupEXT).
#include <cstring>
#include <string>

#include "lists/banner.h"
#include "lists/format.h"
#include "lists/newest_window.h"
#include "lists/writers.h"
#include "model/short_name.h"
#include "sorting/sorting.h"

namespace kv::lists {
namespace {

// The duplicate key: the 8 base-name cells of the 8.3 form (characters
// before the first ".", blank or end, upper-cased, padded with ".").
std::string duplicateKey(const char* name) {
  unsigned char cells[names::kBaseCells];
  names::nameCells(names::kBaseCells, name, cells);
  return std::string(reinterpret_cast<const char*>(cells), names::kBaseCells);
}

// The text after the last "." of the name, or nullptr for a name without one.
const char* extensionOf(const char* name) {
  const char* dot = std::strrchr(name, '.');
  return dot ? dot + 1 : nullptr;
}

// True when the two names have different extensions that form a declared
// pair, in either order.
bool isExemptPair(const RunSettings& s, const char* a, const char* b) {
  const char* extA = extensionOf(a);
  const char* extB = extensionOf(b);
  if (!extA || !extB || sorting::compareNames(extA, extB) == 0) return false;
  for (const NonDupPair& pair : s.nonDupExtPairs) {
    if (sorting::compareNames(extA, pair.first) == 0 &&
        sorting::compareNames(extB, pair.second) == 0)
      return true;
    if (sorting::compareNames(extA, pair.second) == 0 &&
        sorting::compareNames(extB, pair.first) == 0)
      return true;
  }
  return false;
}

// On an array sorted by name then area: true when the entry at `i` has no
// neighbour with its duplicate key, or one of them is its exempt partner.
// Neighbours are looked at whatever the list admits.
bool isUnique(const RunSettings& s, FileEntry* const* entries, size_t count, size_t i) {
  const char* name = entries[i]->name;
  const std::string key = duplicateKey(name);
  bool twinMet = false;
  for (size_t j = i; j-- > 0;) {
    if (sorting::compareNames(duplicateKey(entries[j]->name).c_str(), key.c_str()) != 0) break;
    if (isExemptPair(s, name, entries[j]->name)) return true;
    twinMet = true;
  }
  for (size_t j = i + 1; j < count; ++j) {
    if (sorting::compareNames(duplicateKey(entries[j]->name).c_str(), key.c_str()) != 0) break;
    if (isExemptPair(s, name, entries[j]->name)) return true;
    twinMet = true;
  }
  return !twinMet;
}

const char* entryDirectory(const FileEntry& e) {
  return e.directory ? e.directory : e.area->downloadPath;
}

}  // namespace

void writeDupList(RunContext& ctx, ListSpec& spec) {
  const RunSettings& s = ctx.settings;
  ListFrame frame(ctx, spec);
  if (!frame.open()) return;
  frame.announceSort();
  FileEntry** entries = ctx.entries.data();
  const size_t count = ctx.entries.size();
  // The kind's one order, by name: duplicates come together.
  sorting::sortShared(ctx, count, *fileOrderFor(spec));
  frame.announceWriting();

  OutFile& out = frame.out();
  const int codePage = s.countryInfo.codePage;
  blockLetterBanner(out, 12, "", " Duplicates ", spec, codePage);
  if (spec.noPrivilegeInfo == PrivilegeInfo::kShown)
    out.printf("\n%s%s\n", "Maximum privilege shown: ", privilegeName(spec.privilege));
  out.printf("\n%s       %s    %s   %s    %s\n", "Filename", "Area", "Size", "Date", "FilePath");
  ruleLine(out, kSingleRule, {12, 8, 5, 9, 45});

  const sorting::SelectionClock clock = selectionClock(ctx);
  unsigned long lines = 0;
  for (size_t i = 0; i < count; ++i) {
    sorting::prefetchAhead(entries, i, count);
    const FileEntry& e = *entries[i];
    if (!sorting::entryFilter(e, spec, true, clock) || isUnique(s, entries, count, i)) continue;
    if (s.verbose() && lines % 5 == 0) {
      ctx.out.printf("%6lu\r", lines);
      ctx.out.flush();
    }
    if (e.name.empty()) continue;
    writeNameColumn(out, e.name);
    char columns[detail::kAreaAndSizeDateRoom];
    out.write(columns,
              static_cast<size_t>(detail::areaAndSizeDate(columns, ctx, e, clock) - columns));
    writeDescription(out, entryDirectory(e), 41, 41 - spec.wrapIndent, spec);
    ++lines;
  }
  if (s.verbose()) ctx.out.printf("%6lu\n", lines);

  createdWithBlock(ctx, out, s.runTimeText);
  frame.close();
}

}  // namespace kv::lists
