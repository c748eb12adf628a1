/*
 * Writes AREA.DAT records as zero-filled byte strings, with text and little-endian numbers at
 * fixed offsets. The builder appends one record per area, at its own record length, or raw bytes,
 * to a single growing buffer.
 */
#include "support/area_dat_builder.h"

#include <algorithm>

namespace kv::test {
namespace {

constexpr size_t kLastFieldEnd = 1116;  // group mask at 1112, four bytes

// At most field - 1 bytes are copied, so the zero fill leaves a terminator in each field; a
// 50-character name in the 40-byte field keeps 39.
void putText(std::string& rec, size_t at, size_t field, const std::string& text) {
  size_t n = std::min(text.size(), field - 1);
  rec.replace(at, n, text, 0, n);
}

// Least significant byte first: 0x1234 over two bytes gives 34 12.
void putLe(std::string& rec, size_t at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) rec[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

}  // namespace

std::string areaDatRecord(const AreaDatArea& area, uint16_t recordLength) {
  // The buffer is at least kLastFieldEnd long, so every field write stays in range even for a
  // short record; the resize below then trims it.
  std::string rec(std::max<size_t>(recordLength, kLastFieldEnd), '\0');
  rec.replace(0, 4, "ADAT");
  putLe(rec, 4, recordLength, 2);
  putText(rec, 8, 40, area.name);
  putText(rec, 398, 80, area.downloadPath);
  putText(rec, 638, 80, area.filesBbsPath);
  putText(rec, 718, 80, area.description);
  // The cast keeps the two's-complement bits: privilege -2 becomes 0xFFFE and is written as FE FF.
  putLe(rec, 798, static_cast<uint16_t>(area.privilege), 2);
  putLe(rec, 1112, area.groupMask, 4);
  rec.resize(recordLength);  // a short record loses the fields past its end
  return rec;
}

AreaDatBuilder& AreaDatBuilder::addArea(const std::string& name, const std::string& downloadPath,
                                        int16_t privilege, uint32_t groupMask,
                                        const std::string& filesBbsPath,
                                        const std::string& description) {
  return addArea(AreaDatArea{name, downloadPath, privilege, groupMask, filesBbsPath, description});
}

AreaDatBuilder& AreaDatBuilder::addArea(const AreaDatArea& area) {
  bytes_ += areaDatRecord(area, recordLength_);
  return *this;
}

AreaDatBuilder& AreaDatBuilder::addRaw(const std::string& bytes) {
  bytes_ += bytes;
  return *this;
}

}  // namespace kv::test
