/*
 * Reads the area file whole, checks the first record for the signature and a non-zero record
 * length, and decodes one fixed-length record at each multiple of that length. A record becomes an
 * AreaEntry with a backslash-terminated path when its download path is set, its privilege and
 * group bits are within the list limits, and its name passes the prefix filters and is no longer
 * than kMaxAreaName. After the scan each entry gets a sort name padded to the widest kept name.
 * The table, that width and the count go to the run context only when at least one area was kept.
 */
#include "areas/areas.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/ascii.h"

namespace kv::areas {

using platform::upper;

namespace {

using Record = std::array<unsigned char, kRecordReadSize>;

// The first kRecordReadSize bytes from `offset`; bytes beyond the end of the
// file are zeros.
Record readRecord(const std::string& data, uint64_t offset) {
  // Zero-filled, so a record cut off by the end of the file reads as zeros and its text fields end
  // there.
  Record r{};
  if (offset < data.size()) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(kRecordReadSize, data.size() - offset));
    std::memcpy(r.data(), data.data() + offset, n);
  }
  return r;
}

uint16_t u16At(const Record& r, size_t at) {
  // Little-endian: the bytes 34 12 give 0x1234.
  return static_cast<uint16_t>(r[at] | (r[at + 1] << 8));
}

uint32_t u32At(const Record& r, size_t at) {
  return static_cast<uint32_t>(r[at]) | (static_cast<uint32_t>(r[at + 1]) << 8) |
         (static_cast<uint32_t>(r[at + 2]) << 16) | (static_cast<uint32_t>(r[at + 3]) << 24);
}

// A text field up to its zero byte, at most `max` characters.
std::string textAt(const Record& r, size_t at, size_t max) {
  const char* p = reinterpret_cast<const char*>(r.data() + at);
  size_t n = 0;
  while (n < max && p[n]) ++n;
  return std::string(p, n);
}

bool beginsWith(const char* name, const std::string& prefix) {
  for (size_t i = 0; i < prefix.size(); ++i) {
    // Compares without regard to case; an empty prefix matches every name, and a name shorter than
    // the prefix fails at its zero byte.
    if (name[i] == '\0' || upper(name[i]) != upper(prefix[i])) return false;
  }
  return true;
}

bool excluded(const RunSettings& s, const char* name) {
  for (const std::string& prefix : s.areaExcludes)
    if (beginsWith(name, prefix)) return true;
  return false;
}

// The fields of one record that selection and the area table use.
struct AreaRecord {
  std::string name;
  std::string downloadPath;
  std::string filesBbsPath;
  std::string description;
  Privilege privilege;
  GroupMask groupMask;
};

AreaRecord decode(const Record& r) {
  AreaRecord a;
  a.name = textAt(r, kNameOffset, kNameFieldSize);
  a.downloadPath = textAt(r, kDownloadPathOffset, kTextFieldSize - 1);
  a.filesBbsPath = textAt(r, kFilesBbsPathOffset, kTextFieldSize - 1);
  a.description = textAt(r, kDescriptionOffset, kTextFieldSize - 1);
  a.privilege = static_cast<Privilege>(u16At(r, kPrivilegeOffset));
  a.groupMask = u32At(r, kGroupMaskOffset);
  return a;
}

bool selected(const RunSettings& s, const AreaRecord& a) {
  if (a.downloadPath.empty() || a.downloadPath[0] == ' ') return false;
  if (a.privilege > s.maxListPrivilege) return false;
  // Every group bit of the area must be in the list mask: an area with 0x05 against the mask 0x04
  // leaves 0x01 and is rejected.
  if ((a.groupMask & ~s.listGroupMask) != 0) return false;
  return areaNameSelected(s, a.name.c_str());
}

AreaEntry makeEntry(const AreaRecord& a, uint16_t recordIndex) {
  AreaEntry e;
  e.privilege = a.privilege;
  e.groupMask = a.groupMask;
  e.recordIndex = recordIndex;
  copyText(e.name, a.name);
  std::string path = a.downloadPath;
  // C:\FILES becomes C:\FILES\, while an empty path stays empty.
  if (!path.empty() && path.back() != '\\') path += '\\';
  copyText(e.downloadPath, path);
  copyText(e.filesBbsPath, a.filesBbsPath);
  copyText(e.description, a.description);
  return e;
}

