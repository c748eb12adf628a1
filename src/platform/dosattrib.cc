// user.DOSATTRIB: the value Samba (3.5 and later) and the kernel SMB server
// keep per file. Layout: an ASCII hex string of the DOS attributes and its
// NUL, padding to an even offset, a u16 version and an equal u16 level,
// padding to a multiple of four, then a version-specific body. Integers are
// little-endian; 8-byte fields are aligned to four. There is no length field:
// bytes after the body are ignored.
#include "platform/dosattrib.h"

#include <cstdlib>
#include <limits>

namespace kv::platform {

namespace {

constexpr int64_t kNtEpochOffset = 11644473600;  // 1601-01-01 .. 1970-01-01, seconds
constexpr uint64_t kNtTicksPerSecond = 10000000;
constexpr uint64_t kNtMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
constexpr size_t kMaxValueSize = 256;  // what smbd reads; longer values fail

constexpr uint32_t kFlagAttrib = 0x01;
constexpr uint32_t kFlagCreateTime = 0x10;
constexpr uint32_t kDefaultFileAttrib = 0x20;  // ARCHIVE
constexpr uint16_t kWriteVersion = 4;

size_t roundUp(size_t n, size_t to) { return (n + to - 1) / to * to; }

uint64_t getLe(const std::string& b, size_t off, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[off + i]);
  return v;
}

void putLe(std::string& b, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The fields of a decoded value that a writer keeps or a reader uses.
struct Decoded {
  enum class Kind { HexOnly, Binary, Unreadable } kind = Kind::Unreadable;
  int version = 0;
  uint32_t attrib = 0;
  uint32_t validFlags = 0;  // versions 3 to 5
  uint64_t itime = 0;       // version 4
  uint64_t createTime = 0;
  bool createTimeValid = false;
};

// Body length after the start offset S, per version; version 2 is followed by
// a NUL-terminated name checked separately.
size_t bodySize(int version) {
  switch (version) {
    case 1:
      return 40;
    case 2:
      return 52;
    case 3:
      return 44;
    case 4:
      return 24;
    case 5:
      return 16;
    default:
      return 0;
  }
}

Decoded decode(const std::string& blob) {
  Decoded d;
  if (blob.size() > kMaxValueSize) return d;
  const size_t nul = blob.find('\0');
  if (nul == std::string::npos || nul + 1 == blob.size()) {
    // Attributes only, as written before binary values existed.
    const std::string text = blob.substr(0, nul);
    d.kind = Decoded::Kind::HexOnly;
    d.attrib = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
    return d;
  }
  const size_t off = roundUp(nul + 1, 2);
  if (off + 4 > blob.size()) return d;
  const auto version = static_cast<int>(getLe(blob, off, 2));
  const auto level = static_cast<int>(getLe(blob, off + 2, 2));
  if (version != level || version < 1 || version > 5) return d;
  const size_t s = roundUp(off + 4, 4);
  if (s + bodySize(version) > blob.size()) return d;
  if (version == 2 && blob.find('\0', s + bodySize(version)) == std::string::npos) return d;

  d.kind = Decoded::Kind::Binary;
  d.version = version;
  switch (version) {
    case 1:
      d.attrib = static_cast<uint32_t>(getLe(blob, s, 4));
      d.createTime = getLe(blob, s + 24, 8);
      d.createTimeValid = true;
      break;
    case 2:  // its creation time is never used
      d.attrib = static_cast<uint32_t>(getLe(blob, s + 4, 4));
      break;
    case 3:
      d.validFlags = static_cast<uint32_t>(getLe(blob, s, 4));
      d.attrib = static_cast<uint32_t>(getLe(blob, s + 4, 4));
      d.createTime = getLe(blob, s + 28, 8);
      d.createTimeValid = (d.validFlags & kFlagCreateTime) != 0;
      break;
    case 4:
      d.validFlags = static_cast<uint32_t>(getLe(blob, s, 4));
      d.attrib = static_cast<uint32_t>(getLe(blob, s + 4, 4));
      d.itime = getLe(blob, s + 8, 8);
      d.createTime = getLe(blob, s + 16, 8);
      d.createTimeValid = (d.validFlags & kFlagCreateTime) != 0;
      break;
    case 5:
      d.validFlags = static_cast<uint32_t>(getLe(blob, s, 4));
      d.attrib = static_cast<uint32_t>(getLe(blob, s + 4, 4));
      d.createTime = getLe(blob, s + 8, 8);
      d.createTimeValid = (d.validFlags & kFlagCreateTime) != 0;
      break;
  }
  // 0 is "not set"; the two highest values mean "no time".
  if (d.createTime == 0 || d.createTime >= 0xFFFFFFFFFFFFFFFEull) d.createTimeValid = false;
  return d;
}

}  // namespace

int64_t ntTimeToUnix(uint64_t nt) {
  if (nt > kNtMax) nt = kNtMax;
  return static_cast<int64_t>(nt / kNtTicksPerSecond) - kNtEpochOffset;
}

uint64_t unixToNtTime(int64_t seconds) {
  const int64_t maxSeconds = static_cast<int64_t>(kNtMax / kNtTicksPerSecond) - kNtEpochOffset;
  if (seconds <= -kNtEpochOffset) return 1;
  if (seconds > maxSeconds) return kNtMax;
  return static_cast<uint64_t>(seconds + kNtEpochOffset) * kNtTicksPerSecond;
}

std::optional<int64_t> dosAttribCreationTime(const std::string& blob) {
  const Decoded d = decode(blob);
  if (d.kind != Decoded::Kind::Binary || !d.createTimeValid) return std::nullopt;
  return ntTimeToUnix(d.createTime);
}

bool dosAttribReadable(const std::string& blob) {
  return blob.empty() || decode(blob).kind != Decoded::Kind::Unreadable;
}

std::string dosAttribWithCreationTime(const std::string& existing, int64_t creationUnix) {
  const Decoded d = existing.empty() ? Decoded{} : decode(existing);
  uint32_t attrib = kDefaultFileAttrib;
  uint32_t flags = 0;
  uint64_t itime = 0;
  if (d.kind != Decoded::Kind::Unreadable) attrib = d.attrib;
  if (d.kind == Decoded::Kind::Binary && d.version == 4) {
    // Only version 4 has the same fields; keep them, the itime bit included.
    flags = d.validFlags;
    itime = d.itime;
  }
  flags |= kFlagAttrib | kFlagCreateTime;

  std::string out;
  out.reserve(32);
  putLe(out, 0, 2);  // empty hex string and its pad
  putLe(out, kWriteVersion, 2);
  putLe(out, kWriteVersion, 2);
  putLe(out, 0, 2);
  putLe(out, flags, 4);
  putLe(out, attrib, 4);
  putLe(out, itime, 8);
  putLe(out, unixToNtTime(creationUnix), 8);
  return out;
}

}  // namespace kv::platform
