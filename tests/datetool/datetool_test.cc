#include "datetool/datetool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/dosattrib.h"
#include "platform/host.h"
#include "support/fake_fs.h"

namespace kv::datetool {
namespace {

using platform::CountryInfo;
using platform::FileInfo;

// Seconds since 1970 (UTC; the tests run with TZ=UTC).
constexpr int64_t k19940315_100406 = 763725846;
constexpr int64_t k20030704_123456 = 1057322096;
constexpr int64_t k20101231_235958 = 1293839998;

uint16_t packedDate(unsigned year, unsigned month, unsigned day) {
  return static_cast<uint16_t>(((year - 1980) << 9) | (month << 5) | day);
}
uint16_t packedTime(unsigned hour, unsigned minute, unsigned second) {
  return static_cast<uint16_t>((hour << 11) | (minute << 5) | (second / 2));
}

CountryInfo country(int dateFormat, char dateSep, char timeSep, int timeFormat) {
  CountryInfo c;
  c.dateFormat = dateFormat;
  c.dateSeparator = dateSep;
  c.timeSeparator = timeSep;
  c.timeFormat = timeFormat;
  return c;
}
const CountryInfo kUs = country(0, '/', ':', 0);

TEST(FileLine, NamePaddedToThirteenOrOnALineOfItsOwn) {
  FileInfo info;
  info.creationDate = packedDate(2003, 7, 4);
  info.creationTime = packedTime(12, 34, 56);
  info.accessDate = packedDate(2010, 12, 31);
  info.accessTime = packedTime(23, 59, 58);
  info.writeDate = packedDate(1994, 3, 15);
  info.writeTime = packedTime(10, 4, 6);
  EXPECT_EQ(fileLine("A.ZIP", info, kUs),
            "A.ZIP          C: 7/04/103 12:34:56p  A:12/31/110 11:59:58p  W: 3/15/94 10:04:06a\n");
  EXPECT_EQ(fileLine("verylongfilename.txt", info, kUs),
            "verylongfilename.txt\n"
            "               C: 7/04/103 12:34:56p  A:12/31/110 11:59:58p  W: 3/15/94 10:04:06a\n");
  EXPECT_EQ(fileLine("EXACTLY13.TXT", info, kUs).substr(0, 16), "EXACTLY13.TXT  C");
  EXPECT_EQ(fileLine("FOURTEEN14.TXT", info, kUs).substr(0, 18), "FOURTEEN14.TXT\n   ");
}

TEST(DirectoryPart, LastSeparatorOrColon) {
  EXPECT_EQ(directoryPart("C:\\FILES\\*.ZIP"), "C:\\FILES\\");
  EXPECT_EQ(directoryPart("/srv/files/a.zip"), "/srv/files/");
  EXPECT_EQ(directoryPart("sub\\dir/x*"), "sub\\dir/");
  EXPECT_EQ(directoryPart("D:*.*"), "D:");
  EXPECT_EQ(directoryPart("*.ZIP"), "");
}

const char* const kHelp =
    "QUENDRIL - date display and optional reset utility\n"
    "\n"
    "Syntax:  QUENDRIL  filespec [/s] [/q]\n"
    "\n"
    "   filespec   OS/2 file specification\n"
    "              (wildcards allowed, 8x3 filenames assumed)\n"
    "     -s       Set Creationdate to LastWritedate\n"
    "     -q       Quiet: do not display filenames and date\n"
    "\n"
    "NOTE: The Creationdate of files that are in use by another\n"
    "      OS/2 process cannot be changed. These are left unchanged.\n"
    "      Files reached through a symbolic link are never changed.\n"
    "\n"
    "Exit codes: 0 done, 1 this help, 2 no file matches a filespec,\n"
    "            7 the Creationdate of a file could not be set.\n"
    "\n";

// A fake tree under /files (the current directory) with files written at
// known moments and no stored creation dates, on a US-style system.
class QuendrilTest : public ::testing::Test {
 protected:
  QuendrilTest() : clock_(k20101231_235958), host_(fs_, clock_, env(), err_) {
    fs_.addFile("/files/A.ZIP", "a", k19940315_100406, k20030704_123456);
    fs_.addFile("/files/b.zip", "b", k20030704_123456, k20030704_123456);
    fs_.addFile("/files/verylongfilename.zip", "c", k20101231_235958, k20101231_235958);
    fs_.addFile("/files/.hidden.zip", "h", k20101231_235958, k20101231_235958);
    fs_.addDir("/files/DIR.ZIP");
    fs_.addFile("/files/DIR.ZIP/INNER.ZIP", "i");
    fs_.addOther("/files/PIPE.ZIP");
    fs_.setCwd("/files");
  }

