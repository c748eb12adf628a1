#include "sorting/sorting.h"

#include <algorithm>
#include <cstring>

namespace kv::sorting {
namespace {

inline unsigned char lower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Index of the first include prefix that begins `name` (case-blind), or the
// number of prefixes.
size_t includePosition(const RunSettings& s, const char* name) {
  for (size_t i = 0; i < s.areaIncludes.size(); ++i) {
    const std::string& p = s.areaIncludes[i];
    size_t k = 0;
    while (k < p.size() && name[k] &&
           lower(static_cast<unsigned char>(name[k])) == lower(static_cast<unsigned char>(p[k])))
      ++k;
    if (k == p.size()) return i;
  }
  return s.areaIncludes.size();
}

inline PackedDate effectiveDate(const FileEntry& e) { return std::min(e.writeDate, e.arrivalDate); }
inline PackedTime effectiveTime(const FileEntry& e) { return std::min(e.writeTime, e.arrivalTime); }

// Newer first: positive when b is newer than a.
inline int byDateNewestFirst(const FileEntry& a, const FileEntry& b) {
  int d = static_cast<int>(effectiveDate(b)) - static_cast<int>(effectiveDate(a));
  if (d) return d;
  return static_cast<int>(effectiveTime(b)) - static_cast<int>(effectiveTime(a));
}

// The area order through the ranks that sortEntries computed beforehand.
struct RankedAreas {
  int operator()(const FileEntry& a, const FileEntry& b) const {
    int32_t ra = a.area->sortRank, rb = b.area->sortRank;
    return ra < rb ? -1 : (ra > rb ? 1 : 0);
  }
};

// Area comparison straight from the settings (no precomputed ranks).
struct DirectAreas {
  const RunSettings& s;
  int operator()(const FileEntry& a, const FileEntry& b) const {
    return compareAreas(s, *a.area, *b.area);
  }
};

template <typename Areas>
int compareWith(const Areas& areas, FileOrder order, const FileEntry& a, const FileEntry& b) {
  int r;
  switch (order) {
    case FileOrder::kNewest:
      if ((r = byDateNewestFirst(a, b))) return r;
      if ((r = compareNames(a.name, b.name))) return r;
      return areas(a, b);
    case FileOrder::kNameThenArea:
      if ((r = compareNames(a.name, b.name))) return r;
      return areas(a, b);
    case FileOrder::kAreaThenName:
      if ((r = areas(a, b))) return r;
      return compareNames(a.name, b.name);
    case FileOrder::kAreaThenNewest:
      if ((r = areas(a, b))) return r;
      if ((r = byDateNewestFirst(a, b))) return r;
      return compareNames(a.name, b.name);
    case FileOrder::kAreaThenSequence:
      if ((r = areas(a, b))) return r;
      return static_cast<int>(static_cast<uint16_t>(a.sequence)) -
             static_cast<int>(static_cast<uint16_t>(b.sequence));
    case FileOrder::kAreaThenPrivilegeGroup:
      if ((r = areas(a, b))) return r;
      if ((a.privilege <= a.area->privilege && b.privilege <= b.area->privilege) ||
          a.privilege == b.privilege)
        return compareNames(a.name, b.name);
      return a.privilege - b.privilege;
    case FileOrder::kExactNameThenArea:
      if ((r = std::strcmp(a.name, b.name))) return r;
      return areas(a, b);
  }
  return 0;
}

// Gives every area referred to by entries[first..last] its rank in the area
// order (equal ranks for areas the order does not tell apart).
void rankAreas(const RunSettings& s, FileEntry** entries, long first, long last) {
  std::vector<AreaEntry*> areas;
  for (long k = first; k <= last; ++k) entries[k]->area->sortRank = -1;
  for (long k = first; k <= last; ++k) {
    AreaEntry* a = entries[k]->area;
    if (a->sortRank == -1) {
      a->sortRank = -2;
      areas.push_back(a);
    }
  }
  std::stable_sort(areas.begin(), areas.end(), [&s](const AreaEntry* x, const AreaEntry* y) {
    return compareAreas(s, *x, *y) < 0;
  });
  int32_t rank = 0;
  for (size_t i = 0; i < areas.size(); ++i) {
    if (i > 0 && compareAreas(s, *areas[i - 1], *areas[i]) != 0) ++rank;
    areas[i]->sortRank = rank;
  }
}

template <typename Compare>
void quicksort(FileEntry** e, long first, long last, const Compare& cmp) {
  while (last - first >= 1) {
    const FileEntry* pivot = e[(first + last) / 2];
    long i = first, j = last;
    do {
      while (cmp(*e[i], *pivot) < 0) ++i;
      while (cmp(*e[j], *pivot) > 0) --j;
      if (i <= j) {
        std::swap(e[i], e[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - first < last - i) {
      if (first < j) quicksort(e, first, j, cmp);
      if (!(i < last)) return;
      first = i;
    } else {
      if (i < last) quicksort(e, i, last, cmp);
      if (!(first < j)) return;
      last = j;
    }
  }
}

template <FileOrder kOrder>
void sortWithRanks(FileEntry** entries, long first, long last) {
  RankedAreas areas;
  quicksort(entries, first, last, [&areas](const FileEntry& a, const FileEntry& b) {
    return compareWith(areas, kOrder, a, b);
  });
}

}  // namespace

int compareNames(const char* a, const char* b) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
  for (;; ++p, ++q) {
    int d = static_cast<int>(lower(*p)) - static_cast<int>(lower(*q));
    if (d || !*p) return d;
  }
}

int compareAreas(const RunSettings& s, const AreaEntry& a, const AreaEntry& b) {
  switch (s.areaOrder) {
    case 'A':
      return compareNames(a.name, b.name);
    case 'I': {
      size_t pa = includePosition(s, a.name), pb = includePosition(s, b.name);
      if (pa != pb) return pa < pb ? -1 : 1;
      return compareNames(a.sortName, b.sortName);
    }
    case 'K':
      return static_cast<int>(a.recordIndex) - static_cast<int>(b.recordIndex);
    default:
      return compareNames(a.sortName, b.sortName);
  }
}

int compareEntries(const RunSettings& s, FileOrder order, const FileEntry& a, const FileEntry& b) {
  return compareWith(DirectAreas{s}, order, a, b);
}

void sortEntries(const RunSettings& s, FileEntry** entries, long first, long last, FileOrder order) {
  if (last - first < 1) return;
  rankAreas(s, entries, first, last);
  switch (order) {
    case FileOrder::kNewest: return sortWithRanks<FileOrder::kNewest>(entries, first, last);
    case FileOrder::kNameThenArea: return sortWithRanks<FileOrder::kNameThenArea>(entries, first, last);
    case FileOrder::kAreaThenName: return sortWithRanks<FileOrder::kAreaThenName>(entries, first, last);
    case FileOrder::kAreaThenNewest:
      return sortWithRanks<FileOrder::kAreaThenNewest>(entries, first, last);
    case FileOrder::kAreaThenSequence:
      return sortWithRanks<FileOrder::kAreaThenSequence>(entries, first, last);
    case FileOrder::kAreaThenPrivilegeGroup:
      return sortWithRanks<FileOrder::kAreaThenPrivilegeGroup>(entries, first, last);
    case FileOrder::kExactNameThenArea:
      return sortWithRanks<FileOrder::kExactNameThenArea>(entries, first, last);
  }
}

void sortAreasByPathThenName(std::vector<AreaEntry>& areas) {
  std::stable_sort(areas.begin(), areas.end(), [](const AreaEntry& a, const AreaEntry& b) {
    int r = compareNames(a.downloadPath, b.downloadPath);
    if (r) return r < 0;
    return compareNames(a.name, b.name) < 0;
  });
}

void sortAreasByAreaOrder(const RunSettings& s, std::vector<AreaEntry>& areas) {
  std::stable_sort(areas.begin(), areas.end(), [&s](const AreaEntry& a, const AreaEntry& b) {
    return compareAreas(s, a, b) < 0;
  });
}

}  // namespace kv::sorting
