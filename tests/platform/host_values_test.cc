// Packed dates, search patterns, country values, the clock and the host
// layer's own notes on standard error.
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/country.h"
#include "platform/environment.h"
#include "platform/file_info.h"
#include "platform/host.h"
#include "platform/local_time.h"
#include "platform/posix_fs.h"
#include "platform/search_pattern.h"
#include "platform/system_info.h"
#include "support/fake_fs.h"
#include "tz_guard.h"

namespace kv::platform {
namespace {

// Packs a date the way the tests expect: years since 1980 in bits 9 to 15, month in bits 5 to 8,
// day in bits 0 to 4. For example, 2024-01-01 gives (44 << 9) | (1 << 5) | 1 = 22561.
uint16_t dateOf(int y, int m, int d) {
  return static_cast<uint16_t>(((y - 1980) << 9) | (m << 5) | d);
}
// Packs a time with hours in bits 11 to 15, minutes in bits 5 to 10 and seconds halved in bits 0
// to 4. An odd second therefore packs like the even second before it: 12:34:57 and 12:34:56 both
// store 28.
uint16_t timeOf(int h, int mi, int s) {
  return static_cast<uint16_t>((h << 11) | (mi << 5) | (s / 2));
}

// Times before 1980-01-01 00:00 UTC, down to INT64_MIN, pack as date 1980-01-01 with time 0. Times
// after 2107-12-31 23:59:59, up to INT64_MAX, pack as the last even second of 2107. 2000-02-29
// checks the leap day.
TEST(PackLocalTime, RoundsSecondsDownAndClampsToTheOs2Range) {
  test::ScopedTz tz("UTC");
  struct Case {
    int64_t t;
    uint16_t date, time;
  } cases[] = {
      {1704112497, dateOf(2024, 1, 1), timeOf(12, 34, 56)},  // :57 -> :56
      {315532800, dateOf(1980, 1, 1), 0},                    // first moment
      {315532799, dateOf(1980, 1, 1), 0},                    // 1979 clamps up
      {0, dateOf(1980, 1, 1), 0},
      {-5000000000, dateOf(1980, 1, 1), 0},
      {4354819199, dateOf(2107, 12, 31), timeOf(23, 59, 58)},  // :59 -> :58
      {4354819200, dateOf(2107, 12, 31), timeOf(23, 59, 58)},  // 2108 clamps down
      {INT64_MAX, dateOf(2107, 12, 31), timeOf(23, 59, 58)},
      {951825600, dateOf(2000, 2, 29), timeOf(12, 0, 0)},
  };
  for (const Case& c : cases) {
    // Both start at 1, not 0, so a packLocalTime that never wrote them fails the cases that expect
    // a time of 0.
    uint16_t d = 1, t = 1;
    packLocalTime(c.t, d, t);
    EXPECT_EQ(d, c.date) << c.t;
    EXPECT_EQ(t, c.time) << c.t;
  }
}

// In CET with EU summer time, packing gives local wall time, and unpacking reads it back as local
// time.
TEST(PackLocalTime, UsesTheLocalTimeZoneBothWays) {
  test::ScopedTz tz("CET-1CEST,M3.5.0,M10.5.0/3");
  uint16_t d, t;
  packLocalTime(1719835200, d, t);  // 2024-07-01 12:00 UTC = 14:00 CEST
  EXPECT_EQ(d, dateOf(2024, 7, 1));
  EXPECT_EQ(t, timeOf(14, 0, 0));
  // 14:00:00 is an even second, so the round trip gives back the exact input.
  EXPECT_EQ(unpackLocalTime(d, t), 1719835200);
  packLocalTime(1704067199, d, t);  // 2023-12-31 23:59:59 UTC = 00:59:58 CET
  EXPECT_EQ(d, dateOf(2024, 1, 1));
  EXPECT_EQ(t, timeOf(0, 59, 58));
  // The packed :58 unpacks to one second before the input, because the odd second was halved away.
  EXPECT_EQ(unpackLocalTime(d, t), 1704067198);
}

// The remembered offsets give packLocalTime's results in zones with
// daylight saving time, half-hour and odd offsets, leap seconds and skipped
// days, for moments across the whole packed range and at the edges of hours.
TEST(LocalTimePacker, AgreesWithPackLocalTimeInEveryZone) {
  // POSIX TZ rules: northern and southern summer time, a +10:30 zone whose summer time adds only
  // 30 minutes, +5:45 with no summer time, and a -3:30 zone that switches at 0:01.
  std::vector<std::string> zones = {"UTC",
                                    "CET-1CEST,M3.5.0,M10.5.0/3",
                                    "EST5EDT,M3.2.0,M11.1.0",
                                    "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0",
                                    "<+0545>-5:45",
                                    "<-0330>3:30<-0230>,M3.2.0/0:01,M11.1.0/0:01"};
  // Named zones are added only when their file is readable, so the test still runs on hosts
  // without them. The right/ zones include leap seconds.
  for (const char* name : {"Europe/Berlin", "Australia/Lord_Howe", "Asia/Kathmandu", "Pacific/Apia",
                           "Antarctica/Troll", "right/UTC", "right/Europe/Berlin"})
    if (access((std::string("/usr/share/zoneinfo/") + name).c_str(), R_OK) == 0)
      zones.push_back(name);
  // Both ends of int64, the edges of 1980 and 2107, a leap second and Apia's lost day.
  std::vector<int64_t> moments = {INT64_MIN,  -1,         0,          315532799,
                                  315532800,  4354819199, 4354819200, INT64_MAX,
                                  1483228799, 1483228800,   // a leap second
                                  1325239200, 1325325600};  // Apia's lost day
  // A step of 777790 seconds is not a whole number of hours or days, so the moments fall at
  // changing places within hours from 1980 to past 2107.
  for (int64_t t = 315000000; t < 4356000000; t += 777777 + 13) moments.push_back(t);
  // A dense stretch every 611 seconds, about 810 days long, crosses several summer-time switches.
  for (int64_t t = 1600000000; t < 1670000000; t += 611) moments.push_back(t);
  // 1711846800 is 2024-03-31 01:00 UTC, the EU switch to summer time. The loop tries 30 hours on
  // each side of it, each at both edges of the hour and of the half hour.
  for (int64_t hour = 1711846800 / 3600 - 30; hour < 1711846800 / 3600 + 30; ++hour)
    for (int64_t s : {0, 1, 1799, 1800, 3598, 3599}) moments.push_back(hour * 3600 + s);
  for (const std::string& zone : zones) {
    test::ScopedTz tz(zone.c_str());
    LocalTimePacker packer;
    for (int pass = 0; pass < 2; ++pass) {  // the second pass answers from remembered hours
      for (int64_t t : moments) {
        uint16_t d = 1, tm = 1, wantD = 2, wantT = 2;
        // On the second pass each moment is packed twice in a row, so an answer for a repeated
        // moment is also compared.
        for (int again = 0; again <= pass; ++again) packer.pack(t, d, tm);  // and the last moment
        packLocalTime(t, wantD, wantT);
        ASSERT_EQ(d, wantD) << zone << " at " << t;
        ASSERT_EQ(tm, wantT) << zone << " at " << t;
      }
    }
  }
}

// '*' runs across dots. "*.*" and "FILE.*" also match a name with no dot. '?' takes exactly one
// character. Letters match in any case. "*." does not match a name without a dot.
TEST(MatchSearchPattern, Os2Wildcards) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "README", true},
      {"*.*", "A.ZIP", true},
      {"*.*", "a.b.c", true},
      {"*", "x.y", true},
      {"*.ZIP", "file.zip", true},
      {"*.ZIP", "file.zipx", false},
      {"*.ZIP", "ZIP", false},
      {"FILE.*", "file", true},
      {"FILE.*", "FILES", false},
      {"F?LE.*", "FILE.TXT", true},
      {"?.ZIP", "AB.ZIP", false},
      {"?.ZIP", ".ZIP", false},
      {"A*B*C", "AxxBxxBxxC", true},
      {"A*B*C", "AxxBxxCx", false},
      {"files.bbs", "FILES.BBS", true},
      {"*.", "NODOT", false},
      {"", "", true},
      {"", "A", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(matchSearchPattern(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

// A value has seven characters: the order letters in any case (MDY=0, DMY=1, YMD=2), the date
// separator, the time separator, then "12" or "24" for timeFormat 0 or 1.
TEST(ParseCountry, AcceptsTheFourValuesAndRejectsTheRest) {
  struct Case {
    const char* value;
    bool ok;
    int format;
    char dateSep, timeSep;
    int clock;
  } cases[] = {
      {"MDY-:12", true, 0, '-', ':', 0}, {"DMY.:24", true, 1, '.', ':', 1},
      {"YMD-.24", true, 2, '-', '.', 1}, {"ymd/:12", true, 2, '/', ':', 0},
      {"dMy..24", true, 1, '.', '.', 1}, {"MDY-:13", false, 0, 0, 0, 0},
      {"MYD-:12", false, 0, 0, 0, 0},    {"MDY-:1", false, 0, 0, 0, 0},
      {"MDY-:120", false, 0, 0, 0, 0},   {"MDYx:12", false, 0, 0, 0, 0},
      {"MDY-1212", false, 0, 0, 0, 0},   {"", false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CountryInfo info;
    info.codePage = 850;
    ASSERT_EQ(parseCountry(c.value, info), c.ok) << c.value;
    if (!c.ok) {
      EXPECT_EQ(info.dateFormat, 0) << c.value;  // unchanged
      continue;
    }
    EXPECT_EQ(info.dateFormat, c.format) << c.value;
    EXPECT_EQ(info.dateSeparator, c.dateSep) << c.value;
    EXPECT_EQ(info.timeSeparator, c.timeSep) << c.value;
    EXPECT_EQ(info.timeFormat, c.clock) << c.value;
    // Parsing never sets the code page, so the 850 set before it survives.
    EXPECT_EQ(info.codePage, 850) << c.value;
  }
}

// Members are built in the order they are declared. host is declared last, so fs, clock, env and
// err exist before it is given them.
struct HostEnv {
  explicit HostEnv(std::map<std::string, std::string> vars)
      : env{std::move(vars)}, host(fs, clock, env, err) {}
  test::FakeFs fs;
  FixedClock clock{0};
  Environment env;
  StringConsole err;
  Host host;
};

TEST(HostCountry, ComesFromTheEnvironmentWithANoteWhenMalformed) {
  // With good values, nothing is written to err.
  HostEnv de({{"OS2_COUNTRY", "DMY.:24"}, {"OS2_CODEPAGE", "850"}});
  EXPECT_EQ(de.host.country().dateFormat, 1);
  EXPECT_EQ(de.host.country().timeFormat, 1);
  EXPECT_EQ(de.host.country().codePage, 850);
  EXPECT_EQ(de.err.text, "");

  // Only the country gets a note. A code page that is not a number falls back to 437 without one.
  HostEnv bad({{"OS2_COUNTRY", "German"}, {"OS2_CODEPAGE", "x850"}});
  EXPECT_EQ(bad.err.text, "OS2_COUNTRY=German is not understood; using MDY-:12\n");
  EXPECT_EQ(bad.host.country().dateFormat, 0);
  EXPECT_EQ(bad.host.country().dateSeparator, '-');
  EXPECT_EQ(bad.host.country().timeSeparator, ':');
  EXPECT_EQ(bad.host.country().timeFormat, 0);
  EXPECT_EQ(bad.host.country().codePage, 437);

  HostEnv none({});
  EXPECT_EQ(none.host.country().codePage, 437);
  EXPECT_EQ(none.host.country().dateFormat, 0);
}

// Drive letters match in any case, so x: and X: are one drive and get one note. Y: gets its own
// note. "c:A.TXT", with no backslash, still resolves under /c.
TEST(HostDrives, AnUnmappedDriveIsReportedOncePerDrive) {
  HostEnv h(std::map<std::string, std::string>{{"OS2_DRIVE_C", "/c"}});
  h.fs.addFile("/c/A.TXT", "a");
  std::string data;
  EXPECT_EQ(h.host.readFile("x:\\A.TXT", data), kRcInvalidDrive);
  EXPECT_EQ(h.host.readFile("X:\\B.TXT", data), kRcInvalidDrive);
  std::vector<FoundFile> found;
  EXPECT_EQ(h.host.findFiles("Y:*.*", found), kRcInvalidDrive);
  EXPECT_EQ(h.host.readFile("c:A.TXT", data), 0);
  EXPECT_EQ(h.err.text,
            "Drive X: is not mapped; set OS2_DRIVE_X to its directory\n"
            "Drive Y: is not mapped; set OS2_DRIVE_Y to its directory\n");
}

TEST(HostPaths, WithoutADriveArePlainOrRelativeToTheCurrentDirectory) {
  HostEnv h({});
  h.fs.addFile("/srv/bbs/FILES.BBS", "x");
  h.fs.setCwd("/srv");
  std::string p;
  // A relative result is compared after normalize. The rooted path below comes back absolute, with
  // the host file's own case.
  ASSERT_EQ(h.host.translate("bbs\\files.bbs", p), 0);
  EXPECT_EQ(h.fs.normalize(p), "/srv/bbs/FILES.BBS");
  ASSERT_EQ(h.host.translate("\\srv\\BBS\\files.bbs", p), 0);
  EXPECT_EQ(p, "/srv/bbs/FILES.BBS");
  std::vector<FoundFile> found;
  h.fs.setCwd("/srv/bbs");
  ASSERT_EQ(h.host.findFiles("*.BBS", found), 0);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "FILES.BBS");
}

// Only a plain run of digits counts. Anything else, even with a leading blank or a sign, falls
// back to the real clock, seen here as a time after 1600000000.
TEST(SystemClock, TakesSourceDateEpochOnlyAsAWholeNumber) {
  EXPECT_EQ(SystemClock(Environment{{{"SOURCE_DATE_EPOCH", "1700000000"}}}).now(), 1700000000);
  EXPECT_EQ(SystemClock(Environment{{{"SOURCE_DATE_EPOCH", "0"}}}).now(), 0);
  for (const char* bad : {"", "17e8", "-5", " 1700000000", "1.5"}) {
    int64_t t = SystemClock(Environment{{{"SOURCE_DATE_EPOCH", bad}}}).now();
    EXPECT_GT(t, 1600000000) << '"' << bad << '"';  // the host clock
  }
}

TEST(Environment, ReadsTheProcessEnvironment) {
  setenv("KV_PLATFORM_TEST_VAR", "a=b", 1);
  Environment env = Environment::fromProcess();
  // The value keeps its own '=', because only the first '=' separates the name.
  EXPECT_EQ(env.get("KV_PLATFORM_TEST_VAR"), std::optional<std::string>("a=b"));
  EXPECT_EQ(env.get("KV_PLATFORM_TEST_UNSET"), std::nullopt);
  unsetenv("KV_PLATFORM_TEST_VAR");
}

TEST(RcFromErrno, MapsToOs2ReturnCodes) {
  struct Case {
    int err, rc;
  } cases[] = {{ENOENT, 2},    {ENOTDIR, 3},      {EMFILE, 4},   {ENFILE, 4},   {EACCES, 5},
               {EPERM, 5},     {EROFS, 5},        {ENOSPC, 112}, {EDQUOT, 112}, {ENAMETOOLONG, 206},
               {ENOTSUP, 282}, {EOPNOTSUPP, 282}, {EAGAIN, 32},  {EIO, 31},     {EINVAL, 31}};
  for (const Case& c : cases) EXPECT_EQ(rcFromErrno(c.err), c.rc) << c.err;
}

// The values depend on the running kernel, so only their plausibility is checked.
TEST(PosixSystemInfo, GivesNameAndFirstTwoReleaseNumbers) {
  SystemInfo info = PosixFs::systemInfo();
  EXPECT_FALSE(info.name.empty());
  EXPECT_GT(info.major, 0);
  EXPECT_GE(info.minor, 0);
}

}  // namespace
}  // namespace kv::platform
