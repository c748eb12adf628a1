// Pieces shared by the lists of newest files (NEW, BBS, EMI) and the global
// list (GBL): the newest-first selection with its optional re-sort, the
// heading's count, unit word and total, the date-flag legend and the
// verbose running counter.
//
// Internal to the lists subsystem; the public entry points are in writers.h.
#pragma once

#include <cstdint>
#include <optional>

#include "lists/format.h"
#include "model/records.h"
#include "model/run_context.h"
#include "sorting/sorting.h"

namespace kv::lists::detail {

// The result of the newest-first selection.
struct NewestWindow {
  uint32_t admitted = 0;              // files the counting pass admitted (no period)
  uint32_t size = 0;                  // entries at the front that belong to the window
  const FileEntry* newest = nullptr;  // the newest admitted entry in the window
};

// Sorts the whole array newest first, runs the counting pass, finds the
// window at the front and, when it holds entries and `resort` is given,
// re-sorts the window (announcing it at the verbose level).
NewestWindow selectNewest(RunContext& ctx, const ListSpec& spec, ListFrame& frame,
                          std::optional<sorting::FileOrder> resort);

// Sorts the whole pointer array with `order`.
void sortAll(RunContext& ctx, sorting::FileOrder order);

// The number of entries in the shared pointer array.
uint32_t entryTotal(const RunContext& ctx);

// "" when the limit counts files, else "days ", "weeks " or "months ".
const char* unitWord(LimitUnit unit);

// Whether the heading names the newest file: when the list is sorted by
// name (/A) or grouped by area (/G).
bool showsNewestLine(const ListSpec& spec);

// The count of "Last %hu ... newest": `limit` when a unit is set, otherwise
// the admitted files, at most `limit` when one was given.
unsigned long headingCount(const ListSpec& spec, uint32_t admitted);

// "\n%19sNewest: %s %8s (avail: %8s)" for the newest entry, when it has a
// write date.
void newestLine(RunContext& ctx, OutFile& out, const FileEntry* newest);

// " %-8.8s %15s " of the area name and sizeDateColumn, the columns after
// the name in the lists with an area column; needs kAreaAndSizeDateRoom
// bytes of room. Returns the end.
inline constexpr size_t kAreaAndSizeDateRoom = kSizeDateRoom + 11;
char* areaAndSizeDate(char* p, const RunContext& ctx, const FileEntry& e,
                      const sorting::SelectionClock& clock);

// "\n%19s%s %c%s, %c%s": the legend of the '*' and '+' marks.
void dateFlagLegend(OutFile& out);

// Verbose running counter: "%6lu\r" when `written` is a multiple of 25.
void showProgress(RunContext& ctx, uint32_t written, bool flush);
// Verbose final counter: "%6lu\n".
void showFinalCount(RunContext& ctx, uint32_t written);

}  // namespace kv::lists::detail
