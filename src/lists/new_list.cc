// The NEW list: the newest files of the whole BBS, either every file of the
// last days, weeks or months or the N newest files; newest first, or
// re-sorted by name (A) or grouped by area (G).

#include <optional>
#include <string>

#include "lists/banner.h"
#include "lists/format.h"
#include "lists/newest_window.h"
#include "lists/writers.h"

namespace kv::lists {
namespace {

using detail::NewestWindow;

// Writes, in order, the pre-title lines, the block-letter title, the include file and the subtitle
// lines, then the count line, the optional privilege and newest lines, the date-flag legend and,
// unless grouped, the column head.
void writeHeading(RunContext& ctx, OutFile& out, ListSpec& spec, const NewestWindow& w) {
  const RunSettings& s = ctx.settings;
  textLines(out, s.preTitleLines);
  blockLetterBanner(out, 20, "", s.title, spec, s.countryInfo.codePage);
  includeFileCopy(ctx, out, spec);
  textLines(out, s.subTitleLines);

  const char* stamp = ctx.refreshTimeText();
  const ShownSize total = shownSize(sorting::sumAreaBytes(ctx.areas), kNewestTotalSize);
  // The first number comes from headingCount and the second from the counting pass. With 120
  // admitted files, a limit of 30 files reads "Last 30 newest of a total of 120 files", and a
  // limit of 14 days reads "Last 14 days newest of a total of 120 files".
  out.printf("\n(%s) Last %lu %snewest of a total of %lu files (%llu %cB)", stamp,
             detail::headingCount(spec, w.admitted), detail::unitWord(spec.limitUnit),
             static_cast<unsigned long>(w.admitted), total.value, total.unit);
  if (spec.noPrivilegeInfo == PrivilegeInfo::kShown)
    out.printf("\n%19s%s%s", "", "Maximum privilege shown: ", privilegeName(spec.privilege));
  if (detail::showsNewestLine(spec)) detail::newestLine(ctx, out, w.newest);
  detail::dateFlagLegend(out);
  out.printf("\n\n");
  // A grouped list has no area column; each area gets its own banner from writeAreaBanner, so one
  // shared column head would not fit.
  if (spec.sortOrder != SortOrder::kGrouped) {
    out.printf("%s       %s    %s   %s    %s\n", "Filename", "Area", "Size", "Date", "Description");
    ruleLine(out, kSingleRule, {12, 8, 5, 9, 41});
  }
}

// The area description is cut to 64 characters so the banner line stays within the 79-column
// rules.
void writeAreaBanner(OutFile& out, const AreaEntry& area) {
  out.printf("\n");
  ruleLine(out, kDoubleRule, {79});
  out.printf(" %s  -  %-.64s\n", area.name, area.description);
  ruleLine(out, kSingleRule, {79});
}

// A null description becomes an empty text, so writeDescription always gets a valid string.
const char* descriptionOf(const FileEntry& e) { return e.description ? e.description : ""; }

// Writes the entries of the window that the list admits.
uint32_t writeEntries(RunContext& ctx, OutFile& out, const ListSpec& spec, uint32_t windowSize) {
  const sorting::SelectionClock clock = selectionClock(ctx);
  const bool byArea = spec.sortOrder == SortOrder::kGrouped;
  std::string lastAreaName;  // empty at the start
  uint32_t written = 0;
  // Only the window at the front is read, in the order selectNewest left it. Entries that
  // entryFilter rejects are skipped and neither counted nor written.
  for (uint32_t i = 0; i < windowSize; ++i) {
    sorting::prefetchAhead(ctx.entries.data(), i, windowSize);
    const FileEntry& e = *ctx.entries[i];
    if (!sorting::entryFilter(e, spec, true, clock)) continue;
    // This is called before the increment, so the verbose counter shows 0, 25, 50 and so on.
    detail::showProgress(ctx, written, true);
    ++written;
    char columns[detail::kAreaAndSizeDateRoom];
    if (byArea) {
      // A banner is written whenever the area name differs from that of the previous written
      // entry. An area forms a single block only when its entries lie next to each other in the
      // window.
      if (lastAreaName != e.area->name) {
        lastAreaName = e.area->name;
        writeAreaBanner(out, *e.area);
      }
      writeNameColumn(out, e.name);
      // The grouped row has no area column, so the description starts earlier and gets 50 columns
      // instead of 41 (41 plus the 8-wide area field and its blank).
      char* p = columns;
      *p++ = ' ';
      p = putSizeDate(p, ctx, e, clock);
      *p++ = ' ';
      out.write(columns, static_cast<size_t>(p - columns));
      writeDescription(out, descriptionOf(e), 50, 50 - spec.wrapIndent, spec);
    } else {
      writeNameColumn(out, e.name);
      // areaAndSizeDate fills the buffer and returns its end, so the written length is the end
      // minus the start.
      out.write(columns,
                static_cast<size_t>(detail::areaAndSizeDate(columns, ctx, e, clock) - columns));
      writeDescription(out, descriptionOf(e), 41, 41 - spec.wrapIndent, spec);
    }
  }
  return written;
}

}  // namespace

// If the list file cannot be opened, the function returns before anything is sorted. Otherwise the
// entries are selected and re-sorted before the heading, because the heading needs the admitted
// count and the newest entry.
void writeNewList(RunContext& ctx, ListSpec& spec) {
  ListFrame frame(ctx, spec);
  if (!frame.open()) return;
  frame.announceSort();
  const NewestWindow window = detail::selectNewest(ctx, spec, frame, fileOrderFor(spec));
  frame.announceWriting();

  OutFile& out = frame.out();
  writeHeading(ctx, out, spec, window);
  const uint32_t written = writeEntries(ctx, out, spec, window.size);
  detail::showFinalCount(ctx, written);

  createdWithBlock(ctx, out, ctx.settings.runTimeText);
  textLines(out, ctx.settings.bottomLines);
  frame.close();
}

}  // namespace kv::lists
