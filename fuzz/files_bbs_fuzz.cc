// FILES.BBS: the collection phase over a fake BBS of four areas whose
// description files come from the input. Two areas share a download
// directory, one directory is empty, and a file named with a path exists
// outside the areas. The first byte chooses the settings; the rest is split
// at the bytes FF FE into the four description files.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "collect/collect.h"
#include "model/records.h"
#include "model/run_context.h"
#include "platform/console.h"
#include "platform/host.h"
#include "support/fake_fs.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Builds an area entry directly rather than through the area file; its sort name is its plain name
// and its record index is its position in the table.
void addArea(kv::RunContext& ctx, const char* name, const char* path, kv::Privilege privilege,
             const char* filesBbs = "") {
  kv::AreaEntry a;
  kv::copyText(a.name, name);
  kv::copyText(a.sortName, name);
  kv::copyText(a.downloadPath, path);
  kv::copyText(a.filesBbsPath, filesBbs);
  a.privilege = privilege;
  a.recordIndex = static_cast<uint16_t>(ctx.areas.size());
  ctx.areas.push_back(a);
}

// Splits at the first parts-1 FF FE pairs, leaves any later pairs inside the last piece and pads
// with empty pieces; for example, a FF FE b split into four gives a, b and two empty pieces.
std::vector<std::string> split(const std::string& s, size_t parts) {
  std::vector<std::string> out;
  size_t from = 0;
  while (out.size() + 1 < parts) {
    const size_t at = s.find("\xff\xfe", from);
    if (at == std::string::npos) break;
    out.push_back(s.substr(from, at - from));
    from = at + 2;
  }
  out.push_back(s.substr(from));
  out.resize(parts);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t mode = size > 0 ? data[0] : 0;
  // Empty input gives mode 0 and four empty description files.
  const std::string rest =
      size > 0 ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();
  const std::vector<std::string> bbs = split(rest, 4);

  kv::test::FakeFs fs;
  fs.addDir("/c");
  const int64_t t = kv::test::FakeFs::kDefaultTime;
  // The UTIL directory also holds lower-case twins of two names, a name with a blank and its own
  // description file, each seven bytes long and dated t.
  for (const char* name : {"ABC.ZIP", "README", "A.TXT", "AB.TXT", "LONGFILENA", "readme.txt",
                           "X Y.ZIP", "FILES.BBS", "abc.zip"})
    fs.addFile(std::string("/c/FILES/UTIL/") + name, std::string(7, 'x'), t);
  // The GAMES files are 40 days older than t, at 86400 seconds a day; the file outside the areas
  // below is 400 days older.
  for (const char* name : {"ABC.ZIP", "GAME.EXE", "A.TXT", "Z.ARJ"})
    fs.addFile(std::string("/c/FILES/GAMES/") + name, "12345", t - 86400 * 40);
  fs.addDir("/c/FILES/EMPTY");
  fs.addFile("/c/OTHER/PATH.ZIP", "path", t - 86400 * 400);
  // UTIL2's description file lies in UTIL's directory, and the empty directory still gets one.
  fs.addFile("/c/FILES/UTIL/FILES.BBS", bbs[0]);
  fs.addFile("/c/FILES/UTIL/UTIL2.BBS", bbs[1]);
  fs.addFile("/c/FILES/GAMES/FILES.BBS", bbs[2]);
  fs.addFile("/c/FILES/EMPTY/FILES.BBS", bbs[3]);

  kv::platform::FixedClock clock(t);
  kv::platform::Environment env{{{"OS2_DRIVE_C", "/c"}}};
  kv::platform::StringConsole out, err;
  kv::platform::Host host(fs, clock, env, err);
  kv::RunContext ctx(host, out, err);
  kv::RunSettings& s = ctx.settings;
  if (mode & 0x01) s.keepOrderNeeded = true;
  // Bit 1 adds the orphan list, which the walk below takes as the only case in which orphans may
  // be kept.
  if (mode & 0x02) kv::appendListSpec(s, kv::kOrp);
  if (mode & 0x04) kv::appendListSpec(s, kv::kFil);
  s.progressLevel = (mode & 0x08)   ? kv::ProgressLevel::kVerbose
                    : (mode & 0x10) ? kv::ProgressLevel::kQuiet
                                    : kv::ProgressLevel::kNormal;
  if (mode & 0x20) s.fileExcludes = {"FILES.*", "*.BAK"};
  s.areaOrder = (mode & 0x40) ? kv::AreaOrder::kAreaFile : kv::AreaOrder::kSortName;
  const kv::Privilege p = (mode & 0x80) ? 0 : kv::kPrivNormal;

  addArea(ctx, "UTIL", "C:\\FILES\\UTIL\\", p);
  // UTIL2 shares UTIL's download directory but names its own description file.
  addArea(ctx, "UTIL2", "C:\\FILES\\UTIL\\", kv::kPrivSysop, "C:\\FILES\\UTIL\\UTIL2.BBS");
  // GAMES is given in lower case while its directory was made in upper case.
  addArea(ctx, "GAMES", "c:\\files\\games\\", p);
  addArea(ctx, "EMPTY", "C:\\FILES\\EMPTY\\", kv::kPrivTwit);

  uint32_t n = 0;
  try {
    n = kv::collect::collectFiles(ctx);
  } catch (const kv::CollectionMismatch&) {
    // The chain check: the reader lost count of its entries.
    check(false);
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }

  uint32_t chain = 0;
  const kv::FileEntry* last = nullptr;
  const bool orphansKept = (mode & 0x02) != 0;
  // Walks the linked collection from its head, counting entries and remembering the last one for
  // the tail check.
  for (const kv::FileEntry* e = ctx.collection.head; e; e = e->next) {
    ++chain;
    last = e;
    check(e->area != nullptr);
    check(e->name.size() <= 255);  // a host name is at most 255 bytes
    if (!orphansKept) check(!e->isOrphan());
    if (!e->isOrphan()) check(e->description != nullptr);
    // Reads each description up to its zero byte, so an unterminated description would be read
    // past its end.
    if (e->description) (void)std::strlen(e->description);
  }
  check(last == ctx.collection.tail);
  check(n == chain);
  // The returned count, the chain length and the entry count in the settings must all agree.
  check(n == s.entryCount);
  return 0;
}
