// Sorting and selection: the quicksort on the shared pointer array, the name
// comparison, the area order, the file comparators, and the filters,
// counters and date windows every list applies.
#pragma once

#include <cstdint>
#include <vector>

#include "model/list_kinds.h"
#include "model/records.h"
#include "model/run_context.h"

namespace kv::sorting {

// Characters mapped to lower case ('A'..'Z' only), compared unsigned; the end
// of a text counts as 0.
int compareNames(const char* a, const char* b);

// The area order chosen by settings.areaOrder.
int compareAreas(const RunSettings& s, const AreaEntry& a, const AreaEntry& b);

using FileOrder = kv::FileOrder;  // model/list_kinds.h

// The comparator of `order` on two entries.
int compareEntries(const RunSettings& s, FileOrder order, const FileEntry& a, const FileEntry& b);

// Sorts entries[first..last], both included, with a quicksort that takes the
// middle element as pivot and recurses into the shorter part. Entries that
// compare equal end in the order this algorithm leaves them, which the lists
// show.
void sortEntries(const RunSettings& s, FileEntry** entries, long first, long last, FileOrder order);

// Sorts the first `count` entries of the shared pointer array (ctx.entries)
// as sortEntries does. The lists ask for the same few orders of the whole
// array again and again: when an order leaves no two entries equal, its
// sorted array is one and the same whatever order the array was in before,
// so it is kept (ctx.keptOrders) and a later sort of the whole array into it
// is a copy, or nothing when the array is still in it. Orders with equal
// entries are sorted every time: where equal entries end depends on where
// they stood.
void sortShared(RunContext& ctx, size_t count, FileOrder order);

// True when two neighbours of entries[0..count-1] compare equal in `order`
// (on a sorted array: when any two entries do).
bool hasEqualNeighbours(const RunSettings& s, FileEntry* const* entries, size_t count,
                        FileOrder order);

// Stable sorts of the area table: by downloadPath then name (collection), and
// by the area order (summary pages sort a copy).
void sortAreasByPathThenName(std::vector<AreaEntry>& areas);
void sortAreasByAreaOrder(const RunSettings& s, std::vector<AreaEntry>& areas);

// ---------------------------------------------------------------- selection

// For a walk over entries[0..count-1] at position i: asks for the records
// and the description texts the next steps will read. Sorted arrays visit
// the records in an order unrelated to where they lie, so every record
// would otherwise be waited for.
inline void prefetchAhead(FileEntry* const* entries, size_t i, size_t count) {
  if (i + 16 < count) __builtin_prefetch(entries[i + 16]);
  if (i + 8 < count) __builtin_prefetch(entries[i + 8]->description);
}

// Inputs every selection operation needs besides the records.
struct SelectionClock {
  int64_t now;              // seconds since 1970 UTC (host clock)
  bool sixteenBit = false;  // korventa16: the window product is held in 16 bits
};

// Age in whole days of the entry's arrivalDate (negative in the future).
int32_t ageInDays(const FileEntry& e, const SelectionClock& clock);

// The newer of two entries (current stays on a tie).
const FileEntry* newerEntry(const FileEntry* entry, const FileEntry* current);

bool entryFilter(const FileEntry& e, const ListSpec& spec, bool useWindow,
                 const SelectionClock& clock);

// Fills fileCount, totalBytes and newest of every area for the list; returns
// the number of admitted files (text entries not counted).
uint32_t countingPass(std::vector<AreaEntry>& areas, FileEntry* const* entries, uint32_t count,
                      const ListSpec& spec, const SelectionClock& clock);

// On a newest-first array: how many entries at its front belong to the
// list's date window, and the newest admitted entry among them (or nullptr).
uint32_t newestSelection(FileEntry* const* entries, uint32_t count, const ListSpec& spec,
                         const SelectionClock& clock, const FileEntry*& newest);

uint16_t countShownAreas(const std::vector<AreaEntry>& areas, Privilege privilege);
uint64_t sumAreaBytes(const std::vector<AreaEntry>& areas);
uint32_t sumAreaFiles(const std::vector<AreaEntry>& areas);

}  // namespace kv::sorting
