/*
 * Selects the newest files for the lists of newest files and formats the pieces their headings
 * share. selectNewest sorts the whole shared pointer array newest first, and the counting pass
 * then gives the admitted total. newestSelection sizes the window at the front and reports its
 * newest entry. Only that front window is re-sorted, when a re-sort is asked for. The remaining
 * helpers produce heading texts and the verbose counter.
 */
#include "lists/newest_window.h"

namespace kv::lists::detail {

uint32_t entryTotal(const RunContext& ctx) { return static_cast<uint32_t>(ctx.entries.size()); }

void sortAll(RunContext& ctx, sorting::FileOrder order) {
  sorting::sortShared(ctx, entryTotal(ctx), order);
}

NewestWindow selectNewest(RunContext& ctx, const ListSpec& spec, ListFrame& frame,
                          std::optional<sorting::FileOrder> resort) {
  const sorting::SelectionClock clock = selectionClock(ctx);
  const uint32_t total = entryTotal(ctx);
  NewestWindow w;
  // The full newest-first sort must come first, because the window is read from the front of the
  // array.
  sortAll(ctx, sorting::FileOrder::kNewest);
  w.admitted = sorting::countingPass(ctx.areas, ctx.entries.data(), total, spec, clock);
  w.size = sorting::newestSelection(ctx.entries.data(), total, spec, clock, w.newest);
  // The re-sort covers only the first w.size entries, so the window stays at indices 0 to size-1
  // for the writers. Entries past it keep their newest-first order.
  if (w.size > 0 && resort) {
    frame.announceResort(w.size);
    sorting::sortShared(ctx, w.size, *resort);
  }
  return w;
}

// kMonths falls through to the final return, as does any value outside the listed cases.
const char* unitWord(LimitUnit unit) {
  switch (unit) {
    case LimitUnit::kFiles:
      return "";
    case LimitUnit::kDays:
      return "days ";
    case LimitUnit::kWeeks:
      return "weeks ";
    case LimitUnit::kMonths:
      break;
  }
  return "months ";
}

bool showsNewestLine(const ListSpec& spec) {
  return spec.sortOrder == SortOrder::kAlphabetic || spec.sortOrder == SortOrder::kGrouped;
}

unsigned long headingCount(const ListSpec& spec, uint32_t admitted) {
  // With a period unit, the count is the period length itself, for example 14 for 14 days. With a
  // file limit of 50 and 20 admitted files the result is 20, and with a limit of 10 it is 10.
  if (spec.limitUnit != LimitUnit::kFiles) return static_cast<uint16_t>(spec.limit);
  // A limit that was not given (-1) reads as the largest unsigned number.
  if (spec.limit < 0 || static_cast<uint32_t>(spec.limit) >= admitted) return admitted;
  return static_cast<unsigned long>(spec.limit);
}

void newestLine(RunContext& ctx, OutFile& out, const FileEntry* newest) {
  // No line is written without a newest entry or when its write date is 0.
  if (!newest || newest->writeDate == 0) return;
  const platform::CountryInfo& c = ctx.settings.countryInfo;
  out.printf("\n%19sNewest: %s %8s", "", names::shownInList(newest->name).c_str(),
             dateText(c, newest->writeDate).c_str());
  out.printf(" (avail: %8s)", dateText(c, newest->arrivalDate).c_str());
}

char* areaAndSizeDate(char* p, const RunContext& ctx, const FileEntry& e,
                      const sorting::SelectionClock& clock) {
  *p++ = ' ';
  p = putField(p, e.area->name, 8, 8, true);
  *p++ = ' ';
  p = putSizeDate(p, ctx, e, clock);
  *p++ = ' ';
  return p;
}

void dateFlagLegend(OutFile& out) {
  out.printf("\n%19s%s %c%s, %c%s", "", "Date flag: new on this system since:", '*', " = 1 week",
             '+', " = 1 month");
}

void showProgress(RunContext& ctx, uint32_t written, bool flush) {
  // The counter prints only at the verbose level, at multiples of 25. The "\r" lets each number
  // overwrite the last on the same console line.
  if (!ctx.settings.verbose() || written % 25 != 0) return;
  ctx.out.printf("%6lu\r", static_cast<unsigned long>(written));
  if (flush) ctx.out.flush();
}

void showFinalCount(RunContext& ctx, uint32_t written) {
  // The trailing newline ends the line that the running counter kept overwriting.
  if (ctx.settings.verbose()) ctx.out.printf("%6lu\n", static_cast<unsigned long>(written));
}

}  // namespace kv::lists::detail