void reportUnsupported(RunContext& ctx) {
  ctx.err.printf("Sorry, %s-file has unsupported AREA.DAT format!\n", ctx.settings.areaFileName);
  ctx.err.printf("%s %c.%c%c works only for %s version 2.00 and up!\n", kProgramName, kVersionMajor,
                 kVersionMinor, kVersionRevision, kBbsName);
}

void flushConsoles(RunContext& ctx) {
  ctx.out.flush();
  ctx.err.flush();
}

}  // namespace

bool areaNameSelected(const RunSettings& s, const char* name) {
  // Without include prefixes, every name that is not excluded passes; with them, a name needs one
  // matching include and must still match no exclude.
  if (s.areaIncludes.empty()) return !excluded(s, name);
  for (const std::string& prefix : s.areaIncludes)
    if (beginsWith(name, prefix)) return !excluded(s, name);
  return false;
}

std::string sortNameOf(const char* name, size_t width) {
  size_t len = std::strlen(name);
  if (len > width) len = width;
  std::string field(width, ' ');
  // Names starting with a digit are right-aligned: "7" at width 3 gives "  7".
  if (name[0] >= '0' && name[0] <= '9') {
    field.replace(width - len, len, name, len);
    return field;
  }
  field.replace(0, len, name, len);
  if (width == 0) return field;
  size_t last = width - 1;
  size_t pos = last;
  while (pos > 0 && field[pos] == ' ') --pos;
  if (pos == last) return field;  // no padding: nothing to move
  size_t to = last;
  // Moves the trailing digits to the right end so numbered names line up: "AB12" at width 5
  // becomes "AB 12" and "AB2" becomes "AB  2". Position 0 is never moved.
  while (pos > 0 && field[pos] >= '0' && field[pos] <= '9') {
    field[to--] = field[pos];
    field[pos--] = ' ';
  }
  return field;
}

uint16_t readAreas(RunContext& ctx) {
  RunSettings& s = ctx.settings;
  const char* fileName = s.areaFileName;
  std::vector<AreaEntry> table;
  std::string data;
  const int rc = ctx.host.readFile(fileName, data);
  if (rc != 0) throw AreaFileUnreadable{fileName, rc};
  if (!s.quiet()) ctx.out.printf("Collecting filearea information from %s\n", fileName);

  Record first = readRecord(data, 0);
  uint16_t recordLength = u16At(first, kRecordLengthOffset);
  // A zero record length is refused here because the record count below divides by it.
  if (std::memcmp(first.data(), kSignature, sizeof kSignature) != 0 || recordLength == 0) {
    reportUnsupported(ctx);
    flushConsoles(ctx);
    return 0;
  }
  // A trailing partial record is not counted.
  uint64_t records = data.size() / recordLength;
  uint32_t count =
      s.wordBits == 16 ? static_cast<uint32_t>(records) : static_cast<uint16_t>(records);

  for (uint32_t i = 0; i < count; ++i) {
    // Record 0, which holds the signature, is decoded like any other record and is kept only if
    // selection accepts it.
    AreaRecord a = decode(readRecord(data, uint64_t{i} * recordLength));
    if (!selected(s, a)) continue;
    if (a.name.size() > kMaxAreaName) {
      ctx.err.printf("\tArea name too long, area skipped: %s\n", a.name.c_str());
      continue;
    }
    if (table.size() == UINT16_MAX) break;  // the area count is 16 bits
    table.push_back(makeEntry(a, static_cast<uint16_t>(i)));
  }

  // With nothing kept, ctx.areas and the area count keep their earlier values.
  if (table.empty()) {
    flushConsoles(ctx);
    return 0;
  }
  size_t width = 0;
  // The width is the longest kept name, which is at most kMaxAreaName, so every sort name has
  // exactly that length.
  for (const AreaEntry& e : table) width = std::max(width, std::strlen(e.name));
  for (AreaEntry& e : table) copyText(e.sortName, sortNameOf(e.name, width));

  ctx.areas = std::move(table);
  ctx.areaNameWidth = static_cast<uint16_t>(width);
  s.areaCount = static_cast<uint16_t>(ctx.areas.size());
  flushConsoles(ctx);
  return s.areaCount;
}

}  // namespace kv::areas
