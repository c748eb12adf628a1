// AreaDatBuilder: writes an AREA.DAT in the record layout of the BBS's area
// file (Maximus 2.00 and later), for tests and sample trees:
//
//   kv::test::AreaDatBuilder dat;
//   dat.addArea("UTIL", "C:\\FILES\\UTIL", 2 /*Normal*/)
//      .addArea("SYSOP", "C:\\FILES\\SYSOP\\", 10, 0, "", "Sysop files");
//   f.fs.addFile("/c/MAX/AREA.DAT", dat.bytes());
//
// Every record carries the signature "ADAT" and the record length; unused
// bytes are zero. Text fields longer than their field are cut (the name at
// 39 bytes, the paths and the description at 79) so that each keeps a zero.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv::test {

struct AreaDatArea {
  std::string name;
  std::string downloadPath;
  int16_t privilege = 0;
  uint32_t groupMask = 0;
  std::string filesBbsPath;
  std::string description;
};

class AreaDatBuilder {
 public:
  // The record length the builder uses unless told otherwise.
  static constexpr uint16_t kDefaultRecordLength = 1120;

  explicit AreaDatBuilder(uint16_t recordLength = kDefaultRecordLength)
      : recordLength_(recordLength) {}

  AreaDatBuilder& addArea(const std::string& name, const std::string& downloadPath,
                          int16_t privilege = 0, uint32_t groupMask = 0,
                          const std::string& filesBbsPath = "",
                          const std::string& description = "");
  AreaDatBuilder& addArea(const AreaDatArea& area);
  // Appends raw bytes (a damaged or partial record).
  AreaDatBuilder& addRaw(const std::string& bytes);

  // The file's bytes.
  const std::string& bytes() const { return bytes_; }
  uint16_t recordLength() const { return recordLength_; }

 private:
  uint16_t recordLength_;
  std::string bytes_;
};

// One record of exactly `recordLength` bytes; with a length below 1116 the
// fields past the end are left out.
std::string areaDatRecord(const AreaDatArea& area,
                          uint16_t recordLength = AreaDatBuilder::kDefaultRecordLength);

}  // namespace kv::test
