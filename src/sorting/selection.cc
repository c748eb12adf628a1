/*
 * Selects the file entries a list shows and gathers per-area totals. countingPass resets and
 * refills each area's file count, byte total and newest entry, then sums the counts;
 * newestSelection scans entries to find where a file-count or age limit stops the list. Both admit
 * entries through entryFilter, which judges privilege, groups and, when asked, age from ageInDays
 * against the host clock.
 */
#include <algorithm>

#include "sorting/sorting.h"

namespace kv::sorting {
namespace {

// Days before each month (indexed by the packed month field, 0 to 15) in a
// year without a leap day.
constexpr int32_t kDaysBeforeMonth[16] = {0,   0,   31,  59,  90,  120, 151, 181,
                                          212, 243, 273, 304, 334, 334, 334, 334};

// Converts a limit's unit to days; a week is 7 and a month 30, so a limit of 3 months becomes a
// 90-day window.
int32_t unitFactor(LimitUnit unit) {
  switch (unit) {
    case LimitUnit::kWeeks:
      return 7;
    case LimitUnit::kMonths:
      return 30;
    case LimitUnit::kFiles:
    case LimitUnit::kDays:
      break;
  }
  return 1;
}

inline PackedDate effectiveDate(const FileEntry& e) { return std::min(e.writeDate, e.arrivalDate); }
inline PackedTime effectiveTime(const FileEntry& e) { return std::min(e.writeTime, e.arrivalTime); }

}  // namespace

// Counts days with a leap day every fourth year from an offset of 10 years. Example: years 0,
// month 3, day 5 gives (1461*10+1)/4 = 3652, plus 59 plus 4, so 3715. The current year's leap day
// is never added.
int32_t ageInDays(const FileEntry& e, const SelectionClock& clock) {
  int32_t years = static_cast<int32_t>(dateYears(e.arrivalDate));
  if (years > 57) years = 57;
  int32_t y = years + 10;
  int32_t day = (1461 * y + 1) / 4 + kDaysBeforeMonth[dateMonth(e.arrivalDate)] +
                static_cast<int32_t>(dateDay(e.arrivalDate)) - 1;
  int64_t today = clock.now / 86400;
  return static_cast<int32_t>(today - day);
}

// The earlier of write and arrival stamps decides; with equal date and time the current holder
// stays.
const FileEntry* newerEntry(const FileEntry* entry, const FileEntry* current) {
  if (!current || current->isText()) return entry;
  PackedDate de = effectiveDate(*entry), dc = effectiveDate(*current);
  if (de != dc) return de > dc ? entry : current;
  return effectiveTime(*entry) > effectiveTime(*current) ? entry : current;
}

bool entryFilter(const FileEntry& e, const ListSpec& spec, bool useWindow,
                 const SelectionClock& clock) {
  if (e.privilege > spec.privilege) return false;
  // Any group bit the list does not include rejects the entry.
  if (e.area->groupMask & ~spec.groupMask) return false;
  if (e.name.empty()) return spec.sortOrder == SortOrder::kKept;
  if (spec.limitUnit == LimitUnit::kFiles || !useWindow) return true;
  int32_t age = ageInDays(e, clock);
  // Negative age is a future date.
  if (age < 0) return spec.skipFuture != SkipFuture::kYes;
  int32_t window = static_cast<int32_t>(spec.limit) * unitFactor(spec.limitUnit);
  if (clock.sixteenBit) window = static_cast<int16_t>(window);
  return age <= window;
}

// Text entries are skipped and no age window applies, so totals reflect privilege and groups only.
uint32_t countingPass(std::vector<AreaEntry>& areas, FileEntry* const* entries, uint32_t count,
                      const ListSpec& spec, const SelectionClock& clock) {
  for (AreaEntry& a : areas) {
    a.fileCount = 0;
    a.totalBytes = 0;
    a.newest = nullptr;
  }
  for (uint32_t k = 0; k < count; ++k) {
    prefetchAhead(entries, k, count);
    FileEntry* e = entries[k];
    if (e->isText() || !entryFilter(*e, spec, false, clock)) continue;
    AreaEntry* a = e->area;
    ++a->fileCount;
    a->totalBytes += e->size;
    a->newest = const_cast<FileEntry*>(newerEntry(e, a->newest));
  }
  return sumAreaFiles(areas);
}

// Returns the index at which scanning stops, or count. With a file limit of 2, the third admitted
// entry's index is returned, after it has already been considered for newest.
uint32_t newestSelection(FileEntry* const* entries, uint32_t count, const ListSpec& spec,
                         const SelectionClock& clock, const FileEntry*& newest) {
  const int16_t window =
      static_cast<int16_t>(static_cast<int32_t>(spec.limit) * unitFactor(spec.limitUnit));
  const uint32_t countLimit = clock.sixteenBit
                                  ? static_cast<uint32_t>(static_cast<uint16_t>(spec.limit))
                                  : static_cast<uint32_t>(static_cast<int32_t>(spec.limit));
  newest = nullptr;
  uint32_t admitted = 0;
  for (uint32_t j = 0; j < count; ++j) {
    prefetchAhead(entries, j, count);
    const FileEntry& e = *entries[j];
    if (entryFilter(e, spec, true, clock)) {
      ++admitted;
      newest = newerEntry(&e, newest);
    }
    if (spec.limitUnit == LimitUnit::kFiles) {
      if (countLimit < admitted) return j;
    } else if (ageInDays(e, clock) > window) {
      return j;
    }
  }
  return count;
}

// Counts only areas the privilege may see that hold at least one file.
uint16_t countShownAreas(const std::vector<AreaEntry>& areas, Privilege privilege) {
  uint16_t n = 0;
  for (const AreaEntry& a : areas)
    if (a.privilege <= privilege && a.fileCount != 0) ++n;
  return n;
}

uint64_t sumAreaBytes(const std::vector<AreaEntry>& areas) {
  uint64_t sum = 0;
  for (const AreaEntry& a : areas) sum += a.totalBytes;
  return sum;
}

uint32_t sumAreaFiles(const std::vector<AreaEntry>& areas) {
  uint32_t sum = 0;
  for (const AreaEntry& a : areas) sum += a.fileCount;
  return sum;
}

}  // namespace kv::sorting
