// AREA.DAT: the reader over a fake file system, with the input as the area
// file and its first bytes choosing the selection settings.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "areas/areas.h"
#include "model/records.h"
#include "model/run_context.h"
#include "platform/console.h"
#include "platform/host.h"
#include "support/fake_fs.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Byte 0: word size and list privilege; byte 1: group mask and the name
  // prefixes. The rest is the file.
  uint8_t mode = size > 0 ? data[0] : 0;
  // Inputs shorter than two bytes leave the missing setting bytes zero, and skip counts only the
  // bytes actually taken as settings, so the file gets whatever is left, possibly nothing.
  uint8_t groups = size > 1 ? data[1] : 0;
  const size_t skip = size < 2 ? size : 2;

  kv::test::FakeFs fs;
  fs.addDir("/c");
  fs.addFile("/c/AREA.DAT", std::string(reinterpret_cast<const char*>(data) + skip, size - skip));
  kv::platform::FixedClock clock(kv::test::FakeFs::kDefaultTime);
  // The environment pairs drive C with /c, so the area file name set below points at the file
  // added above.
  kv::platform::Environment env{{{"OS2_DRIVE_C", "/c"}}};
  kv::platform::StringConsole out, err;
  kv::platform::Host host(fs, clock, env, err);
  kv::RunContext ctx(host, out, err);
  kv::RunSettings& s = ctx.settings;
  std::strcpy(s.areaFileName, "C:\\AREA.DAT");
  s.wordBits = (mode & 0x80) ? 16 : 64;
  // For example, mode 0x05 gives privilege 3 and mode 0x00 gives -2.
  s.maxListPrivilege = static_cast<kv::Privilege>((mode & 0x0f) - 2);  // -2 .. 13
  s.progressLevel = (mode & 0x40)   ? kv::ProgressLevel::kVerbose
                    : (mode & 0x20) ? kv::ProgressLevel::kQuiet
                                    : kv::ProgressLevel::kNormal;
  // Without bit 7 the mask is at most 0x7f, so areas with any group bit from bit 7 up are skipped.
  s.listGroupMask = (groups & 0x80) ? kv::kAllGroups : groups;
  if (groups & 0x01) s.areaIncludes = {"A", "1", "x"};
  // The empty exclude prefix matches every name, so with bit 1 set no area is selected.
  if (groups & 0x02) s.areaExcludes = {"AB", ""};

  uint16_t n = 0;
  // An unreadable file or an allocation failure ends the input without any checks.
  try {
    n = kv::areas::readAreas(ctx);
  } catch (const kv::AreaFileUnreadable&) {
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
  check(n == ctx.areas.size() || (n == 0 && ctx.areas.empty()));
  check(n == 0 || n == s.areaCount);
  for (const kv::AreaEntry& a : ctx.areas) {
    const size_t len = std::strlen(a.name);
    check(len <= kv::areas::kMaxAreaName && len <= ctx.areaNameWidth);
    // Sort names are padded to the widest kept name, so every one has exactly that length.
    check(std::strlen(a.sortName) == ctx.areaNameWidth);
    check(a.downloadPath[0] != '\0' && a.downloadPath[0] != ' ');
    check(std::strlen(a.downloadPath) < sizeof a.downloadPath);
    check(a.downloadPath[std::strlen(a.downloadPath) - 1] == '\\');
    check(a.privilege <= s.maxListPrivilege);
    check((a.groupMask & ~s.listGroupMask) == 0);
  }
  return 0;
}
