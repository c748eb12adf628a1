// Records shared by every part of KORVENTA: the privilege scale, the area
// table entry, the file entry of the collection, the list specification and
// the process-wide settings.
//
// All fixed-size texts are zero-terminated character arrays; copies into them
// go through copyText(), which takes at most size-1 characters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/file_name.h"
#include "platform/country.h"
#include "platform/replace.h"

namespace kv {

// ---------------------------------------------------------------- constants

inline constexpr const char* kProgramName = "KORVENTA";
inline constexpr char kVersionMajor = '5';
inline constexpr char kVersionMinor = '9';
inline constexpr char kVersionRevision = 'q';
inline constexpr const char* kAuthorName = "Korventa Team";
inline constexpr const char* kAuthorTown = "native Linux edition";
inline constexpr const char* kAuthorPhone = "  Support: see the manual";
inline constexpr const char* kAuthorNetAddress = "korventa@example.org ";
inline constexpr const char* kProductDescription = "file lists and FILES.BBS keeper";
inline constexpr const char* kRightsLabel = "  Copyright   ";  // 14 columns
inline constexpr const char* kTermsLabel = "   Shareable   ";  // 15 columns
inline constexpr const char* kBbsName = "MAXIMUS CBCS";

// ---------------------------------------------------------------- privileges

using Privilege = int16_t;
inline constexpr Privilege kPrivTwit = -2;
inline constexpr Privilege kPrivNormal = 2;
inline constexpr Privilege kPrivSysop = 10;
inline constexpr Privilege kPrivHidden = 11;
inline constexpr Privilege kPrivNone = 12;  // list specification: never written

// Name of privilege p; values outside -2..11 take the nearest end.
const char* privilegeName(int p);
// First character of privilegeName(p).
char privilegeLetter(int p);

// ---------------------------------------------------------------- packed dates

using PackedDate = uint16_t;  // day bits 0-4, month 5-8, years since 1980 9-15
using PackedTime = uint16_t;  // 2-second units 0-4, minutes 5-10, hours 11-15

inline constexpr unsigned dateDay(PackedDate d) { return d & 0x1f; }
inline constexpr unsigned dateMonth(PackedDate d) { return (d >> 5) & 0x0f; }
inline constexpr unsigned dateYears(PackedDate d) { return d >> 9; }
inline constexpr PackedDate packDate(unsigned year, unsigned month, unsigned day) {
  return static_cast<PackedDate>(((year - 1980) << 9) | (month << 5) | day);
}
inline constexpr unsigned timeHours(PackedTime t) { return t >> 11; }
inline constexpr unsigned timeMinutes(PackedTime t) { return (t >> 5) & 0x3f; }
inline constexpr unsigned timeTwoSeconds(PackedTime t) { return t & 0x1f; }
inline constexpr PackedTime packTime(unsigned h, unsigned m, unsigned s) {
  return static_cast<PackedTime>((h << 11) | (m << 5) | (s / 2));
}

// ---------------------------------------------------------------- area groups

using GroupMask = uint32_t;  // '1'..'8' bits 0-7, 'A'..'X' bits 8-31
inline constexpr GroupMask kAllGroups = 0xffffffffu;
// Bit for group character c (upper case), or 0 when c names no group.
GroupMask groupBit(char c);

// ---------------------------------------------------------------- fixed texts

template <size_t N>
void copyText(char (&dst)[N], const char* src, size_t max = N - 1) {
  size_t n = 0;
  if (max > N - 1) max = N - 1;
  if (src)
    while (n < max && src[n]) {
      dst[n] = src[n];
      ++n;
    }
  // The rest is zeros too, so equal texts are equal arrays (ListSpec ==).
  while (n < N) dst[n++] = '\0';
}
template <size_t N>
void copyText(char (&dst)[N], const std::string& src, size_t max = N - 1) {
  copyText(dst, src.c_str(), max);
}

// ---------------------------------------------------------------- records

struct FileEntry;

struct AreaEntry {
  FileEntry* newest = nullptr;
  uint64_t totalBytes = 0;  // 64-bit: today's areas exceed 4 GiB
  uint32_t fileCount = 0;
  Privilege privilege = 0;
  uint16_t recordIndex = 0;
  GroupMask groupMask = 0;
  char name[10] = {};
  char sortName[10] = {};
  // 79 characters from AREA.DAT plus the backslash that is always added.
  char downloadPath[81] = {};
  char filesBbsPath[80] = {};
  char description[80] = {};
  // Scratch for the entry sort: the area's rank in the area order.
  int32_t sortRank = 0;
  // The area's description file exists but could not be read: it may hold
  // the only copy of the descriptions, so it is never replaced.
  bool descriptionUnreadable = false;
  // Which file the description file was when it was read (exists false: it
  // was missing); it is replaced only while it is still that file. Empty
  // when it was not read.
  std::optional<platform::FileState> descriptionRead;
};

inline constexpr uint8_t kFlagB = 0x01;
inline constexpr uint8_t kFlagT = 0x02;
inline constexpr uint8_t kFlagText = 0x04;
// The description was read from a member of the file's archive (the
// DescFromArchive keyword); the file is not in its description file yet.
inline constexpr uint8_t kFlagArchiveDesc = 0x08;

struct FileEntry {
  FileEntry* next = nullptr;
  AreaEntry* area = nullptr;
  const char* description = nullptr;
  const char* directory = nullptr;
  uint64_t size = 0;
  PackedDate writeDate = 0;
  PackedTime writeTime = 0;
  PackedDate arrivalDate = 0;
  PackedTime arrivalTime = 0;
  int16_t sequence = -1;
  Privilege privilege = kPrivHidden;
  uint8_t flags = 0;
  // The file's whole name in upper case (model/file_name.h); empty for a
  // text entry.
  EntryName name;

