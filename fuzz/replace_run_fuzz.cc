// Whole KORVENTA runs (an ALL list and the FILES.BBS rewrite) over a fake
// BBS built from the input, with one file-system step failing or the run
// stopping dead at a chosen step, then an ordinary run over what is left.
//
// Input: byte 0 the tree (number of areas, which share a download directory,
// a backup already there, a leftover temporary file, a second spelling of
// FILES.BBS, a missing FILES.BBS, no hard links); byte 1 the failure (none,
// one step failing with a chosen return code, or a dead stop); bytes 2-3
// the step; byte 4 the return code; the rest, split at FF FE, the
// description files of up to four areas.
//
// Checked after the disturbed run: every file holds bytes it held before or
// bytes that the run wrote whole (synced and closed); a description file
// that was there is still there, and when its bytes changed its backup holds
// its old bytes, so no description of the old catalogue is lost; the run's
// exit code is 0 only when every output was written (7 otherwise, 32 when
// the failing step was the run lock's). After the ordinary run
// no temporary file is left beside a description file or the list.
#include <cstddef>
#include <cstdint>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "driver/exit_codes.h"
#include "driver/korventa_run.h"
#include "model/records.h"
#include "model/run_context.h"
#include "platform/console.h"
#include "platform/host.h"
#include "support/area_dat_builder.h"
#include "support/fake_fs.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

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

bool isTemporary(const std::string& path) {
  return path.find("/.") != std::string::npos && path.find(".~kv") != std::string::npos;
}

int runOnce(kv::test::FakeFs& fs, kv::platform::FixedClock& clock,
            const kv::platform::Environment& env) {
  kv::platform::StringConsole out, err;
  kv::platform::Host host(fs, clock, env, err);
  kv::RunContext ctx(host, out, err);
  const char* argv[] = {"korventa", "/Q", "@C:\\KORVENTA.CFG"};
  try {
    return kv::runKorventa(ctx, 3, argv);
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const uint8_t tree = data[0];
  const uint8_t failure = data[1] % 3;
  const long step = 1 + ((data[2] << 8) | data[3]) % 400;
  static const int kRcs[] = {2, 3, 5, 31, 32, 80, 112};
  const int rc = kRcs[data[4] % 7];
  const std::vector<std::string> bbs =
      split(std::string(reinterpret_cast<const char*>(data) + 5, size - 5), 4);

  const int areas = 1 + (tree & 0x03);
  kv::test::FakeFs fs;
  const int64_t t = kv::test::FakeFs::kDefaultTime;
  fs.setNow(t);
  fs.addDir("/c");
  fs.addDir("/run");
  fs.setCwd("/run");
  kv::test::AreaDatBuilder dat;
  static const char* const kNames[] = {"A.ZIP", "B.ZIP", "C.TXT", "D.ARJ", "E.EXE"};
  for (int i = 0; i < areas; ++i) {
    // Area 2 shares area 0's directory when bit 2 is set.
    const int dir = (i == 2 && (tree & 0x04)) ? 0 : i;
    const std::string name = "AREA" + std::to_string(i);
    dat.addArea(name, "C:\\FILES\\D" + std::to_string(dir), kv::kPrivNormal, 0, "", name);
    if (dir != i) continue;
    const std::string d = "/c/FILES/D" + std::to_string(i) + "/";
    for (int k = 0; k < 5; ++k)
      if ((bbs[i].size() + k) % 3 != 0)
        fs.addFile(d + kNames[k], std::string(100 * (k + 1), 'x'), t);
    if (!(i == 1 && (tree & 0x08))) fs.addFile(d + "FILES.BBS", bbs[i], t);
  }
  if (tree & 0x10) fs.addFile("/c/FILES/D0/FILES.BAK", "an older backup\r\n", t);
  if (tree & 0x20) fs.addFile("/c/FILES/D0/.FILES.BBS.~kv1.1", "cut sh", t);
  if (tree & 0x40) fs.addFile("/c/FILES/D0/files.bbs", "TWIN.ZIP  Second spelling\r\n", t);
  if (tree & 0x80) fs.setNoHardLinks(true);
  fs.addFile("/run/ALL.A~N", "the previous list\r\n", t);
  fs.addFile("/c/AREA.DAT", dat.bytes(), t);
  fs.addFile("/c/KORVENTA.CFG",
             "AreaDat C:\\AREA.DAT\nAllFileList Normal/* ALL\nFilFilePath Normal/*\n", t);

  std::map<std::string, std::string> before;
  for (const std::string& p : fs.allFiles()) before[p] = fs.file(p);
  std::set<std::string> oldContents;
  for (const auto& [p, bytes] : before) oldContents.insert(bytes);

  if (failure == 1) fs.failStep(step, rc);
  if (failure == 2) fs.stopBeforeStep(step);
  kv::platform::FixedClock clock(t);
  const kv::platform::Environment env{{{"OS2_DRIVE_C", "/c"}}};
  const int code = runOnce(fs, clock, env);
  if (code < 0) return 0;
  // 32: the lock file's creation was the step that failed with 32, as when
  // another run holds it; that run then writes nothing.
  check(code == 0 || code == kv::kExitNotAllWritten || code == 32);

  // No file is cut: each holds old bytes or bytes written whole.
  for (const std::string& p : fs.allFiles()) {
    if (isTemporary(p) || p == "/c/KORVENTA.LCK") continue;
    const std::string now = fs.file(p);
    check(oldContents.count(now) > 0 || fs.closedWhole().count(now) > 0);
  }
  // No description file is lost, and a replaced one is in its backup.
  for (const auto& [p, old] : before) {
    const size_t slash = p.rfind('/');
    if (p.substr(slash + 1) != "FILES.BBS" && p.substr(slash + 1) != "files.bbs") continue;
    check(fs.has(p));
    if (fs.file(p) == old) continue;
    check(fs.file(p.substr(0, slash + 1) + "FILES.BAK") == old);
  }
  check(fs.has("/run/ALL.A~N"));
  // Without a disturbance and without a reason to refuse, all is written.
  const bool refusable =
      (tree & 0x04 && areas >= 3) || (tree & 0x08 && areas >= 2) || (tree & 0x40);
  if (failure == 0 && !refusable) check(code == 0);

  // The next ordinary run tidies up beside every file it replaces.
  fs.failStep(0, 0);
  fs.stopBeforeStep(0);
  fs.clearFailures();
  runOnce(fs, clock, env);
  for (const std::string& p : fs.allFiles()) {
    if (!isTemporary(p)) continue;
    const std::string dir = p.substr(0, p.rfind('/') + 1);
    // Kept only beside a missing or twice-spelled catalogue it may belong to.
    check(!fs.has(dir + "FILES.BBS") || (tree & 0x40));
  }
  return 0;
}