  static platform::Environment env() {
    platform::Environment e;
    e.vars["OS2_COUNTRY"] = "MDY/:12";
    e.vars["OS2_DRIVE_D"] = "/files";
    return e;
  }

  int run(std::initializer_list<const char*> args) {
    std::vector<const char*> argv{"quendril"};
    argv.insert(argv.end(), args);
    out_.text.clear();
    err_.text.clear();
    return runQuendril(host_, out_, err_, static_cast<int>(argv.size()), argv.data());
  }

  // The creation time stored for a file, in Unix seconds.
  std::optional<int64_t> storedCreation(const std::string& path) {
    auto blob = fs_.xattr(path, platform::kDosAttribName);
    if (!blob) return std::nullopt;
    return platform::dosAttribCreationTime(*blob);
  }

  test::FakeFs fs_;
  platform::FixedClock clock_;
  platform::StringConsole out_, err_;
  platform::Host host_;
};

// Lines without and with the creation date set to the last write.
const std::string kLineA =
    "A.ZIP          C: 0/00/80  0:00:00a  A: 7/04/103 12:34:56p  W: 3/15/94 10:04:06a\n";
const std::string kLineASet =
    "A.ZIP          C: 3/15/94 10:04:06a  A: 7/04/103 12:34:56p  W: 3/15/94 10:04:06a\n";
const std::string kLineB =
    "b.zip          C: 0/00/80  0:00:00a  A: 7/04/103 12:34:56p  W: 7/04/103 12:34:56p\n";
const std::string kLineBSet =
    "b.zip          C: 7/04/103 12:34:56p  A: 7/04/103 12:34:56p  W: 7/04/103 12:34:56p\n";
const std::string kLineLong =
    "verylongfilename.zip\n"
    "               C: 0/00/80  0:00:00a  A:12/31/110 11:59:58p  W:12/31/110 11:59:58p\n";
const std::string kLineLongSet =
    "verylongfilename.zip\n"
    "               C:12/31/110 11:59:58p  A:12/31/110 11:59:58p  W:12/31/110 11:59:58p\n";

TEST_F(QuendrilTest, ListsMatchingFilesOnly) {
  // Sorted case-blind; the dot-file, the directory and the pipe are not found.
  EXPECT_EQ(run({"*.zip"}), 0);
  EXPECT_EQ(out_.text, kLineA + kLineB + kLineLong);
  EXPECT_EQ(fs_.xattr("/files/A.ZIP", platform::kDosAttribName), std::nullopt);

  EXPECT_EQ(run({"D:\\*.*"}), 0);
  EXPECT_EQ(out_.text, kLineA + kLineB + kLineLong);
}

TEST_F(QuendrilTest, ShowsAStoredCreationDate) {
  fs_.putXattr("/files/b.zip", platform::kDosAttribName,
               platform::dosAttribWithCreationTime("", k19940315_100406));
  EXPECT_EQ(run({"B.ZIP"}), 0);
  EXPECT_EQ(out_.text,
            "b.zip          C: 3/15/94 10:04:06a  A: 7/04/103 12:34:56p  W: 7/04/103 12:34:56p\n");
}

// A specification that matches nothing is named on standard error and ends
// the run with 2, in display and set mode alike; the others are still
// searched.
TEST_F(QuendrilTest, NothingMatchesIsReportedWithExitCode2) {
  EXPECT_EQ(run({"X:*.*"}), 2);
  EXPECT_EQ(out_.text, "");
  EXPECT_EQ(err_.text,
            "Drive X: is not mapped; set OS2_DRIVE_X to its directory\nNo file matches X:*.*\n");
  for (const char* spec : {"*.arj", "/nowhere/*.zip", "X:*.*", "/files/DIR.ZIP", "PIPE.ZIP"}) {
    for (const char* mode : {"/s", "/q"}) {
      SCOPED_TRACE(std::string(spec) + " " + mode);
      EXPECT_EQ(run({spec, mode}), 2);
      EXPECT_EQ(out_.text, "");
      EXPECT_EQ(err_.text, "No file matches " + std::string(spec) + "\n");
    }
  }
  EXPECT_EQ(run({"a.zip", "/files/*.arj", "b.zip"}), 2);
  EXPECT_EQ(out_.text, kLineA + kLineB);
  EXPECT_EQ(err_.text, "No file matches /files/*.arj\n");
}

TEST_F(QuendrilTest, HelpScreen) {
  EXPECT_EQ(run({}), 1);
  EXPECT_EQ(out_.text, kHelp);
  for (const char* opt : {"/x", "-?", "/", "-h", "--help"}) {
    EXPECT_EQ(run({"*.zip", "/s", opt, "/q"}), 1) << opt;
    EXPECT_EQ(out_.text, kHelp) << opt;
  }
  EXPECT_EQ(run({"--help"}), 1);
  EXPECT_EQ(out_.text, kHelp);
  // Nothing was changed before the help screen ended the program.
  EXPECT_EQ(fs_.xattr("/files/A.ZIP", platform::kDosAttribName), std::nullopt);
}

TEST_F(QuendrilTest, VersionPrintsNameAndVersion) {
  EXPECT_EQ(run({"*.zip", "/s", "--version"}), 0);
  EXPECT_EQ(out_.text, "QUENDRIL 5.9q\n");
  EXPECT_EQ(fs_.xattr("/files/A.ZIP", platform::kDosAttribName), std::nullopt);
}

TEST_F(QuendrilTest, SetModeOptionSpellings) {
  for (const char* opt : {"-S", "/S", "/s", "-s", "/set"}) {
    fs_.putXattr("/files/A.ZIP", platform::kDosAttribName, "");
    EXPECT_EQ(run({"a.zip", opt}), 0) << opt;
    EXPECT_EQ(out_.text, kLineASet) << opt;
    EXPECT_EQ(storedCreation("/files/A.ZIP"), k19940315_100406) << opt;
  }
}

TEST_F(QuendrilTest, FirstArgumentIsAlwaysTheSpecification) {
  fs_.addFile("/s", "", k19940315_100406, k19940315_100406);
  EXPECT_EQ(run({"/s"}), 0);
  EXPECT_EQ(out_.text.substr(0, 20), "s              C: 0/");
  EXPECT_EQ(fs_.xattr("/s", platform::kDosAttribName), std::nullopt);
}

TEST_F(QuendrilTest, OtherArgumentsAreIgnored) {
  EXPECT_EQ(run({"a.zip", "nonsense", "*.zip"}), 0);
  EXPECT_EQ(out_.text, kLineA);
}

TEST_F(QuendrilTest, QuietModeAlone) {
  EXPECT_EQ(run({"*.zip", "-q"}), 0);
  EXPECT_EQ(out_.text, "");
}

TEST_F(QuendrilTest, QuietAndSetStillListEveryChangedFile) {
  EXPECT_EQ(run({"*.ZIP", "/Q", "/S"}), 0);
  EXPECT_EQ(out_.text, kLineASet + kLineBSet + kLineLongSet);
  EXPECT_EQ(storedCreation("/files/A.ZIP"), k19940315_100406);
  EXPECT_EQ(storedCreation("/files/b.zip"), k20030704_123456);
  EXPECT_EQ(storedCreation("/files/verylongfilename.zip"), k20101231_235958);
  EXPECT_FALSE(fs_.isLocked("/files/A.ZIP"));
}

TEST_F(QuendrilTest, ShellExpandedArgumentsAreEachSearched) {
  // As from `quendril *.zip /s` and an absolute path: existing names and
  // arguments with a further '/' are specifications, even "-q" and "-s/x".
  fs_.addFile("/files/-q", "", k19940315_100406, k19940315_100406);
  EXPECT_EQ(run({"A.ZIP", "-q", "b.zip", "/files/verylongfilename.zip", "-s/x", "/s"}), 2);
  EXPECT_EQ(err_.text, "No file matches -s/x\n");
  EXPECT_EQ(
      out_.text,
      kLineASet +
          "-q             C: 3/15/94 10:04:06a  A: 3/15/94 10:04:06a  W: 3/15/94 10:04:06a\n" +
          kLineBSet + kLineLongSet);
}

// `quendril *.ARC` expanded by the shell: every name is its own search, as
// the quoted pattern's one search shows them, and the folder is listed
// once, not once per name (display and set mode alike).
TEST_F(QuendrilTest, ManyNamesFromTheShellSearchTheirFolderOnce) {
  std::vector<std::string> names;
  for (int i = 0; i < 150; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%03d.ARC", i);
    names.push_back(name);
    fs_.addFile(std::string("/files/") + name, "x", k19940315_100406, k20030704_123456);
  }
  ASSERT_EQ(run({"*.ARC"}), 0);
  const std::string quoted = out_.text;
  for (const char* mode : {"", "/s"}) {
    std::vector<const char*> argv{"quendril"};
    for (const std::string& n : names) argv.push_back(n.c_str());
    if (*mode) argv.push_back(mode);
    out_.text.clear();
    fs_.resetCalls();
    EXPECT_EQ(runQuendril(host_, out_, err_, static_cast<int>(argv.size()), argv.data()), 0);
    EXPECT_LE(fs_.calls(test::FakeFs::Op::ListDir), 1) << mode;
    if (!*mode) {
      EXPECT_EQ(out_.text, quoted);
    }
  }
  EXPECT_EQ(err_.text, "");
}

// A name without wildcards finds the file in any case, and every spelling
// of it, as a search does.
TEST_F(QuendrilTest, ANameFindsEverySpellingOfIt) {
  fs_.addFile("/files/a.zip", "a", k19940315_100406, k20030704_123456);
  EXPECT_EQ(run({"a.ZIP"}), 0);
  EXPECT_EQ(out_.text, kLineA + "a.zip" + kLineA.substr(5));
  EXPECT_EQ(run({"D:\\VeryLongFileName.Zip"}), 0);
  EXPECT_EQ(out_.text, kLineLong);
  EXPECT_EQ(run({".HIDDEN.ZIP"}), 2);
  EXPECT_EQ(run({"DIR.ZIP"}), 2);
}

TEST_F(QuendrilTest, LockedFileKeepsItsDates) {
  fs_.failLock("/files/b.zip", platform::kRcSharingViolation);
  EXPECT_EQ(run({"/files/*.zip", "-s"}), 7);
  EXPECT_EQ(out_.text, kLineASet +
                           "DosOpen for /files/b.zip failed: rc=32\n"
                           "DosSetFileInfo for /files/b.zip failed: rc=32\n" +
                           kLineB + kLineLongSet);
  EXPECT_EQ(fs_.xattr("/files/b.zip", platform::kDosAttribName), std::nullopt);
  EXPECT_EQ(storedCreation("/files/verylongfilename.zip"), k20101231_235958);
  EXPECT_EQ(err_.text, "");
}

TEST_F(QuendrilTest, MessagesShowThePathAsGiven) {
  fs_.failLock("/files/A.ZIP", platform::kRcAccessDenied);
  EXPECT_EQ(run({"d:\\*.zip", "-s"}), 7);
  const std::string messages =
      "DosOpen for d:\\A.ZIP failed: rc=5\nDosSetFileInfo for d:\\A.ZIP failed: rc=5\n";
  EXPECT_EQ(out_.text.substr(0, messages.size()), messages);
}

TEST_F(QuendrilTest, NoExtendedAttributesGives282) {
  fs_.setXattrsUnsupported(true);
  EXPECT_EQ(run({"a.zip", "/s"}), 7);
  // The line shows the dates the file still has.
  EXPECT_EQ(out_.text, "DosSetFileInfo for A.ZIP failed: rc=282\n" + kLineA);
}

TEST_F(QuendrilTest, OverlongPathIsRefusedWith206) {
  const std::string dir = "/" + std::string(240, 'd');
  fs_.addFile(dir + "/SHORT.ZIP", "", k19940315_100406, k19940315_100406);
  fs_.addFile(dir + "/ABCDEFGHIJKLMNOP.ZIP", "", k19940315_100406, k19940315_100406);
  const std::string spec = dir + "/*.ZIP";                     // 247 characters
  const std::string longPath = dir + "/ABCDEFGHIJKLMNOP.ZIP";  // 262 characters
  EXPECT_EQ(run({spec.c_str(), "/s"}), 7);
  EXPECT_EQ(
      out_.text,
      "DosOpen for " + longPath +
          " failed: rc=206\n"
          "DosSetFileInfo for " +
          longPath +
          " failed: rc=206\n"
          "ABCDEFGHIJKLMNOP.ZIP\n"
          "               C: 0/00/80  0:00:00a  A: 3/15/94 10:04:06a  W: 3/15/94 10:04:06a\n"
          "SHORT.ZIP      C: 3/15/94 10:04:06a  A: 3/15/94 10:04:06a  W: 3/15/94 10:04:06a\n");
  EXPECT_EQ(fs_.xattr(longPath, platform::kDosAttribName), std::nullopt);

  // A specification longer than 255 characters finds nothing.
  const std::string longSpec = "/" + std::string(250, 'd') + "/*.ZIP";
  fs_.addFile("/" + std::string(250, 'd') + "/X.ZIP");
  EXPECT_EQ(run({longSpec.c_str()}), 2);
  EXPECT_EQ(out_.text, "");
  EXPECT_EQ(err_.text, "No file matches " + longSpec + "\n");
}

// A failed change wins over a specification without a match: both leave
// something undone, but only a failed change leaves a file as it was.
TEST_F(QuendrilTest, FailedChangeAndNoMatchGive7) {
  fs_.failLock("/files/b.zip", platform::kRcSharingViolation);
  EXPECT_EQ(run({"b.zip", "/files/*.arj", "/s"}), 7);
  EXPECT_EQ(err_.text, "No file matches /files/*.arj\n");
  EXPECT_EQ(run({"a.zip", "/files/*.arj", "/s"}), 2);
  EXPECT_EQ(run({"a.zip", "/s"}), 0);
}

// Set mode never changes a file through a symbolic link (an uploader could
// plant one pointing anywhere): the link's line shows the dates its target
// has, a note follows on standard error, the other files are changed, and
// the run ends with 7. Display mode shows links like any file.
TEST_F(QuendrilTest, SetModeLeavesSymbolicLinksAlone) {
  fs_.addFile("/etc/passwd.zip", "p", k19940315_100406, k20030704_123456);
  fs_.addLink("/files/LINK.ZIP", "/etc/passwd.zip");
  const std::string linkLine =
      "LINK.ZIP       C: 0/00/80  0:00:00a  A: 7/04/103 12:34:56p  W: 3/15/94 10:04:06a\n";
  EXPECT_EQ(run({"*.zip"}), 0);
  EXPECT_EQ(out_.text, kLineA + kLineB + linkLine + kLineLong);
  EXPECT_EQ(err_.text, "");

  for (const char* quiet : {"", "/q"}) {
    SCOPED_TRACE(quiet);
    EXPECT_EQ(run({"*.zip", "/s", quiet}), 7);
    EXPECT_EQ(out_.text, kLineASet + kLineBSet + linkLine + kLineLongSet);
    EXPECT_EQ(err_.text, "\tnot changed: symbolic link\n");
    EXPECT_EQ(fs_.xattr("/etc/passwd.zip", platform::kDosAttribName), std::nullopt);
    EXPECT_FALSE(fs_.xattr("/files/LINK.ZIP", platform::kDosAttribName).has_value());
    EXPECT_EQ(storedCreation("/files/A.ZIP"), k19940315_100406);
  }
}

}  // namespace
}  // namespace kv::datetool