  bool isText() const { return (flags & kFlagText) != 0; }
  bool isOrphan() const { return privilege > 10; }
  bool isOffline() const { return dateDay(writeDate) == 0; }
};

// Sets arrivalDate/arrivalTime from creation and last-write values: the
// creation pair unless the last-write pair is equal or later.
void setArrival(FileEntry& e, PackedDate creationDate, PackedTime creationTime);

// ---------------------------------------------------------------- lists

// The list kinds, numbered in the order the run writes them. Everything that
// differs from kind to kind is in the row of the kind in kListKinds
// (model/list_kinds.h) and in its writer's row of the list phase.
enum ListKind : int16_t {
  kOrp,
  kDup,
  kOk,
  kBbs,
  kNew,
  kEmi,
  kGbl,
  kAll,
  kIpf,
  kIp2,
  // The description-file rewrite: after every list that reads the
  // descriptions the old files hold.
  kFil,
  // Lists for the web and for scripts; they name their files
  // "<name>_<privilege letter>.<ext>" (listFileName). They come last, so
  // whatever they do to the shared array leaves every list above exactly as
  // it was without them.
  kHtml,
  kJson,
  kListKindCount,
};

// The options of a list. The configuration reader turns the letters of the
// configuration syntax into these (config/config.h); nothing else reads a
// letter.

// /A, /D, /G, /K: what order each means is the list kind's (kListKinds).
enum class SortOrder : uint8_t {
  kAlphabetic,  // /A: by name
  kDate,        // /D: newest first
  kGrouped,     // /G: grouped by area
  kKept,        // /K: the order of the description files
};
inline constexpr int kSortOrderCount = 4;

// What the number of a list line counts: the newest files, or the days,
// weeks or months of a date window.
enum class LimitUnit : uint8_t { kFiles, kDays, kWeeks, kMonths };

// /T one description line, cut; /W descriptions wrapped.
enum class DescMode : uint8_t { kCut, kWrapped };

// /L: the long form of the OK and FIL lists.
enum class ListForm : uint8_t { kShort, kLong };

// /X leaves the maximum privilege out of a list's heading.
enum class PrivilegeInfo : uint8_t { kShown, kLeftOut };

// Whether date windows leave out files dated in the future: the BBS, NEW
// and EMI lists do by default, and /- turns it off.
enum class SkipFuture : uint8_t { kNo, kYes, kTurnedOff };

struct ListSpec {
  GroupMask groupMask = 0;
  ListKind kind = kBbs;
  Privilege privilege = kPrivNone;
  int16_t titleFont = 3;
  int16_t limit = -1;
  int16_t wrapIndent = 0;
  std::optional<std::string> includeFile;
  ListForm longForm = ListForm::kShort;
  SortOrder sortOrder = SortOrder::kAlphabetic;
  DescMode descMode = DescMode::kCut;
  PrivilegeInfo noPrivilegeInfo = PrivilegeInfo::kShown;
  LimitUnit limitUnit = LimitUnit::kFiles;
  SkipFuture skipFuture = SkipFuture::kNo;
  char fileName[9] = {};
  char fileExt[5] = {};

