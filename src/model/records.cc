#include "model/records.h"

#include <cstdio>

namespace kv {
namespace {

constexpr const char* kPrivilegeNames[] = {
    "Twit",    "#",     "Disgrace", "Limited",   "Normal", "Worthy", "Privil",
    "Favored", "Extra", "Clerk",    "AsstSysop", "$",      "Sysop",  "Hidden",
};

struct KindDefault {
  ListKind kind;
  int16_t limit;
  const char* include;
  char sortOrder;
  char descMode;
  char skipFuture;
  const char* fileName;
  const char* fileExt;
};

constexpr KindDefault kDefaults[] = {
    {kBbs, -1, "KORVENTA.HDR", 'D', 'T', '-', "KORVENTA", "BBS"},
    {kFil, -1, nullptr, 'K', 'T', ' ', "FILES", "BBS"},
    {kGbl, -1, nullptr, 'A', 'W', ' ', "KORVENTA", "G~"},
    {kNew, -1, nullptr, 'D', 'T', '-', "KORVENTA", "N~"},
    {kAll, -1, nullptr, 'A', 'W', ' ', "KORVENTA", "A~"},
    {kIpf, 250, nullptr, 'A', 'W', ' ', "KORVENTA", "I~"},
    {kDup, -1, nullptr, 'A', 'W', ' ', "KORVENTA", "DUP"},
    {kOrp, -1, nullptr, 'A', 'T', ' ', "KORVENTA", "ORP"},
    {kOk, -1, nullptr, 'A', 'T', ' ', "KORVENTA", "O~"},
    {kIp2, 250, nullptr, 'A', 'W', ' ', "KORVENTA", "I~"},
    {kEmi, -1, nullptr, 'D', 'W', '-', "KORVENTA", "E~"},
    {kHtml, -1, nullptr, 'A', 'W', ' ', "KORVENTA", "html"},
    {kJson, -1, nullptr, 'A', 'W', ' ', "KORVENTA", "json"},
};
static_assert(sizeof(kDefaults) / sizeof(kDefaults[0]) == kListKindCount,
              "every list kind needs a default specification");

}  // namespace

const char* privilegeName(int p) {
  if (p < -2) p = -2;
  if (p > 11) p = 11;
  return kPrivilegeNames[p + 2];
}

char privilegeLetter(int p) { return privilegeName(p)[0]; }

GroupMask groupBit(char c) {
  if (c >= '1' && c <= '8') return GroupMask{1} << (c - '1');
  if (c >= 'A' && c <= 'X') return GroupMask{1} << (c - 'A' + 8);
  return 0;
}

void setArrival(FileEntry& e, PackedDate creationDate, PackedTime creationTime) {
  e.arrivalDate = creationDate;
  e.arrivalTime = creationTime;
  if (e.writeDate > creationDate || (e.writeDate == creationDate && e.writeTime >= creationTime)) {
    e.arrivalDate = e.writeDate;
    e.arrivalTime = e.writeTime;
  }
}

ListSpec defaultListSpec(ListKind kind) {
  const KindDefault& d = kDefaults[kind];
  ListSpec s;
  s.kind = d.kind;
  s.limit = d.limit;
  if (d.include) s.includeFile = d.include;
  s.sortOrder = d.sortOrder;
  s.descMode = d.descMode;
  s.skipFuture = d.skipFuture;
  copyText(s.fileName, d.fileName);
  copyText(s.fileExt, d.fileExt);
  return s;
}

ListSpec& appendListSpec(RunSettings& s, ListKind kind) {
  s.listSpecs[kind].push_back(defaultListSpec(kind));
  return s.listSpecs[kind].back();
}

void deriveListTotals(RunSettings& s) {
  for (const auto& chain : s.listSpecs) {
    for (const ListSpec& spec : chain) {
      if (spec.privilege > s.maxListPrivilege && spec.privilege < kPrivNone)
        s.maxListPrivilege = spec.privilege;
      s.listGroupMask |= spec.groupMask;
      if (spec.sortOrder == 'K') s.keepOrderNeeded = 'K';
    }
  }
}

std::string listFileName(const ListSpec& spec) {
  char buf[32];
  switch (spec.kind) {
    case kBbs:
    case kDup:
    case kOrp:
      std::snprintf(buf, sizeof buf, "%s.%s", spec.fileName, spec.fileExt);
      break;
    case kHtml:
    case kJson:
      std::snprintf(buf, sizeof buf, "%s_%c.%s", spec.fileName, privilegeLetter(spec.privilege),
                    spec.fileExt);
      break;
    default:
      std::snprintf(buf, sizeof buf, "%s.%s%c", spec.fileName, spec.fileExt,
                    privilegeLetter(spec.privilege));
      break;
  }
  return buf;
}

}  // namespace kv
