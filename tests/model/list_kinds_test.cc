// The list-kind table: each kind's default list settings and the name of
// its output file, and the orders its sort options mean.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/list_kinds.h"

namespace kv {
namespace {

// The defaults that differ between kinds, and the file a Normal line with
// the default name writes.
struct KindCase {
  ListKind kind;
  int16_t limit;
  std::optional<std::string> include;
  SortOrder sortOrder;
  DescMode descMode;
  SkipFuture skipFuture;
  const char* fileName;
};

TEST(ListKinds, DefaultsAndOutputNames) {
  constexpr SortOrder kA = SortOrder::kAlphabetic;
  constexpr SortOrder kD = SortOrder::kDate;
  constexpr DescMode kT = DescMode::kCut;
  constexpr DescMode kW = DescMode::kWrapped;
  constexpr SkipFuture kNo = SkipFuture::kNo;
  constexpr SkipFuture kYes = SkipFuture::kYes;
  const KindCase cases[] = {
      {kOrp, -1, {}, kA, kT, kNo, "KORVENTA.ORP"},
      {kDup, -1, {}, kA, kW, kNo, "KORVENTA.DUP"},
      {kOk, -1, {}, kA, kT, kNo, "KORVENTA.O~N"},
      {kBbs, -1, "KORVENTA.HDR", kD, kT, kYes, "KORVENTA.BBS"},
      {kNew, -1, {}, kD, kT, kYes, "KORVENTA.N~N"},
      {kEmi, -1, {}, kD, kW, kYes, "KORVENTA.E~N"},
      {kGbl, -1, {}, kA, kW, kNo, "KORVENTA.G~N"},
      {kAll, -1, {}, kA, kW, kNo, "KORVENTA.A~N"},
      {kIpf, 250, {}, kA, kW, kNo, "KORVENTA.I~N"},
      {kIp2, 250, {}, kA, kW, kNo, "KORVENTA.I~N"},
      {kFil, -1, {}, SortOrder::kKept, kT, kNo, "FILES.BBS"},
      {kHtml, -1, {}, kA, kW, kNo, "KORVENTA_N.html"},
      {kJson, -1, {}, kA, kW, kNo, "KORVENTA_N.json"},
  };
  ASSERT_EQ(std::size(cases), static_cast<size_t>(kListKindCount));
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.fileName);
    ListSpec want;
    want.kind = c.kind;
    want.limit = c.limit;
    want.includeFile = c.include;
    want.sortOrder = c.sortOrder;
    want.descMode = c.descMode;
    want.skipFuture = c.skipFuture;
    ListSpec spec = defaultListSpec(c.kind);
    copyText(want.fileName, spec.fileName);
    copyText(want.fileExt, spec.fileExt);
    EXPECT_TRUE(spec == want);
    spec.privilege = kPrivNormal;
    EXPECT_EQ(listFileName(spec), c.fileName);
  }
}

// A name and privilege of the configuration line go into each name form.
TEST(ListKinds, NameFormsTakeTheLinesNameAndPrivilege) {
  const std::pair<ListKind, const char*> cases[] = {
      {kDup, "MYLIST.DUP"}, {kAll, "MYLIST.A~#"}, {kJson, "MYLIST_#.json"}};
  for (const auto& [kind, name] : cases) {
    ListSpec spec = defaultListSpec(kind);
    copyText(spec.fileName, "MYLIST");
    spec.privilege = -1;
    EXPECT_EQ(listFileName(spec), name);
  }
}

// The orders the sort options mean: the lists sorted by area group their
// files under each area; the others sort the whole BBS; /K keeps the
// description files' order where the list groups by area and otherwise
// leaves the array as the list before left it.
TEST(ListKinds, SortOptionsMeanTheKindsOrders) {
  auto orderOf = [](ListKind kind, SortOrder order) {
    ListSpec spec = defaultListSpec(kind);
    spec.sortOrder = order;
    return fileOrderFor(spec);
  };
  for (ListKind kind : {kAll, kIpf, kIp2, kHtml, kJson}) {
    EXPECT_EQ(orderOf(kind, SortOrder::kAlphabetic), FileOrder::kAreaThenName);
    EXPECT_EQ(orderOf(kind, SortOrder::kGrouped), FileOrder::kAreaThenName);
    EXPECT_EQ(orderOf(kind, SortOrder::kDate), FileOrder::kAreaThenNewest);
    EXPECT_EQ(orderOf(kind, SortOrder::kKept), FileOrder::kAreaThenSequence);
  }
  EXPECT_EQ(orderOf(kFil, SortOrder::kAlphabetic), FileOrder::kAreaThenPrivilegeGroup);
  EXPECT_EQ(orderOf(kOrp, SortOrder::kGrouped), FileOrder::kAreaThenName);
  EXPECT_EQ(orderOf(kOrp, SortOrder::kKept), std::nullopt);
  EXPECT_EQ(orderOf(kNew, SortOrder::kGrouped), FileOrder::kAreaThenName);
  EXPECT_EQ(orderOf(kBbs, SortOrder::kGrouped), FileOrder::kNameThenArea);
  EXPECT_EQ(orderOf(kNew, SortOrder::kDate), std::nullopt);  // stays newest first
  EXPECT_EQ(orderOf(kGbl, SortOrder::kDate), FileOrder::kNewest);
  for (SortOrder order : {SortOrder::kAlphabetic, SortOrder::kDate, SortOrder::kKept}) {
    EXPECT_EQ(orderOf(kDup, order), FileOrder::kNameThenArea);
    EXPECT_EQ(orderOf(kOk, order), std::nullopt);
  }
}

}  // namespace
}  // namespace kv
