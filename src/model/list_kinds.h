// The table of list kinds: one row per kind, in the order the run writes
// them, holding everything that differs from kind to kind except the writer
// (the list phase pairs each row with its writer, driver/list_table.cc):
// the configuration keyword and the grammar of its line, the default
// list settings, the form of the output file's name and the file order each
// sort option means.
//
// Adding a list kind: a ListKind value (model/records.h), its row here, its
// writer's row in driver/list_table.cc, and the writer itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/records.h"

namespace kv {

// The orders the shared pointer array is sorted in (sorting/sorting.h holds
// the comparators).
enum class FileOrder {
  kNewest,
  kNameThenArea,
  kAreaThenName,
  kAreaThenNewest,
  kAreaThenSequence,
  kAreaThenPrivilegeGroup,
  kExactNameThenArea,
};

// How a list line's words after the privilege read.
enum class LineGrammar : uint8_t {
  kNameAndOptions,       // a name word, then options and numbers
  kDirectoryAndOptions,  // options and the directory of the rewritten files
};

// How the output file is named from the list line's name, extension and
// the first letter of its privilege.
enum class NameForm : uint8_t {
  kNameDotExt,            // "%s.%s"      KORVENTA.BBS
  kNameDotExtLetter,      // "%s.%s%c"    KORVENTA.A~N
  kNameUnderscoreLetter,  // "%s_%c.%s"   KORVENTA_N.html
};

// Whether TextListCharset UTF-8 writes the kind's lists in UTF-8.
enum class ListCharset : uint8_t {
  kAsWritten,  // the writer's own bytes: the code page, or the web lists' UTF-8
  kAsSetting,  // the code page, or UTF-8 when TextListCharset asks for it
};

// The default values of a kind's list settings that differ between kinds;
// every other field has the default of ListSpec.
struct KindDefaults {
  int16_t limit;
  const char* includeFile;  // nullptr: none
  SortOrder sortOrder;
  DescMode descMode;
  SkipFuture skipFuture;
  const char* fileName;
  const char* fileExt;
};

// The file order each sort option means for a kind, indexed by SortOrder;
// empty where the list keeps the order it finds (for the lists of newest
// files: where the newest-first window is not re-sorted).
using SortOrders = std::optional<FileOrder>[kSortOrderCount];

struct ListKindRow {
  ListKind kind;
  std::string_view keyword;  // configuration keyword, in its table's case
  LineGrammar grammar;
  KindDefaults defaults;
  NameForm nameForm;
  ListCharset charset;
  SortOrders orders;
};

// The table is written with short names of its own.
namespace list_kinds {

inline constexpr auto kNamed = LineGrammar::kNameAndOptions;
inline constexpr auto kDirectory = LineGrammar::kDirectoryAndOptions;
inline constexpr auto kSortA = SortOrder::kAlphabetic;
inline constexpr auto kSortD = SortOrder::kDate;
inline constexpr auto kSortK = SortOrder::kKept;
inline constexpr auto kCut = DescMode::kCut;
inline constexpr auto kWrap = DescMode::kWrapped;
inline constexpr auto kSkip = SkipFuture::kYes;
inline constexpr auto kKeep = SkipFuture::kNo;
inline constexpr auto kDotExt = NameForm::kNameDotExt;
inline constexpr auto kDotExtLetter = NameForm::kNameDotExtLetter;
inline constexpr auto kUnderscoreLetter = NameForm::kNameUnderscoreLetter;
inline constexpr auto kAsWritten = ListCharset::kAsWritten;
inline constexpr auto kAsSetting = ListCharset::kAsSetting;
inline constexpr std::optional<FileOrder> kStays = std::nullopt;
inline constexpr auto kByName = FileOrder::kNameThenArea;
inline constexpr auto kByArea = FileOrder::kAreaThenName;
inline constexpr auto kNewest = FileOrder::kNewest;
inline constexpr auto kAreaNewest = FileOrder::kAreaThenNewest;
inline constexpr auto kAreaLine = FileOrder::kAreaThenSequence;
inline constexpr auto kAreaPrivilege = FileOrder::kAreaThenPrivilegeGroup;

// Row i is kind i; the run writes the kinds in this order. Defaults: limit,
// include file, sort option, descriptions, future files, name, extension.
// Then the name form, the character set, and the orders for /A, /D, /G, /K.
// clang-format off
inline constexpr ListKindRow kListKinds[] = {
  {kOrp,  "OrpFileList",  kNamed,     {-1,  nullptr, kSortA, kCut,  kKeep, "KORVENTA", "ORP"},
   kDotExt,           kAsSetting, {kByName, kNewest, kByArea, kStays}},
  // The duplicates are found by name, whatever the sort option.
  {kDup,  "DupFileList",  kNamed,     {-1,  nullptr, kSortA, kWrap, kKeep, "KORVENTA", "DUP"},
   kDotExt,           kAsSetting, {kByName, kByName, kByName, kByName}},
  // The OK list never sorts: it follows the order the previous list left.
  {kOk,   "OKFileList",   kNamed,     {-1,  nullptr, kSortA, kCut,  kKeep, "KORVENTA", "O~"},
   kDotExtLetter,     kAsWritten, {kStays, kStays, kStays, kStays}},
  // The lists of newest files: the re-sort of the newest-first window.
  {kBbs,  "BbsFileList",  kNamed,     {-1,  "KORVENTA.HDR", kSortD, kCut, kSkip, "KORVENTA", "BBS"},
   kDotExt,           kAsWritten, {kByName, kStays, kByName, kStays}},
  {kNew,  "NewFileList",  kNamed,     {-1,  nullptr, kSortD, kCut,  kSkip, "KORVENTA", "N~"},
   kDotExtLetter,     kAsSetting, {kByName, kStays, kByArea, kStays}},
  {kEmi,  "EmiFileList",  kNamed,     {-1,  nullptr, kSortD, kWrap, kSkip, "KORVENTA", "E~"},
   kDotExtLetter,     kAsSetting, {kByName, kStays, kByName, kStays}},
  {kGbl,  "GblFileList",  kNamed,     {-1,  nullptr, kSortA, kWrap, kKeep, "KORVENTA", "G~"},
   kDotExtLetter,     kAsSetting, {kByName, kNewest, kByName, kStays}},
  {kAll,  "AllFileList",  kNamed,     {-1,  nullptr, kSortA, kWrap, kKeep, "KORVENTA", "A~"},
   kDotExtLetter,     kAsSetting, {kByArea, kAreaNewest, kByArea, kAreaLine}},
  {kIpf,  "IpfFileList",  kNamed,     {250, nullptr, kSortA, kWrap, kKeep, "KORVENTA", "I~"},
   kDotExtLetter,     kAsWritten, {kByArea, kAreaNewest, kByArea, kAreaLine}},
  {kIp2,  "Ip2FileList",  kNamed,     {250, nullptr, kSortA, kWrap, kKeep, "KORVENTA", "I~"},
   kDotExtLetter,     kAsWritten, {kByArea, kAreaNewest, kByArea, kAreaLine}},
  {kFil,  "FilFilePath",  kDirectory, {-1,  nullptr, kSortK, kCut,  kKeep, "FILES",    "BBS"},
   kDotExt,           kAsWritten, {kAreaPrivilege, kAreaNewest, kAreaPrivilege, kAreaLine}},
  // The web lists show what the ALL list of the same line shows.
  {kHtml, "HtmlFileList", kNamed,     {-1,  nullptr, kSortA, kWrap, kKeep, "KORVENTA", "html"},
   kUnderscoreLetter, kAsWritten, {kByArea, kAreaNewest, kByArea, kAreaLine}},
  {kJson, "JsonFileList", kNamed,     {-1,  nullptr, kSortA, kWrap, kKeep, "KORVENTA", "json"},
   kUnderscoreLetter, kAsWritten, {kByArea, kAreaNewest, kByArea, kAreaLine}},
};
// clang-format on

}  // namespace list_kinds

using list_kinds::kListKinds;

constexpr bool rowsFollowTheKinds() {
  for (int i = 0; i < kListKindCount; ++i)
    if (kListKinds[i].kind != i) return false;
  return true;
}
static_assert(std::size(kListKinds) == kListKindCount, "one row for every list kind");
static_assert(rowsFollowTheKinds(), "row i of the list-kind table must be kind i");

inline const ListKindRow& listKindRow(ListKind kind) { return kListKinds[kind]; }

// The file order the list's sort option means for its kind; empty where the
// list keeps the order it finds.
inline std::optional<FileOrder> fileOrderFor(const ListSpec& spec) {
  return listKindRow(spec.kind).orders[static_cast<int>(spec.sortOrder)];
}

// Output file name of a list, by its kind's name form.
std::string listFileName(const ListSpec& spec);

}  // namespace kv
