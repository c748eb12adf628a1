#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "model/run_context.h"
#include "sorting/sorting.h"
#include "support/host_fixture.h"

namespace kv::sorting {
namespace {

// 2024-06-15 12:00:00 UTC.
constexpr int64_t kNow = 1718452800;

AreaEntry makeArea(const char* name, const char* sortName, uint16_t index, Privilege priv = 2) {
  AreaEntry a;
  copyText(a.name, name);
  copyText(a.sortName, sortName);
  a.recordIndex = index;
  a.privilege = priv;
  return a;
}

struct Entries {
  Collection nameStore;  // keeps long names
  std::deque<FileEntry> store;
  std::vector<FileEntry*> ptrs;
  FileEntry& add(AreaEntry& area, const char* name, PackedDate date = 0, PackedTime time = 0,
                 int16_t seq = -1, Privilege priv = 2) {
    FileEntry& e = store.emplace_back();
    e.area = &area;
    nameStore.setName(e, name);
    e.writeDate = e.arrivalDate = date;
    e.writeTime = e.arrivalTime = time;
    e.sequence = seq;
    e.privilege = priv;
    ptrs.push_back(&e);
    return e;
  }
  std::string names() const {
    std::string s;
    for (const FileEntry* e : ptrs) s += std::string(e->name) + " ";
    return s;
  }
};

TEST(CompareNames, OrdersCaseBlindByByteValue) {
  struct Case {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"abc", "ABC", 0}, {"A_B", "AB", -1}, {"a-b", "a0", -1}, {"a.b", "a0", -1}, {"9", "A", -1},
      {"~", "z", 1},     {"AB", "ABC", -1}, {"", "", 0},       {"\x80", "z", 1},
  };
  for (const Case& c : cases) {
    int r = compareNames(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST(CompareAreas, EachAreaOrder) {
  RunSettings s;
  AreaEntry os2b = makeArea("OS2B", "OS2B ", 3), dos = makeArea("DOSUTIL", "DOSUTIL", 0),
            other = makeArea("ALPHA", "ALPHA ", 5), os2a = makeArea("os2a", "os2a ", 9);
  s.areaOrder = AreaOrder::kSortName;
  EXPECT_LT(compareAreas(s, other, dos), 0);
  s.areaOrder = AreaOrder::kAreaFile;
  EXPECT_LT(compareAreas(s, dos, other), 0);
  EXPECT_GT(compareAreas(s, os2a, os2b), 0);
  s.areaOrder = AreaOrder::kIncludeList;
  s.areaIncludes = {"OS2", "DOS"};
  EXPECT_LT(compareAreas(s, os2b, dos), 0);   // first prefix first
  EXPECT_LT(compareAreas(s, os2a, os2b), 0);  // same prefix: by sortName
  EXPECT_LT(compareAreas(s, dos, other), 0);  // no prefix: last
  s.areaIncludes.clear();
  EXPECT_LT(compareAreas(s, other, dos), 0);  // no prefixes: sortName
}

TEST(SortEntries, TiesFollowTheQuicksortNotAStableOrder) {
  RunSettings s;
  AreaEntry a = makeArea("A", "A", 0);
  Entries es;
  // Equal names compare by area only; all in one area, so pairs tie.
  es.add(a, "X2", 0, 0, 1);
  es.add(a, "X1", 0, 0, 2);
  es.add(a, "X2", 0, 0, 3);
  es.add(a, "X1", 0, 0, 4);
  sortEntries(s, es.ptrs.data(), 0, 3, FileOrder::kNameThenArea);
  std::vector<int> seqs;
  for (FileEntry* e : es.ptrs) seqs.push_back(e->sequence);
  EXPECT_EQ(seqs, (std::vector<int>{4, 2, 1, 3}));
}

TEST(SortEntries, EmptyAndSingleArraysAreUntouched) {
  RunSettings s;
  sortEntries(s, nullptr, 0, -1, FileOrder::kNewest);
  AreaEntry a = makeArea("A", "A", 0);
  Entries es;
  es.add(a, "ONE");
  sortEntries(s, es.ptrs.data(), 0, 0, FileOrder::kNewest);
  EXPECT_EQ(es.names(), "ONE ");
}

TEST(SortEntries, LargeArrayMatchesComparator) {
  RunSettings s;
  std::vector<AreaEntry> areas = {makeArea("B", "B", 0), makeArea("A", "A", 1),
                                  makeArea("C", "C", 2)};
  Entries es;
  for (int i = 0; i < 500; ++i) {
    char name[13];
    std::snprintf(name, sizeof name, "F%03d.ZIP", (i * 7919) % 211);
    es.add(areas[i % 3], name, packDate(2000 + i % 20, 1 + i % 12, 1 + i % 28),
           packTime(i % 24, i % 60, 0), static_cast<int16_t>(i));
  }
  for (FileOrder order : {FileOrder::kNewest, FileOrder::kNameThenArea, FileOrder::kAreaThenName,
                          FileOrder::kAreaThenNewest, FileOrder::kAreaThenSequence}) {
    sortEntries(s, es.ptrs.data(), 0, static_cast<long>(es.ptrs.size()) - 1, order);
    for (size_t k = 1; k < es.ptrs.size(); ++k)
      ASSERT_LE(compareEntries(s, order, *es.ptrs[k - 1], *es.ptrs[k]), 0)
          << "order " << static_cast<int>(order) << " at " << k;
  }
}

// The quicksort of sortEntries written out plainly over the comparator: the
// sort must make exactly its moves, whatever keys it works on internally.
void referenceQuicksort(const RunSettings& s, FileOrder order, FileEntry** e, long first,
                        long last) {
  while (last - first >= 1) {
    FileEntry* pivot = e[(first + last) / 2];
    long i = first, j = last;
    do {
      while (compareEntries(s, order, *e[i], *pivot) < 0) ++i;
      while (compareEntries(s, order, *e[j], *pivot) > 0) --j;
      if (i <= j) std::swap(e[i++], e[j--]);
    } while (i <= j);
    if (j - first < last - i) {
      if (first < j) referenceQuicksort(s, order, e, first, j);
      first = i;
    } else {
      if (i < last) referenceQuicksort(s, order, e, i, last);
      last = j;
    }
  }
}

TEST(SortEntries, SameMovesAsTheQuicksortOnTheComparator) {
  // Few distinct names, dates and privileges give many ties; names differ in
  // case, length (also beyond the 12 characters the sort keys hold, with
  // equal first 12 characters) and bytes above 7Fh; two pairs of areas share
  // a sortName (equal rank) with different privileges.
  std::vector<AreaEntry> areas = {makeArea("B", "SAME", 0, 2), makeArea("A", "SAME", 1, 5),
                                  makeArea("C", "C", 2, 2),    makeArea("D", "D", 3, -2),
                                  makeArea("E", "e", 4, 10),   makeArea("F", "E", 5, 3)};
  const char* names[] = {"a",
                         "A",
                         "ab",
                         "AB.ZIP",
                         "ab.zip",
                         "A_B",
                         "LONGNAME.ZIP",
                         "longname.zi",
                         "LONGNAME.ZIQ",
                         "\x80X",
                         "x\x81",
                         "",
                         "Z",
                         "averylongdocumentname.pdf",
                         "AVERYLONGDOCUMENTNAME.PDF",
                         "AVERYLONGDOCUMENT_NAME.PDF",
                         "AVERYLONGDOC",
                         "averylongdocZ",
                         "AVERYLONGDOC\x80",
                         "AVERYLONGDOC-"};
  constexpr uint32_t kNames = sizeof names / sizeof names[0];
  const PackedDate dates[] = {0, packDate(2020, 1, 1), packDate(2020, 1, 2),
                              packDate(2107, 12, 31)};
  const PackedTime times[] = {0, packTime(1, 2, 4), packTime(23, 59, 58)};
  const Privilege privs[] = {-2, 2, 3, 5, 10, 11};
  uint32_t rng = 12345;
  auto next = [&rng](uint32_t n) {
    rng = rng * 1103515245u + 12345u;
    return (rng >> 8) % n;
  };
  Entries es;
  for (int i = 0; i < 3000; ++i) {
    FileEntry& e = es.add(areas[next(6)], names[next(kNames)], dates[next(4)], times[next(3)],
                          static_cast<int16_t>(static_cast<int>(next(5)) - 1), privs[next(6)]);
    e.arrivalDate = dates[next(4)];  // the effective date is the smaller one
    e.arrivalTime = times[next(3)];
  }
  for (AreaOrder areaOrder : {AreaOrder::kSortName, AreaOrder::kName, AreaOrder::kAreaFile}) {
    RunSettings s;
    s.areaOrder = areaOrder;
    for (FileOrder order : {FileOrder::kNewest, FileOrder::kNameThenArea, FileOrder::kAreaThenName,
                            FileOrder::kAreaThenNewest, FileOrder::kAreaThenSequence,
                            FileOrder::kAreaThenPrivilegeGroup, FileOrder::kExactNameThenArea}) {
      // Each order starts from the order the previous sort left, as the lists do.
      std::vector<FileEntry*> expected = es.ptrs;
      referenceQuicksort(s, order, expected.data(), 0, static_cast<long>(expected.size()) - 1);
      sortEntries(s, es.ptrs.data(), 0, static_cast<long>(es.ptrs.size()) - 1, order);
      ASSERT_EQ(es.ptrs, expected) << "area order " << static_cast<int>(areaOrder)
                                   << ", file order " << static_cast<int>(order);
      // A window at the front, as the NEW and ALL lists re-sort.
      expected = es.ptrs;
      referenceQuicksort(s, FileOrder::kNameThenArea, expected.data(), 0, 99);
      sortEntries(s, es.ptrs.data(), 0, 99, FileOrder::kNameThenArea);
      ASSERT_EQ(es.ptrs, expected) << "window after file order " << static_cast<int>(order);
    }
  }
}

// The lists ask sortShared for the orders of a run one after the other;
// each step is also sorted afresh on a copy that went through the same
// steps. A kept order may only be copied in where the fresh sort gives the
// same array, so both must agree after every step, with equal entries
// (where a copy would be wrong) and without them (where copies are made).
TEST(SortShared, SameArrayAsSortingAfreshAfterTheSameEarlierSorts) {
  using O = FileOrder;
  struct Step {
    O order;
    size_t count;  // 0: the whole array
  };
  const Step steps[] = {
      {O::kNameThenArea, 0},
      {O::kNameThenArea, 0},
      {O::kNewest, 0},
      {O::kNameThenArea, 40},
      {O::kNewest, 0},
      {O::kNewest, 0},
      {O::kNameThenArea, 0},
      {O::kAreaThenName, 0},
      {O::kAreaThenSequence, 0},
      {O::kAreaThenName, 0},
      {O::kAreaThenName, 0},
      {O::kAreaThenPrivilegeGroup, 0},
      {O::kAreaThenNewest, 0},
      {O::kNewest, 0},
      {O::kAreaThenName, 40},
      {O::kNewest, 0},
      {O::kExactNameThenArea, 0},
      {O::kNameThenArea, 0},
      {O::kAreaThenNewest, 0},
      {O::kAreaThenSequence, 0},
      {O::kAreaThenName, 0},
  };
  for (const bool withEqual : {true, false}) {
    SCOPED_TRACE(withEqual ? "with equal entries" : "without equal entries");
    test::HostFixture f;
    f.ctx.areas = {makeArea("B", "SAME", 0, 2), makeArea("A", "SAME", 1, 5),
                   makeArea("C", "C", 2, 2), makeArea("D", "D", 3, 10)};
    uint32_t rng = 777;
    auto next = [&rng](uint32_t n) {
      rng = rng * 1103515245u + 12345u;
      return (rng >> 8) % n;
    };
    Entries es;
    for (int i = 0; i < 600; ++i) {
      // With equal entries: few names (text entries among them), dates and
      // line numbers, and two areas of one rank. Without: every name, date
      // and line number once, and areas of distinct ranks.
      AreaEntry& area = f.ctx.areas[withEqual ? next(4) : static_cast<size_t>(i % 4)];
      char name[16];
      if (withEqual)
        std::snprintf(name, sizeof name, next(8) == 0 ? "" : "N%u.ZIP", next(12));
      else
        std::snprintf(name, sizeof name, "n%03u.%s", (i * 7919u) % 600u, i % 2 ? "zip" : "ZIP");
      const PackedDate date = withEqual ? packDate(2020, 1, 1 + next(3))
                                        : packDate(2000 + i % 20, 1 + i % 12, 1 + i % 28);
      const PackedTime time = withEqual ? packTime(next(2), 0, 0) : packTime(i % 24, i % 60, 0);
      const auto line = static_cast<int16_t>(withEqual ? static_cast<int>(next(6)) - 1 : i);
      es.add(area, name, date, time, line, static_cast<Privilege>(2 + next(3) * 4));
    }
    if (!withEqual) copyText(f.ctx.areas[1].sortName, "OTHER");
    f.ctx.entries = es.ptrs;
    std::vector<FileEntry*> fresh = es.ptrs;
    for (size_t k = 0; k < sizeof steps / sizeof steps[0]; ++k) {
      const Step& step = steps[k];
      const size_t count = step.count ? step.count : fresh.size();
      sortEntries(f.ctx.settings, fresh.data(), 0, static_cast<long>(count) - 1, step.order);
      sortShared(f.ctx, count, step.order);
      ASSERT_EQ(f.ctx.entries, fresh) << "step " << k;
    }
    // Without equal entries every whole-array order but the privilege-group
    // order was kept after its first sort, and later ones were copies.
    EXPECT_EQ(f.ctx.keptOrders.arrays.size(), withEqual ? 0u : 6u);
  }
}

// An array refilled with other entries (a list test that adds files, say)
// is sorted, not given an order kept for the entries it held before.
TEST(SortShared, ARefilledArrayIsSortedAgain) {
  test::HostFixture f;
  f.ctx.areas = {makeArea("A", "A", 0)};
  Entries es;
  for (const char* name : {"D", "B", "C", "A", "E"}) es.add(f.ctx.areas[0], name);
  auto shown = [&f] {
    std::string names;
    for (const FileEntry* e : f.ctx.entries) names += std::string(e->name) + " ";
    return names;
  };
  f.ctx.entries = es.ptrs;
  sortShared(f.ctx, f.ctx.entries.size(), FileOrder::kNameThenArea);
  EXPECT_EQ(shown(), "A B C D E ");
  f.ctx.entries.assign(es.ptrs.begin(), es.ptrs.begin() + 3);  // D B C
  sortShared(f.ctx, f.ctx.entries.size(), FileOrder::kNameThenArea);
  EXPECT_EQ(shown(), "B C D ");
}

TEST(Comparators, Keys) {
  RunSettings s;
  AreaEntry a = makeArea("A", "A", 0, 2), b = makeArea("B", "B", 1, 2);
  Entries es;
  FileEntry& old = es.add(a, "ZZ.ZIP", packDate(2020, 1, 1), packTime(10, 0, 0), 3);
  FileEntry& young = es.add(b, "AA.ZIP", packDate(2021, 1, 1), packTime(9, 0, 0), -1);
  FileEntry& seq3 = es.add(a, "MM.ZIP", 0, 0, 3);
  FileEntry& noSeq = es.add(a, "AA.ZIP", 0, 0, -1);
  FileEntry& high = es.add(a, "AB.ZIP", 0, 0, 1, 6);
  FileEntry& higher = es.add(a, "AA.ZIP", 0, 0, 1, 8);
  FileEntry& under = es.add(a, "ZZ.ZIP", 0, 0, 1, 0);
  FileEntry& lowerCase = es.add(a, "A_B", 0, 0);
  FileEntry& upper = es.add(a, "AB", 0, 0);

  EXPECT_GT(compareEntries(s, FileOrder::kNewest, old, young), 0);
  EXPECT_LT(compareEntries(s, FileOrder::kAreaThenName, old, young), 0);
  EXPECT_LT(compareEntries(s, FileOrder::kAreaThenSequence, seq3, noSeq), 0);
  // Privilege groups: entries at or below the area's privilege by name,
  // higher ones after them by ascending privilege.
  EXPECT_LT(compareEntries(s, FileOrder::kAreaThenPrivilegeGroup, under, high), 0);
  EXPECT_LT(compareEntries(s, FileOrder::kAreaThenPrivilegeGroup, high, higher), 0);
  EXPECT_LT(compareEntries(s, FileOrder::kAreaThenPrivilegeGroup, noSeq, under), 0);
  EXPECT_LT(compareEntries(s, FileOrder::kNameThenArea, lowerCase, upper), 0);
  EXPECT_GT(compareEntries(s, FileOrder::kExactNameThenArea, lowerCase, upper), 0);
}

TEST(Comparators, EffectiveDateAndTimeAreSeparateMinimums) {
  RunSettings s;
  AreaEntry a = makeArea("A", "A", 0);
  Entries es;
  FileEntry& x = es.add(a, "X");
  x.writeDate = packDate(2020, 5, 1);
  x.arrivalDate = packDate(2020, 6, 1);
  x.writeTime = packTime(20, 0, 0);
  x.arrivalTime = packTime(8, 0, 0);
  FileEntry& y = es.add(a, "Y");
  y.writeDate = y.arrivalDate = packDate(2020, 5, 1);
  y.writeTime = y.arrivalTime = packTime(9, 0, 0);
  // x: date 2020-05-01 (smaller), time 08:00 (smaller): y is newer.
  EXPECT_GT(compareEntries(s, FileOrder::kNewest, x, y), 0);
  EXPECT_EQ(newerEntry(&x, &y), &y);
  EXPECT_EQ(newerEntry(&y, &x), &y);
}

TEST(AgeInDays, MonthTableYearCapAndFuture) {
  SelectionClock clock{kNow};  // 2024-06-15
  AreaEntry a = makeArea("A", "A", 0);
  Entries es;
  struct Case {
    PackedDate date;
    int32_t age;
  } cases[] = {
      {packDate(2024, 6, 15), 1},  // leap year after February: one day more
      {packDate(2024, 2, 15), 121},
      {packDate(2023, 6, 15), 366},
      {packDate(2024, 6, 16), 0},
      {packDate(2024, 6, 17), -1},
      {packDate(2040, 1, 1), static_cast<int32_t>(kNow / 86400) - ((1461 * 67 + 1) / 4)},
      {packDate(2037, 1, 1), static_cast<int32_t>(kNow / 86400) - ((1461 * 67 + 1) / 4)},
  };
  for (const Case& c : cases) {
    FileEntry& e = es.add(a, "F");
    e.arrivalDate = c.date;
    EXPECT_EQ(ageInDays(e, clock), c.age) << std::hex << c.date;
  }
}

TEST(EntryFilter, PrivilegeGroupsTextAndWindow) {
  SelectionClock clock{kNow};
  AreaEntry plain = makeArea("A", "A", 0), grouped = makeArea("B", "B", 1);
  grouped.groupMask = groupBit('1') | groupBit('A');
  Entries es;
  FileEntry& normal = es.add(plain, "N.ZIP", packDate(2024, 6, 10), 0, 1, 2);
  FileEntry& worthy = es.add(plain, "W.ZIP", packDate(2024, 6, 10), 0, 1, 3);
  FileEntry& inGroup = es.add(grouped, "G.ZIP", packDate(2024, 6, 10), 0, 1, 2);
  FileEntry& text = es.add(plain, "", 0, 0, 9, 2);
  text.flags = kFlagText;
  FileEntry& old = es.add(plain, "O.ZIP", packDate(2024, 5, 1), 0, 1, 2);
  FileEntry& future = es.add(plain, "F.ZIP", packDate(2024, 7, 1), 0, 1, 2);

  ListSpec spec = defaultListSpec(kNew);
  spec.privilege = 2;
  spec.groupMask = groupBit('1');
  EXPECT_TRUE(entryFilter(normal, spec, true, clock));
  EXPECT_FALSE(entryFilter(worthy, spec, true, clock));
  EXPECT_FALSE(entryFilter(inGroup, spec, true, clock));
  spec.groupMask |= groupBit('A') | groupBit('B');
  EXPECT_TRUE(entryFilter(inGroup, spec, true, clock));
  EXPECT_FALSE(entryFilter(text, spec, true, clock));
  spec.sortOrder = SortOrder::kKept;
  EXPECT_TRUE(entryFilter(text, spec, true, clock));

  spec.limit = 2;
  spec.limitUnit = LimitUnit::kWeeks;
  EXPECT_TRUE(entryFilter(normal, spec, true, clock));
  EXPECT_FALSE(entryFilter(old, spec, true, clock));
  EXPECT_TRUE(entryFilter(old, spec, false, clock));
  EXPECT_FALSE(entryFilter(future, spec, true, clock));  // NEW default skips the future
  spec.skipFuture = SkipFuture::kTurnedOff;
  EXPECT_TRUE(entryFilter(future, spec, true, clock));
}

TEST(EntryFilter, SixteenBitWindowWrapsAround) {
  AreaEntry a = makeArea("A", "A", 0);
  Entries es;
  FileEntry& e = es.add(a, "F.ZIP", packDate(2024, 6, 1));
  ListSpec spec = defaultListSpec(kAll);
  spec.privilege = 10;
  spec.limit = 1200;
  spec.limitUnit = LimitUnit::kMonths;  // 36000 days: negative in 16 bits
  EXPECT_TRUE(entryFilter(e, spec, true, SelectionClock{kNow, false}));
  EXPECT_FALSE(entryFilter(e, spec, true, SelectionClock{kNow, true}));
}

TEST(NewestSelection, CountAndPeriodWindows) {
  RunSettings s;
  SelectionClock clock{kNow};
  AreaEntry a = makeArea("A", "A", 0);
  Entries es;
  // Newest first: ages 0, 1 (Worthy), 2, 3, 10, 20, 40.
  const int ages[] = {0, 1, 2, 3, 10, 20, 40};
  for (int i = 0; i < 7; ++i) {
    int64_t t = kNow - int64_t{ages[i]} * 86400;
    time_t tt = static_cast<time_t>(t);
    struct tm tm {};
    gmtime_r(&tt, &tm);
    // Dates after February of 2024 count one day older; use the real date.
    es.add(a, ("F" + std::to_string(i)).c_str(),
           packDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday), 0, 1, i == 1 ? 3 : 2);
  }
  ListSpec spec = defaultListSpec(kNew);
  spec.privilege = 2;
  const FileEntry* newest = nullptr;
  spec.limit = 2;
  EXPECT_EQ(newestSelection(es.ptrs.data(), 7, spec, clock, newest), 3u);
  EXPECT_EQ(newest, es.ptrs[0]);
  spec.limit = -1;
  EXPECT_EQ(newestSelection(es.ptrs.data(), 7, spec, clock, newest), 7u);
  spec.limit = 2;
  spec.limitUnit = LimitUnit::kWeeks;  // 14 days; ages count one more in this leap year
  EXPECT_EQ(newestSelection(es.ptrs.data(), 7, spec, clock, newest), 5u);
}

TEST(CountingPass, CountsAdmittedFilesPerArea) {
  SelectionClock clock{kNow};
  std::vector<AreaEntry> areas = {makeArea("A", "A", 0), makeArea("B", "B", 1, 6)};
  Entries es;
  es.add(areas[0], "A1", packDate(2024, 1, 1)).size = 1000;
  es.add(areas[0], "A2", packDate(2024, 2, 1)).size = 5'000'000'000ull;
  es.add(areas[0], "A3", packDate(2024, 3, 1), 0, 1, 11);  // orphan
  FileEntry& text = es.add(areas[0], "", 0, 0, 9);
  text.flags = kFlagText;
  es.add(areas[1], "B1", packDate(2024, 4, 1), 0, 1, 6);
  ListSpec spec = defaultListSpec(kAll);
  spec.privilege = 10;
  spec.sortOrder = SortOrder::kKept;
  EXPECT_EQ(countingPass(areas, es.ptrs.data(), 5, spec, clock), 3u);
  EXPECT_EQ(areas[0].fileCount, 2u);
  EXPECT_EQ(areas[0].totalBytes, 5'000'001'000ull);
  EXPECT_EQ(areas[0].newest, es.ptrs[1]);
  EXPECT_EQ(countShownAreas(areas, 2), 1u);
  EXPECT_EQ(countShownAreas(areas, 10), 2u);
  EXPECT_EQ(sumAreaBytes(areas), 5'000'001'000ull);
}

}  // namespace
}  // namespace kv::sorting
