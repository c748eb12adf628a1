// The small BBS the end-to-end tests of bad input and of stopped runs share,
// laid out below the directory that stands for drive C:
//   C:\MAX\AREA.DAT     areas UTIL and GAMES (privilege Normal)
//   C:\FILES\UTIL\      A.ZIP (1500 bytes), B.ZIP (2500 bytes) and FILES.BBS
//   C:\FILES\GAMES\     G.ZIP (700 bytes) and FILES.BBS
#pragma once

#include <filesystem>
#include <string>

namespace kv::test {

void layOutTwoAreaBbs(const std::filesystem::path& driveC, const std::string& utilBbs,
                      const std::string& gamesBbs);

}  // namespace kv::test
