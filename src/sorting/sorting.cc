#include "sorting/sorting.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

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

// Gives every area areaOf(0..n-1) names its rank in the area order (equal
// ranks for areas the order does not tell apart). True when no two of these
// areas share a rank.
template <typename AreaOf>
bool rankAreas(const RunSettings& s, size_t n, const AreaOf& areaOf) {
  std::vector<AreaEntry*> areas;
  for (size_t k = 0; k < n; ++k) areaOf(k)->sortRank = -1;
  for (size_t k = 0; k < n; ++k) {
    AreaEntry* a = areaOf(k);
    if (a->sortRank == -1) {
      a->sortRank = -2;
      areas.push_back(a);
    }
  }
  std::stable_sort(areas.begin(), areas.end(), [&s](const AreaEntry* x, const AreaEntry* y) {
    return compareAreas(s, *x, *y) < 0;
  });
  int32_t rank = 0;
  bool distinct = true;
  for (size_t i = 0; i < areas.size(); ++i) {
    if (i > 0) {
      if (compareAreas(s, *areas[i - 1], *areas[i]) != 0)
        ++rank;
      else
        distinct = false;
    }
    areas[i]->sortRank = rank;
  }
  return distinct;
}

// Quicksort with the middle element as pivot (held as a value while elements
// move), recursing into the shorter part and looping over the longer one.
// Entries that compare equal end where this algorithm leaves them, and the
// lists show that order, so no other sort can stand in for it.
template <typename T, typename Compare>
void quicksort(T* e, long first, long last, const Compare& cmp) {
  while (last - first >= 1) {
    const T pivot = e[(first + last) / 2];
    long i = first, j = last;
    do {
      while (cmp(e[i], pivot) < 0) ++i;
      while (cmp(e[j], pivot) > 0) --j;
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
  quicksort(entries, first, last, [&areas](const FileEntry* a, const FileEntry* b) {
    return compareWith(areas, kOrder, *a, *b);
  });
}

// ------------------------------------------------------------ keyed sort
//
// The same quicksort over a copy of the pointers that carries each entry's
// sort keys, packed into three words compared in turn as unsigned numbers.
// The keys are built so that every comparison has the sign the comparator
// gives, so the sort makes the same moves and leaves the same order; it only
// stops reaching into the records (and their areas) for every comparison.
//
// The words hold the first 12 characters of a name; a longer name also
// carries the rest (`tail`), compared right after those 12 characters and
// before anything that follows the name in the order.

struct Keyed {
  uint64_t k[3];
  const char* tail;  // the name after its 12th character; null for shorter names
  FileEntry* entry;
};

constexpr size_t kKeyedName = 12;

// Where the name's last four characters sit: the high half of word
// `nameWord`; its low half and the words after it come after the name.
struct KeyLayout {
  int nameWord = -1;  // -1: the order has no name key
  bool fold = true;   // compareNames (true) or byte order (false)
};

KeyLayout layoutFor(FileOrder order) {
  switch (order) {
    case FileOrder::kNameThenArea:
      return {1, true};
    case FileOrder::kExactNameThenArea:
      return {1, false};
    case FileOrder::kAreaThenSequence:
      return {};
    default:
      return {2, true};
  }
}

inline int signOf(int v) { return (v > 0) - (v < 0); }

inline int compareWords(uint64_t a, uint64_t b) { return a == b ? 0 : (a < b ? -1 : 1); }

inline int compareKeyed(const Keyed& a, const Keyed& b, const KeyLayout& layout) {
  if (!a.tail && !b.tail) {
    for (int w = 0; w < 3; ++w)
      if (a.k[w] != b.k[w]) return a.k[w] < b.k[w] ? -1 : 1;
    return 0;
  }
  const int nw = layout.nameWord;
  for (int w = 0; w < nw; ++w)
    if (int r = compareWords(a.k[w], b.k[w])) return r;
  if (int r = compareWords(a.k[nw] >> 32, b.k[nw] >> 32)) return r;
  const char* ta = a.tail ? a.tail : "";
  const char* tb = b.tail ? b.tail : "";
  if (int r = signOf(layout.fold ? compareNames(ta, tb) : std::strcmp(ta, tb))) return r;
  if (int r = compareWords(a.k[nw] & 0xffffffffu, b.k[nw] & 0xffffffffu)) return r;
  for (int w = nw + 1; w < 3; ++w)
    if (int r = compareWords(a.k[w], b.k[w])) return r;
  return 0;
}

// A name of at most 12 characters as two big-endian words (the first 8
// characters, then 4 in the high half), zero-filled after its end, so that
// word order is the order of the characters; `fold` maps 'A'..'Z' to lower
// case as compareNames does.
void nameWords(const char* name, bool fold, uint64_t& high, uint64_t& low) {
  unsigned char c[12] = {};
  for (int i = 0; i < 12 && name[i]; ++i) {
    unsigned char b = static_cast<unsigned char>(name[i]);
    c[i] = fold ? lower(b) : b;
  }
  high = 0;
  for (int i = 0; i < 8; ++i) high = (high << 8) | c[i];
  low = 0;
  for (int i = 8; i < 12; ++i) low = (low << 8) | c[i];
  low <<= 32;
}

// Newer first: the complements of the effective date and time.
inline uint64_t newestKey(const FileEntry& e) {
  return (static_cast<uint64_t>(0xffffu - effectiveDate(e)) << 16) | (0xffffu - effectiveTime(e));
}

// Within an area, entries up to the area's privilege form one group (0);
// each higher privilege forms its own, in ascending order.
inline uint64_t privilegeGroupKey(const FileEntry& e) {
  if (e.privilege <= e.area->privilege) return 0;
  return static_cast<uint64_t>(static_cast<int32_t>(e.privilege) + 0x8000) + 1;
}

// The keys of an entry without its area's rank (addRank puts it in).
void keysFor(FileOrder order, const FileEntry& e, uint64_t (&k)[3]) {
  uint64_t high = 0, low = 0;
  if (order != FileOrder::kAreaThenSequence)
    nameWords(e.name, order != FileOrder::kExactNameThenArea, high, low);
  switch (order) {
    case FileOrder::kNewest:
      k[0] = newestKey(e), k[1] = high, k[2] = low;
      return;
    case FileOrder::kNameThenArea:
    case FileOrder::kExactNameThenArea:
      k[0] = high, k[1] = low, k[2] = 0;
      return;
    case FileOrder::kAreaThenName:
      k[0] = 0, k[1] = high, k[2] = low;
      return;
    case FileOrder::kAreaThenNewest:
      k[0] = newestKey(e), k[1] = high, k[2] = low;
      return;
    case FileOrder::kAreaThenSequence:
      k[0] = static_cast<uint16_t>(e.sequence), k[1] = 0, k[2] = 0;
      return;
    case FileOrder::kAreaThenPrivilegeGroup:
      k[0] = privilegeGroupKey(e), k[1] = high, k[2] = low;
      return;
  }
}

// The area's rank (at least 0) in its place: after the name for the name
// orders, before everything else for the area orders.
void addRank(FileOrder order, int32_t sortRank, uint64_t (&k)[3]) {
  const uint64_t rank = static_cast<uint32_t>(sortRank);
  switch (order) {
    case FileOrder::kNewest:
      k[2] |= rank;
      return;
    case FileOrder::kNameThenArea:
    case FileOrder::kExactNameThenArea:
      k[1] |= rank;
      return;
    case FileOrder::kAreaThenName:
      k[0] = rank;
      return;
    case FileOrder::kAreaThenNewest:
    case FileOrder::kAreaThenSequence:
    case FileOrder::kAreaThenPrivilegeGroup:
      k[0] |= rank << 32;
      return;
  }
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
    case AreaOrder::kName:
      return compareNames(a.name, b.name);
    case AreaOrder::kIncludeList: {
      size_t pa = includePosition(s, a.name), pb = includePosition(s, b.name);
      if (pa != pb) return pa < pb ? -1 : 1;
      return compareNames(a.sortName, b.sortName);
    }
    case AreaOrder::kAreaFile:
      return static_cast<int>(a.recordIndex) - static_cast<int>(b.recordIndex);
    case AreaOrder::kSortName:
      break;
  }
  return compareNames(a.sortName, b.sortName);
}

int compareEntries(const RunSettings& s, FileOrder order, const FileEntry& a, const FileEntry& b) {
  return compareWith(DirectAreas{s}, order, a, b);
}

void sortEntries(const RunSettings& s, FileEntry** entries, long first, long last,
                 FileOrder order) {
  if (last - first < 1) return;
  // One pass over the records gathers the keys; ranking, the sort and the
  // write-back then work on the keyed copy and the small area table.
  const size_t n = static_cast<size_t>(last - first + 1);
  std::unique_ptr<Keyed[]> keyed(new Keyed[n]);
  std::unique_ptr<AreaEntry*[]> areaOf(new AreaEntry*[n]);
  constexpr size_t kAhead = 16;  // records are scattered: fetch ahead
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(entries[first + static_cast<long>(i + kAhead)]);
    FileEntry* e = entries[first + static_cast<long>(i)];
    keyed[i].entry = e;
    areaOf[i] = e->area;
    keysFor(order, *e, keyed[i].k);
    const char* name = e->name;
    keyed[i].tail = order != FileOrder::kAreaThenSequence && std::strlen(name) > kKeyedName
                        ? name + kKeyedName
                        : nullptr;
  }
  const bool distinctRanks = rankAreas(s, n, [&areaOf](size_t i) { return areaOf[i]; });
  // The privilege-group order reads each entry's own area, which the rank
  // alone does not tell when two areas share a rank: then the comparator
  // itself decides.
  if (order != FileOrder::kAreaThenPrivilegeGroup || distinctRanks) {
    for (size_t i = 0; i < n; ++i) addRank(order, areaOf[i]->sortRank, keyed[i].k);
    const KeyLayout layout = layoutFor(order);
    quicksort(keyed.get(), 0, static_cast<long>(n) - 1,
              [&layout](const Keyed& a, const Keyed& b) { return compareKeyed(a, b, layout); });
    for (size_t i = 0; i < n; ++i) entries[first + static_cast<long>(i)] = keyed[i].entry;
    return;
  }
  switch (order) {
    case FileOrder::kNewest:
      return sortWithRanks<FileOrder::kNewest>(entries, first, last);
    case FileOrder::kNameThenArea:
      return sortWithRanks<FileOrder::kNameThenArea>(entries, first, last);
    case FileOrder::kAreaThenName:
      return sortWithRanks<FileOrder::kAreaThenName>(entries, first, last);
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

bool hasEqualNeighbours(const RunSettings& s, FileEntry* const* entries, size_t count,
                        FileOrder order) {
  for (size_t i = 1; i < count; ++i)
    if (compareEntries(s, order, *entries[i - 1], *entries[i]) == 0) return true;
  return false;
}

void sortShared(RunContext& ctx, size_t count, FileOrder order) {
  std::vector<FileEntry*>& entries = ctx.entries;
  KeptOrders& kept = ctx.keptOrders;
  if (count > entries.size()) count = entries.size();
  if (count < 2) return;  // nothing moves
  if (count < entries.size()) {
    sortEntries(ctx.settings, entries.data(), 0, static_cast<long>(count) - 1, order);
    kept.current = -1;
    return;
  }
  // An array refilled without clearing what was kept holds other entries.
  if (!kept.arrays.empty() && kept.arrays.front().second.size() != entries.size()) kept = {};
  const int id = static_cast<int>(order);
  if (kept.current == id) return;
  for (const auto& [keptOrder, array] : kept.arrays) {
    if (keptOrder != id) continue;
    std::copy(array.begin(), array.end(), entries.begin());
    kept.current = id;
    return;
  }
  sortEntries(ctx.settings, entries.data(), 0, static_cast<long>(count) - 1, order);
  kept.current = -1;
  // The privilege-group order compares entries of areas that share a rank
  // by each entry's own area, which is no consistent order to keep.
  if (order == FileOrder::kAreaThenPrivilegeGroup ||
      hasEqualNeighbours(ctx.settings, entries.data(), count, order))
    return;
  kept.arrays.emplace_back(id, entries);
  kept.current = id;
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
