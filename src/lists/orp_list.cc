// The ORP list: files that lie in a download directory but that no
// description line names. Writing it gives every orphan the orphan text,
// which every list written after it shows.
#include <algorithm>
#include <string>
#include <string_view>

#include "lists/banner.h"
#include "lists/format.h"
#include "lists/writers.h"
#include "sorting/sorting.h"

namespace kv::lists {
namespace {

// A long name's next line starts below the name column: the area column and
// its blank.
constexpr std::string_view kBelowArea = "         ";

// Orphans are file entries of privilege 11 or higher. A kept comment line of
// a hidden section has that privilege too, but it is text of the old
// description file, not a file: it is neither listed nor given the orphan
// text, so the rewritten description file keeps it.
bool isListedOrphan(const FileEntry& e) { return e.privilege >= kPrivHidden && !e.isText(); }

// A file described from its archive is not in its description file yet:
// it is listed, marked, and keeps its description.
bool isFromArchive(const FileEntry& e) { return (e.flags & kFlagArchiveDesc) != 0; }

// Written after the directory of a file described from its archive.
constexpr const char* kFromArchiveMark = " [desc from archive]";

std::string entryDirectory(const FileEntry& e) {
  std::string path = e.directory ? e.directory : e.area->downloadPath;
  if (isFromArchive(e)) path += kFromArchiveMark;
  return path;
}

}  // namespace

void writeOrpList(RunContext& ctx, ListSpec& spec) {
  const RunSettings& s = ctx.settings;
  ListFrame frame(ctx, spec);
  frame.announceSort();
  FileEntry** entries = ctx.entries.data();
  const size_t count = ctx.entries.size();
  // /K keeps the order the previous list left.
  if (const auto order = fileOrderFor(spec)) sorting::sortShared(ctx, count, *order);

  const sorting::SelectionClock clock = selectionClock(ctx);
  const uint32_t admitted =
      sorting::countingPass(ctx.areas, entries, static_cast<uint32_t>(count), spec, clock);
  // Nothing left out and nothing described from an archive: no file to report.
  if (count - admitted == 0 &&
      std::none_of(entries, entries + count, [](const FileEntry* e) { return isFromArchive(*e); }))
    return;

  if (!frame.open()) return;
  frame.announceWriting();
  OutFile& out = frame.out();
  blockLetterBanner(out, 9, "", " Orphans ", spec, s.countryInfo.codePage);
  out.write("\n");
  ruleLine(out, kDoubleRule, {79});
  out.printf("  %s   %s       %s    %-s\n", "Area", "Filename", "Date", "FilePath");
  ruleLine(out, kSingleRule, {8, 12, 9, 47});

  unsigned long written = 0;
  for (size_t i = 0; i < count; ++i) {
    FileEntry& e = *entries[i];
    if (!isListedOrphan(e) && !isFromArchive(e)) continue;
    if (s.verbose() && written % 25 == 0) {
      ctx.out.printf("%6lu\r", written);
      ctx.out.flush();
    }
    if (!isFromArchive(e)) e.description = s.orphanDesc;
    out.printf("%-8.8s ", e.area->name);
    writeNameColumn(out, e.name, kBelowArea);
    out.printf(" %s%c ", dateText(s.countryInfo, e.writeDate).c_str(), newMark(e, clock));
    writeDescription(out, entryDirectory(e).c_str(), 47, 47 - spec.wrapIndent, spec);
    ++written;
  }
  if (s.verbose()) {
    ctx.out.printf("%6u\n", static_cast<unsigned>(written));
    ctx.out.flush();
  }

  createdWithBlock(ctx, out, s.runTimeText);
  frame.close();
}

}  // namespace kv::lists
