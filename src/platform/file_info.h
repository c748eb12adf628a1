// File information in OS/2 form, as the host layer gives it.
#pragma once

#include <cstdint>
#include <string>

namespace kv::platform {

// FILESTATUS3-like: the size and the packed local dates and times.
struct FileInfo {
  uint64_t size = 0;
  uint16_t creationDate = 0, creationTime = 0;  // 0/0: no creation date
  uint16_t accessDate = 0, accessTime = 0;
  uint16_t writeDate = 0, writeTime = 0;
};

// One file of a directory search.
struct FoundFile {
  // The name in the code page (see "Names on the host" in Host); a character
  // the code page lacks is '?' here, and `lossy` is set.
  std::string name;
  FileInfo info;
  bool lossy = false;
};

}  // namespace kv::platform
