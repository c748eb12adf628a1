/*
 * Implements the record helpers: privilege names clamped to the -2..11 scale, group-character
 * bits, the arrival stamp of a file entry, and list specifications. A specification starts as its
 * kind's row defaults, deriveListTotals folds all configured ones into run-wide totals, and
 * listFileName builds each output name from its kind's name form.
 */
#include "model/records.h"

#include <cstdio>

#include "model/list_kinds.h"

namespace kv {
namespace {

// Indexed by privilege + 2, so index 0 is privilege -2 and index 13 is privilege 11.
constexpr const char* kPrivilegeNames[] = {
    "Twit",    "#",     "Disgrace", "Limited",   "Normal", "Worthy", "Privil",
    "Favored", "Extra", "Clerk",    "AsstSysop", "$",      "Sysop",  "Hidden",
};

}  // namespace

const char* privilegeName(int p) {
  // Clamping keeps the index in 0..13; for example 15 becomes 11 and reads the last entry.
  if (p < -2) p = -2;
  if (p > 11) p = 11;
  return kPrivilegeNames[p + 2];
}

char privilegeLetter(int p) { return privilegeName(p)[0]; }

GroupMask groupBit(char c) {
  // Digits take bits 0-7 and letters bits 8-31: '3' gives bit 2, 'C' bit 10, 'X' bit 31;
  // lower-case letters fall outside both ranges and give 0.
  if (c >= '1' && c <= '8') return GroupMask{1} << (c - '1');
  if (c >= 'A' && c <= 'X') return GroupMask{1} << (c - 'A' + 8);
  return 0;
}

void setArrival(FileEntry& e, PackedDate creationDate, PackedTime creationTime) {
  e.arrivalDate = creationDate;
  e.arrivalTime = creationTime;
  // Dates compare before times, so a write stamp equal to the creation stamp also wins.
  if (e.writeDate > creationDate || (e.writeDate == creationDate && e.writeTime >= creationTime)) {
    e.arrivalDate = e.writeDate;
    e.arrivalTime = e.writeTime;
  }
}

ListSpec defaultListSpec(ListKind kind) {
  const KindDefaults& d = listKindRow(kind).defaults;
  ListSpec s;
  s.kind = kind;
  s.limit = d.limit;
  if (d.includeFile) s.includeFile = d.includeFile;
  s.sortOrder = d.sortOrder;
  s.descMode = d.descMode;
  s.skipFuture = d.skipFuture;
  copyText(s.fileName, d.fileName);
  copyText(s.fileExt, d.fileExt);
  return s;
}

ListSpec& appendListSpec(RunSettings& s, ListKind kind) {
  s.listSpecs[kind].push_back(defaultListSpec(kind));
  // The reference points into the kind's vector, so another append to the same kind can invalidate
  // it.
  return s.listSpecs[kind].back();
}

void deriveListTotals(RunSettings& s) {
  for (const auto& chain : s.listSpecs) {
    for (const ListSpec& spec : chain) {
      // kPrivNone marks specifications that are never written, so it cannot raise the maximum.
      if (spec.privilege > s.maxListPrivilege && spec.privilege < kPrivNone)
        s.maxListPrivilege = spec.privilege;
      s.listGroupMask |= spec.groupMask;
      if (spec.sortOrder == SortOrder::kKept) s.keepOrderNeeded = true;
    }
  }
}

std::string listFileName(const ListSpec& spec) {
  // Room for an 8-character name, a 4-character extension, a separator and a letter; with FILES,
  // BBS and privilege 2 ('N') the forms give FILES.BBS, FILES.BBSN or FILES_N.BBS.
  char buf[32];
  switch (listKindRow(spec.kind).nameForm) {
    case NameForm::kNameDotExt:
      std::snprintf(buf, sizeof buf, "%s.%s", spec.fileName, spec.fileExt);
      break;
    case NameForm::kNameDotExtLetter:
      std::snprintf(buf, sizeof buf, "%s.%s%c", spec.fileName, spec.fileExt,
                    privilegeLetter(spec.privilege));
      break;
    case NameForm::kNameUnderscoreLetter:
      std::snprintf(buf, sizeof buf, "%s_%c.%s", spec.fileName, privilegeLetter(spec.privilege),
                    spec.fileExt);
      break;
  }
  return buf;
}

}  // namespace kv
