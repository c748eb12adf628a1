// Host over FakeFs: failures the real file system cannot be made to show on
// demand, and where creation times come from.
#include <gtest/gtest.h>

#include "platform/dosattrib.h"
#include "support/host_fixture.h"
#include "tz_guard.h"

namespace kv::platform {
namespace {

using test::HostFixture;

constexpr int64_t kJan2024 = 1704112496;  // 2024-01-01 12:34:56 UTC

// After CR LF conversion the first ten bytes are "line\r\n" (6) plus "line" (4), and that is all
// the file keeps.
TEST(HostFake, DiskFullWhileWritingIsReportedByClose) {
  HostFixture f;
  f.fs.failWrite("/c/OUT.LST", kRcDiskFull, 10);
  std::unique_ptr<OutFile> out;
  ASSERT_EQ(f.fs.createText("/c/OUT.LST", out), 0);
  // The write calls report nothing, so the disk-full error has to come from close.
  for (int i = 0; i < 20000; ++i) out->write("line\n");
  EXPECT_EQ(out->close(), kRcDiskFull);
  EXPECT_EQ(f.fs.file("/c/OUT.LST"), "line\r\nline");
}

TEST(HostFake, FailuresOfTheFileSystemPassThrough) {
  HostFixture f;
  f.fs.addFile("/c/A.TXT", "a");
  // Each fail* call makes a single operation on a single path return the given code, and the Host
  // passes that code through unchanged.
  f.fs.failOpenWrite("/c/OUT.LST", kRcAccessDenied);
  f.fs.failRead("/c/A.TXT", kRcSharingViolation);
  f.fs.failRename("/c/A.TXT", kRcAccessDenied);
  f.fs.failClose("/c/B.LST", kRcDiskFull);
  std::unique_ptr<OutFile> out;
  EXPECT_EQ(f.fs.createText("/c/OUT.LST", out), kRcAccessDenied);
  std::string data;
  EXPECT_EQ(f.host.readFile("C:\\A.TXT", data), kRcSharingViolation);
  EXPECT_EQ(f.host.rename("C:\\A.TXT", "C:\\B.TXT"), kRcAccessDenied);
  // Creating B.LST succeeds. Only its close is made to fail.
  ASSERT_EQ(f.fs.createText("/c/B.LST", out), 0);
  out->write("x\n");
  EXPECT_EQ(out->close(), kRcDiskFull);
}

TEST(HostFake, CreationTimePrefersDosAttribThenBirthTime) {
  test::ScopedTz tz("UTC");
  HostFixture f;
  const uint16_t jan1 = (44 << 9) | (1 << 5) | 1;
  f.fs.addFile("/c/NONE.ZIP", "x", kJan2024, kJan2024);
  // The fifth argument is a birth time one day before kJan2024.
  f.fs.addFile("/c/BIRTH.ZIP", "x", kJan2024, kJan2024, kJan2024 - 86400);
  f.fs.addFile("/c/ATTR.ZIP", "x", kJan2024, kJan2024, kJan2024 - 86400);
  // The DOS attribute puts the creation time two days back. It is preferred over the birth time,
  // which gives day 30 instead of 31.
  f.fs.putXattr("/c/ATTR.ZIP", kDosAttribName, dosAttribWithCreationTime("", kJan2024 - 2 * 86400));
  f.fs.addFile("/c/HEXONLY.ZIP", "x", kJan2024, kJan2024, kJan2024 - 86400);
  // The attribute carries no creation time, so the birth time is used.
  f.fs.putXattr("/c/HEXONLY.ZIP", kDosAttribName, std::string("0x20\0", 5));

  struct Case {
    const char* name;
    uint16_t date;
  } cases[] = {{"NONE.ZIP", 0},
               {"BIRTH.ZIP", (43 << 9) | (12 << 5) | 31},
               {"ATTR.ZIP", (43 << 9) | (12 << 5) | 30},
               {"HEXONLY.ZIP", (43 << 9) | (12 << 5) | 31}};
  for (const Case& c : cases) {
    FileInfo info;
    ASSERT_EQ(f.host.fileInfo(std::string("C:\\") + c.name, info), 0) << c.name;
    EXPECT_EQ(info.creationDate, c.date) << c.name;
    if (c.date == 0) {
      EXPECT_EQ(info.creationTime, 0) << c.name;
    }
    // The write date comes from mtime no matter which source gave the creation time.
    EXPECT_EQ(info.writeDate, jan1) << c.name;
  }
}

TEST(HostFake, SetCreationTimeKeepsTheAttributesAndFailsWithoutEas) {
  HostFixture f;
  f.fs.addFile("/c/A.ZIP", "x");
  f.fs.putXattr("/c/A.ZIP", kDosAttribName, std::string("0x21\0", 5));  // read-only, archive
  const uint16_t date = (30 << 9) | (7 << 5) | 4, time = (8 << 11) | (15 << 5) | 10;
  ASSERT_EQ(f.host.setCreationTime("C:\\a.zip", date, time), 0);
  auto blob = f.fs.xattr("/c/A.ZIP", kDosAttribName);
  ASSERT_TRUE(blob);
  EXPECT_EQ(*blob,
            dosAttribWithCreationTime(std::string("0x21\0", 5), unpackLocalTime(date, time)));
  // The file's mtime stays at the fake's default time.
  EXPECT_EQ(f.fs.node("/c/A.ZIP")->mtime, test::FakeFs::kDefaultTime);

  f.fs.setXattrsUnsupported(true);
  // Once extended attributes are unsupported, the write fails, and the creation date reads as 0
  // even though an attribute was stored earlier.
  EXPECT_EQ(f.host.setCreationTime("C:\\A.ZIP", date, time), kRcEasNotSupported);
  FileInfo info;
  ASSERT_EQ(f.host.fileInfo("C:\\A.ZIP", info), 0);
  EXPECT_EQ(info.creationDate, 0);
}

TEST(HostFake, SetCreationTimeLeavesAnUnknownAttributeFormAlone) {
  HostFixture f;
  f.fs.addFile("/c/A.ZIP", "x");
  // Empty hex string, then version 6: a form newer than any we know.
  const std::string unknown("\0\0\x06\0\x06\0\0\0", 8);
  f.fs.putXattr("/c/A.ZIP", kDosAttribName, unknown);
  // The form is one the code does not recognize, so the call fails with kRcGeneralFailure and the
  // stored value is left exactly as it was.
  EXPECT_EQ(f.host.setCreationTime("C:\\A.ZIP", 0x2000 | (1 << 5) | 1, 0), kRcGeneralFailure);
  EXPECT_EQ(*f.fs.xattr("/c/A.ZIP", kDosAttribName), unknown);
}

TEST(HostFake, SearchSkipsDevicesAndKeepsCaseTwinsInOrder) {
  HostFixture f;
  f.fs.addFile("/c/D/files.bbs");
  f.fs.addFile("/c/D/FILES.BBS");
  // addOther makes a non-regular entry, which the search skips.
  f.fs.addOther("/c/D/FIFO.BBS");
  std::vector<FoundFile> found;
  ASSERT_EQ(f.host.findFiles("C:\\D\\*.BBS", found), 0);
  ASSERT_EQ(found.size(), 2u);
  // Names that are equal when upper-cased come back in byte order of their spelling.
  EXPECT_EQ(found[0].name, "FILES.BBS");
  EXPECT_EQ(found[1].name, "files.bbs");
}

TEST(HostFake, BeepIsOneBelPerTone) {
  HostFixture f;
  f.host.beep(1000, 100);
  f.host.beep(500, 100);
  // Each beep writes one BEL to the error console, whatever its tone, and nothing to the output
  // console.
  EXPECT_EQ(f.err.text, "\a\a");
  EXPECT_EQ(f.out.text, "");
}

TEST(HostFixture, TakesEnvironmentAndClock) {
  // The drive mapping and the country both come from the given environment, and the clock starts
  // at 1000.
  HostFixture f({{"OS2_DRIVE_D", "/bbs/d"}, {"OS2_COUNTRY", "YMD-.24"}}, 1000);
  EXPECT_TRUE(f.fs.isDir("/bbs/d"));
  EXPECT_EQ(f.ctx.host.now(), 1000);
  EXPECT_EQ(f.host.country().dateFormat, 2);
  f.setNow(2000);
  EXPECT_EQ(f.host.now(), 2000);
  std::unique_ptr<OutFile> out;
  ASSERT_EQ(f.fs.createText("/bbs/d/NEW.TXT", out), 0);
  out->close();
  // The new file's mtime comes from the clock set by setNow.
  EXPECT_EQ(f.fs.node("/bbs/d/NEW.TXT")->mtime, 2000);
}

}  // namespace
}  // namespace kv::platform
