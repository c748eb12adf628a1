// The EMI list: a compact list of the latest file emissions with their exact
// last-write date, time and size in bytes, closed by a one-line signature.

#include <optional>

#include "lists/format.h"
#include "lists/newest_window.h"
#include "lists/writers.h"

namespace kv::lists {
namespace {

void writeHeading(RunContext& ctx, OutFile& out, const ListSpec& spec) {
  const char* stamp = ctx.refreshTimeText();
  // The limit shows as an unsigned 16-bit number: 65535 when none was given.
  out.printf("\n(%s) Last %hu %semissions", stamp, static_cast<unsigned short>(spec.limit),
             detail::unitWord(spec.limitUnit));
  out.printf("\n\n--%s-- --%s--  -%s-  -%s-  ---%s---\n", "Filename", "Date", "Time", "Bytes",
             "Description");
}

uint32_t writeEntries(RunContext& ctx, OutFile& out, const ListSpec& spec, uint32_t windowSize) {
  const sorting::SelectionClock clock = selectionClock(ctx);
  const platform::CountryInfo& c = ctx.settings.countryInfo;
  uint32_t written = 0;
  for (uint32_t i = 0; i < windowSize; ++i) {
    sorting::prefetchAhead(ctx.entries.data(), i, windowSize);
    const FileEntry& e = *ctx.entries[i];
    if (!sorting::entryFilter(e, spec, true, clock)) continue;
    detail::showProgress(ctx, written, false);
    ++written;
    writeNameColumn(out, e.name);
    // " %8.8s  %6.6s %8llu  " of the date, the time and the size.
    char text[8];
    char columns[48];
    char* p = columns;
    *p++ = ' ';
    p = putField(p, text, static_cast<size_t>(putDate(text, c, e.writeDate) - text), 8, false);
    *p++ = ' ';
    *p++ = ' ';
    p = putField(p, text, static_cast<size_t>(putTime(text, c, e.writeTime) - text), 6, false);
    *p++ = ' ';
    p = putNumber(p, e.size, 8);
    *p++ = ' ';
    *p++ = ' ';
    out.write(columns, static_cast<size_t>(p - columns));
    writeDescription(out, e.description ? e.description : "", 39, 66 - spec.wrapIndent, spec);
  }
  return written;
}

}  // namespace

void writeEmiList(RunContext& ctx, ListSpec& spec) {
  ListFrame frame(ctx, spec);
  if (!frame.open()) return;
  frame.announceSort();
  const detail::NewestWindow window = detail::selectNewest(ctx, spec, frame, fileOrderFor(spec));
  frame.announceWriting();

  OutFile& out = frame.out();
  includeFileCopy(ctx, out, spec);
  writeHeading(ctx, out, spec);
  const uint32_t written = writeEntries(ctx, out, spec, window.size);
  detail::showFinalCount(ctx, written);

  out.printf("\n-- List created with %s %c.%c%c by %s --\n\n", kProgramName, kVersionMajor,
             kVersionMinor, kVersionRevision, kAuthorName);
  frame.close();
}

}  // namespace kv::lists
