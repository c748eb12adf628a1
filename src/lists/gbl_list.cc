// The GBL list: every admitted file of every area in one table with an area
// column, sorted across the whole BBS by name (A, G) or by date (D); other
// sort letters keep the order the previous list left in the shared array.

#include "lists/banner.h"
#include "lists/format.h"
#include "lists/newest_window.h"
#include "lists/writers.h"

namespace kv::lists {
namespace {

// The newest entry that the list shows (with its period).
const FileEntry* newestShown(const RunContext& ctx, const ListSpec& spec) {
  const sorting::SelectionClock clock = selectionClock(ctx);
  const FileEntry* newest = nullptr;
  for (size_t i = 0; i < ctx.entries.size(); ++i) {
    sorting::prefetchAhead(ctx.entries.data(), i, ctx.entries.size());
    const FileEntry* e = ctx.entries[i];
    if (sorting::entryFilter(*e, spec, true, clock)) newest = sorting::newerEntry(e, newest);
  }
  return newest;
}

void writeHeading(RunContext& ctx, OutFile& out, ListSpec& spec, uint32_t admitted,
                  const FileEntry* newest) {
  const RunSettings& s = ctx.settings;
  textLines(out, s.preTitleLines);
  blockLetterBanner(out, 20, "", s.title, spec, s.countryInfo.codePage);
  includeFileCopy(ctx, out, spec);
  textLines(out, s.subTitleLines);

  const char* stamp = ctx.refreshTimeText();
  const ShownSize total = shownSize(sorting::sumAreaBytes(ctx.areas), kTotalSize);
  out.printf("\n(%s) Available: %lu files (%llu %cB)", stamp, static_cast<unsigned long>(admitted),
             total.value, total.unit);
  if (spec.noPrivilegeInfo == PrivilegeInfo::kShown)
    out.printf("\n%19s%s%s", "", "Maximum privilege shown: ", privilegeName(spec.privilege));
  detail::newestLine(ctx, out, newest);
  detail::dateFlagLegend(out);
  out.printf("\n\n%s       %s    %s   %s    %s\n", "Filename", "Area", "Size", "Date",
             "Description");
  ruleLine(out, kSingleRule, {12, 8, 5, 9, 41});
}

uint32_t writeEntries(RunContext& ctx, OutFile& out, const ListSpec& spec) {
  const sorting::SelectionClock clock = selectionClock(ctx);
  uint32_t written = 0;
  char columns[detail::kAreaAndSizeDateRoom];
  for (size_t i = 0; i < ctx.entries.size(); ++i) {
    sorting::prefetchAhead(ctx.entries.data(), i, ctx.entries.size());
    const FileEntry* e = ctx.entries[i];
    if (!sorting::entryFilter(*e, spec, true, clock)) continue;
    detail::showProgress(ctx, written, true);
    if (e->name.empty()) continue;  // comment lines are not listed here
    ++written;
    writeNameColumn(out, e->name);
    out.write(columns,
              static_cast<size_t>(detail::areaAndSizeDate(columns, ctx, *e, clock) - columns));
    writeDescription(out, e->description ? e->description : "", 41, 41 - spec.wrapIndent, spec);
  }
  return written;
}

}  // namespace

void writeGblList(RunContext& ctx, ListSpec& spec) {
  ListFrame frame(ctx, spec);
  if (!frame.open()) return;
  frame.announceSort();
  // Without an order of its own the list inherits the one it finds.
  if (const auto order = fileOrderFor(spec)) detail::sortAll(ctx, *order);
  const uint32_t admitted = sorting::countingPass(
      ctx.areas, ctx.entries.data(), detail::entryTotal(ctx), spec, selectionClock(ctx));
  const FileEntry* newest = newestShown(ctx, spec);
  frame.announceWriting();

  OutFile& out = frame.out();
  writeHeading(ctx, out, spec, admitted, newest);
  const uint32_t written = writeEntries(ctx, out, spec);
  detail::showFinalCount(ctx, written);

  createdWithBlock(ctx, out, ctx.settings.runTimeText);
  textLines(out, ctx.settings.bottomLines);
  frame.close();
}

}  // namespace kv::lists