  bool operator==(const ListSpec&) const = default;
};

// The default list settings of each kind (its row in kListKinds).
ListSpec defaultListSpec(ListKind kind);

// The character set of the ALL, NEW, EMI, GBL, DUP and ORP lists (keyword
// TextListCharset); every other output keeps the code page.
enum class TextCharset : uint8_t { kCodePage, kUtf8 };

// The progress level the command line sets (/Q, /V; /H asks for help).
enum class ProgressLevel : uint8_t { kNormal, kQuiet, kVerbose, kHelp };

// The area order (AreaOrder): by area name (A), by the position in the
// AreaINclude list (I), as in the area file (K), else by the padded name.
enum class AreaOrder : uint8_t { kSortName, kName, kIncludeList, kAreaFile };

// AVAstrip: whether the text entries of the ALL and IPF lists lose their
// AVATAR display codes.
enum class AvatarStrip : uint8_t { kStrip, kKeep };

struct NonDupPair {
  char first[4] = {};
  char second[4] = {};
};

struct RunSettings {
  ProgressLevel progressLevel = ProgressLevel::kNormal;
  bool dryRun = false;  // --dry-run: every phase, but nothing written
  char configFileName[128] = "KORVENTA.CFG";
  char title[21] = {};
  char areaFileName[81] = "AREA.DAT";
  char notFoundDesc[46] = "--- no description available ---";
  char offlineDesc[16] = " -- OFFLINE -- ";
  char orphanDesc[46] = "************ ORPHAN ************";
  std::vector<std::string> preTitleLines;
  std::vector<std::string> subTitleLines;
  std::vector<std::string> bottomLines;
  std::vector<std::string> areaIncludes;
  std::vector<std::string> areaExcludes;
  std::vector<std::string> fileExcludes;
  std::vector<NonDupPair> nonDupExtPairs;
  AreaOrder areaOrder = AreaOrder::kSortName;
  AvatarStrip avatarStrip = AvatarStrip::kStrip;
  char filesBbsDir[81] = {};
  // DescFromArchive: the members whose text describes an orphan archive, in
  // order of preference; empty when the keyword is not given.
  std::vector<std::string> archiveDescMembers;
  TextCharset textListCharset = TextCharset::kCodePage;
  // Per kind: the configured specifications in configuration order. The
  // default record of a kind is defaultListSpec(kind).
  std::array<std::vector<ListSpec>, kListKindCount> listSpecs;
  Privilege maxListPrivilege = kPrivTwit;
  GroupMask listGroupMask = 0;
  // Some list keeps the order of the description files (/K).
  bool keepOrderNeeded = false;
  platform::CountryInfo countryInfo;
  char runTimeText[17] = {};
  uint16_t areaCount = 0;
  uint32_t entryCount = 0;
  int wordBits = 64;  // pointer width shown in the created-with block

  bool quiet() const { return progressLevel == ProgressLevel::kQuiet; }
  bool verbose() const { return progressLevel == ProgressLevel::kVerbose; }
};

// Appends a copy of the kind's default record to the kind's chain.
ListSpec& appendListSpec(RunSettings& s, ListKind kind);

// Raises maxListPrivilege, ors listGroupMask and sets keepOrderNeeded from
// every configured specification.
void deriveListTotals(RunSettings& s);

}  // namespace kv
