/*
 * Lays out the shared two-area BBS below driveC. It writes AREA.DAT through AreaDatBuilder, then
 * archives filled with one repeated letter, and then each area's FILES.BBS with the caller's text.
 */
#include "support/two_area_bbs.h"

#include "model/records.h"
#include "support/area_dat_builder.h"
#include "support/temp_tree.h"

namespace kv::test {

void layOutTwoAreaBbs(const std::filesystem::path& driveC, const std::string& utilBbs,
                      const std::string& gamesBbs) {
  spit(driveC / "MAX/AREA.DAT",
       AreaDatBuilder()
           .addArea("UTIL", "C:\\FILES\\UTIL", kPrivNormal, 0, "", "Utilities")
           .addArea("GAMES", "C:\\FILES\\GAMES", kPrivNormal, 0, "", "Games")
           .bytes());
  // Only the byte count matters here: A.ZIP is 1500 bytes of 'a'.
  spit(driveC / "FILES/UTIL/A.ZIP", std::string(1500, 'a'));
  spit(driveC / "FILES/UTIL/B.ZIP", std::string(2500, 'b'));
  spit(driveC / "FILES/UTIL/FILES.BBS", utilBbs);
  spit(driveC / "FILES/GAMES/G.ZIP", std::string(700, 'g'));
  spit(driveC / "FILES/GAMES/FILES.BBS", gamesBbs);
}

}  // namespace kv::test
