// HostFixture: a FakeFs, a fixed clock, an environment, two string consoles,
// a Host over them and a RunContext, ready for tests of any subsystem:
//
//   kv::test::HostFixture f;                       // OS2_DRIVE_C=/c, /c exists
//   f.fs.addFile("/c/FILES/FILES.BBS", "A.ZIP  An archive\n");
//   ... run code with f.ctx (or f.host) ...
//   EXPECT_EQ(f.err.text, "");
//
// The environment is fixed when the fixture is made; pass the variables to
// the constructor (e.g. {{"OS2_DRIVE_C", "/c"}, {"OS2_COUNTRY", "DMY.:24"}}).
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "model/run_context.h"
#include "platform/console.h"
#include "platform/host.h"
#include "support/fake_fs.h"

namespace kv::test {

struct HostFixture {
  // 2024-06-15 12:00:00 UTC.
  static constexpr int64_t kDefaultNow = 1718452800;

  static std::map<std::string, std::string> defaultEnv() { return {{"OS2_DRIVE_C", "/c"}}; }

  explicit HostFixture(std::map<std::string, std::string> vars = defaultEnv(),
                       int64_t now = kDefaultNow)
      : clock(now), env{std::move(vars)}, host(fs, clock, env, err), ctx(host, out, err) {
    fs.setNow(now);
    for (const auto& [name, dir] : env.vars)
      if (name.rfind("OS2_DRIVE_", 0) == 0 && name.size() == 11 && !dir.empty() && dir[0] == '/')
        fs.addDir(dir);
  }

  HostFixture(const HostFixture&) = delete;
  HostFixture& operator=(const HostFixture&) = delete;

  // Moves the clock (and the time stamp of files written from now on).
  void setNow(int64_t t) {
    clock.set(t);
    fs.setNow(t);
  }

  FakeFs fs;
  platform::FixedClock clock;
  platform::Environment env;
  platform::StringConsole out;
  platform::StringConsole err;
  platform::Host host;
  RunContext ctx;
};

}  // namespace kv::test
