// Whole runs of KORVENTA over a fake file system: command line, box and help
// screen, the exits for nothing to list, the list order and the timing line.
#include "driver/korventa_run.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "driver/exit_codes.h"
#include "support/area_dat_builder.h"
#include "support/fake_fs.h"

namespace kv {
namespace {

constexpr int64_t kStart = 1718452800;  // 2024-06-15 12:00:00 UTC

// The first reading is the start of the run; every later one is `elapsed`
// seconds on.
class SteppingClock : public platform::Clock {
 public:
  explicit SteppingClock(int64_t elapsed) : elapsed_(elapsed) {}
  // Each Session builds its own clock, so the first call marks the start and every later call
  // returns kStart + elapsed_. However many readings the run takes, it lasts exactly elapsed_
  // seconds: 125 reads as 2 minutes and 5 seconds (2·60 + 5).
  int64_t now() const override {
    if (first_) {
      first_ = false;
      return kStart;
    }
    return kStart + elapsed_;
  }
  int64_t monotonicMs() const override { return 0; }

 private:
  int64_t elapsed_;
  mutable bool first_ = true;
};

// Members are built in declaration order, so fs, clock, env and both consoles exist before host
// and ctx are built from them; reordering the fields would hand host unbuilt objects.
struct Session {
  explicit Session(int64_t elapsed = 0)
      : clock(elapsed), host(fs, clock, env, err), ctx(host, out, err) {
    // The environment maps drive C to /c, and this directory is that drive's root, so it exists in
    // every test even when none adds a file under it.
    fs.addDir("/c");
  }
  // args is taken by value, so the program name goes in as argv[0] without changing the caller's
  // list, and argc counts it: {"/Q"} becomes argc 2.
  int operator()(std::vector<const char*> args) {
    args.insert(args.begin(), "korventa");
    return runKorventa(ctx, static_cast<int>(args.size()), args.data());
  }
  // One area of privilege Twit (shown even without lists) holding one
  // described file.
  void addTwitArea() {
    fs.addFile("/AREA.DAT",
               test::AreaDatBuilder().addArea("TWIT", "C:\\FILES\\TWIT", kPrivTwit).bytes());
    fs.addFile("/c/FILES/TWIT/A.ZIP", std::string(100, 'z'));
    fs.addFile("/c/FILES/TWIT/FILES.BBS", "A.ZIP  An archive\r\n");
  }

  test::FakeFs fs;
  SteppingClock clock;
  platform::Environment env{{{"OS2_DRIVE_C", "/c"}}};
  platform::StringConsole out;
  platform::StringConsole err;
  platform::Host host;
  RunContext ctx;
};

// Repeats one border byte n times; every horizontal run in the box is made this way.
std::string run22(size_t n) { return std::string(n, '\xcd'); }
std::string padRight(const std::string& s, size_t w) {
  // Truncates to w when too long, so a long label can never widen a box line.
  return s.size() >= w ? s.substr(0, w) : s + std::string(w - s.size(), ' ');
}
std::string padLeft(const std::string& s, size_t w) {
  // Unlike padRight this never truncates: a value longer than w keeps its length, and the
  // line-width test then catches the wider line.
  return s.size() >= w ? s : std::string(w - s.size(), ' ') + s;
}

// A leading blank line, a 39-column top (15 blanks, two corners and a run of 22), then six lines
// of 55 columns. The title line is 1 + 14 + 1 + 22 (" KORVENTA version 5.9q") + 1 + 15 + 1 = 55.
std::string expectedBox() {
  return "\n" + std::string(15, ' ') + "\xc9" + run22(22) + "\xbb\n" + "\xc9" + run22(14) +
         "\xb9 KORVENTA version 5.9q\xcc" + run22(15) + "\xbb\n" + "\xba" + kRightsLabel + "\xc8" +
         run22(22) + "\xbc" + kTermsLabel + "\xba\n" + "\xba  MAXIMUS CBCS " +
         padRight(kProductDescription, 38) + "\xba\n" + "\xba      by " +
         padRight(kAuthorName, 13) + ", " + padRight(kAuthorTown, 29) + "\xba\n" + "\xba" +
         padRight(kAuthorPhone, 29) + padLeft(kAuthorNetAddress, 24) + "\xba\n" + "\xc8" +
         run22(53) + "\xbc\n";
}

const char kHelp[] =
    "Syntax:  [drive:][path]KORVENTA  [@filespec]  [/H | /Q | /V]\n\n"
    "@filespec   - '@' followed by filespec of Korventa's parameter file\n"
    "/H          - Display this HELP-screen\n"
    "/Q          - Suppress all progress messages\n"
    "/V          - Display extensive progress messages\n"
    "--dry-run   - Show what would be written, write nothing\n"
    "\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\n"
    "Read documentation and sample configuration file for details and defaults.\n";

const char kNoArea[] =
    "Not a single list-area falls withing report criteria, or\n"
    "no download paths found at all, KORVENTA terminated\n";
const char kNoFile[] =
    "Not a single list falls withing report criteria, or\n"
    "no download paths found at all, KORVENTA terminated\n";

TEST(IdentificationBox, LinesAreFiftyFiveColumnsWide) {
  std::string box = expectedBox();
  // start = 1 skips the leading newline, and the 39-column top line is counted but not measured.
  // The rights/terms line reaches 55 only if the two labels together are 29 characters.
  size_t start = 1, lines = 0;
  for (size_t nl; (nl = box.find('\n', start)) != std::string::npos; start = nl + 1, ++lines) {
    if (lines > 0) {
      EXPECT_EQ(nl - start, 55u) << "line " << lines + 1;
    }
  }
  EXPECT_EQ(lines, 7u);
}

TEST(CommandLine, HelpShowsBoxAndHelpAndEndsWithOne) {
  // Every spelling, slash or dash and in any case, must give the same screen.
  for (const char* option : {"/H", "-h", "/?", "-Help", "--help"}) {
    Session run;
    // Help ends the run with 1 before the configuration is looked for, so err stays empty though
    // no KORVENTA.CFG exists.
    EXPECT_EQ(run({option}), 1) << option;
    EXPECT_EQ(run.out.text, expectedBox() + kHelp) << option;
    EXPECT_EQ(run.err.text, "") << option;
  }
  Session quietThenHelp;
  EXPECT_EQ(quietThenHelp({"/Q", "/H"}), 1);
  EXPECT_EQ(quietThenHelp.out.text, expectedBox() + kHelp);
}

TEST(CommandLine, VersionPrintsNameAndVersionAndEndsWithZero) {
  Session run;
  // --version overrides the /V before it and prints only name and version, exit 0.
  EXPECT_EQ(run({"/V", "--version"}), 0);
  EXPECT_EQ(run.out.text, "KORVENTA 5.9q\n");
  EXPECT_EQ(run.err.text, "");
  EXPECT_FALSE(run.fs.has("/KORVENTA.CFG"));
}

TEST(CommandLine, HelpThenQuietRunsQuietly) {
  Session run;
  run.fs.addFile("/AREA.DAT", test::AreaDatBuilder().addArea("A", "C:\\A", 0).bytes());
  // A /Q after /H cancels the help, so the run goes on. It reports the missing configuration
  // (rc=2), and with no lists configured no area is selected, so it ends with 8.
  EXPECT_EQ(run({"/H", "/Q"}), 8);
  EXPECT_EQ(run.out.text, kNoArea);
  EXPECT_EQ(run.err.text, "\tCould not open inputfile: KORVENTA.CFG, rc=2\n");
}

TEST(CommandLine, LevelOptionsLastOneWinsAndStrayWordsAreIgnored) {
  struct Case {
    std::vector<const char*> args;
    ProgressLevel level;
  };
  constexpr ProgressLevel kQuiet = ProgressLevel::kQuiet;
  // Mixed case and long forms count alike, and the last level option decides. Unknown options and
  // stray words leave the level as it was.
  const Case cases[] = {
      {{}, ProgressLevel::kNormal},
      {{"/q"}, kQuiet},
      {{"-Quiet"}, kQuiet},
      {{"/QUIET"}, kQuiet},
      {{"/V", "/Q"}, kQuiet},
      {{"/Q", "-v"}, ProgressLevel::kVerbose},
      {{"/Q", "/X", "stray", "/", "-"}, kQuiet},
  };
  for (const Case& c : cases) {
    Session run;
    run(c.args);  // ends early: no AREA.DAT
    // The settings are read after the run, so this is the level that parsing left; the trace names
    // the case by its argument count.
    EXPECT_TRUE(run.ctx.settings.progressLevel == c.level) << c.args.size();
  }
}

TEST(CommandLine, AtArgumentNamesTheConfigurationFile) {
  Session run;
  run.fs.addFile("/c/CFG/MY.CFG", "AreaDat c:\\max\\area.dat\n");
  // The last @ argument wins, so first.cfg is never needed, and the name is stored upper-cased.
  // The AreaDat it names does not exist, and that open's rc, 3, becomes the exit code.
  EXPECT_EQ(run({"@c:\\cfg\\first.cfg", "@c:\\cfg\\my.cfg", "/Q"}), 3);
  EXPECT_STREQ(run.ctx.settings.configFileName, "C:\\CFG\\MY.CFG");
  EXPECT_EQ(run.err.text, "\tCould not open inputfile: C:\\MAX\\AREA.DAT, rc=3\n");

  Session longName;
  std::string arg = "@" + std::string(200, 'k');
  longName({arg.c_str(), "/Q"});
  // A 200-character name is cut to 127 characters and upper-cased.
  EXPECT_EQ(std::string(longName.ctx.settings.configFileName), std::string(127, 'K'));

  Session empty;
  empty({"@", "/Q"});
  EXPECT_STREQ(empty.ctx.settings.configFileName, "");
  // A bare @ leaves the name empty, and its open failure is the first line on err; rfind(…, 0) ==
  // 0 tests for a prefix.
  EXPECT_EQ(empty.err.text.rfind("\tCould not open inputfile: , rc=2\n", 0), 0u);
}

TEST(WholeRun, NoSelectedAreaEndsWithEight) {
  // The only list names no privilege: the highest list privilege stays Twit.
  Session run;
  // The NORMAL area has privilege 2, so with the cut-off left at Twit it falls outside every list.
  run.fs.addFile("/KORVENTA.CFG", "AllFileList Queen ALL\n");
  run.fs.addFile("/AREA.DAT", test::AreaDatBuilder().addArea("NORMAL", "C:\\N", 2).bytes());
  EXPECT_EQ(run({}), 8);
  EXPECT_EQ(run.out.text, expectedBox() + "Processing configuration file: KORVENTA.CFG\n" +
                              "Collecting filearea information from AREA.DAT\n" + kNoArea);
  EXPECT_EQ(run.err.text, "");
  EXPECT_STREQ(run.ctx.settings.title, "KORVENTA59q");
}

TEST(WholeRun, NoFileCollectedEndsWithTen) {
  Session run;
  // The area's directory exists but is empty, so the area step passes, nothing is collected, and
  // the run ends with 10.
  run.fs.addFile("/AREA.DAT", test::AreaDatBuilder().addArea("EMPTY", "C:\\EMPTY", -2).bytes());
  run.fs.addDir("/c/EMPTY");
  EXPECT_EQ(run({"/Q"}), 10);
  EXPECT_EQ(run.out.text.substr(run.out.text.size() - std::string(kNoFile).size()), kNoFile);
}

TEST(WholeRun, TimingLineShowsMinutesAndSeconds) {
  const std::pair<int64_t, const char*> cases[] = {
      {7, "completed in 0 minutes and 7 seconds.\n\n"},
      {125, "completed in 2 minutes and 5 seconds.\n\n"},
  };
  for (const auto& [elapsed, text] : cases) {
    // Each case gets a fresh clock, so elapsed sets the whole run's duration: 7 gives 0 minutes
    // and 7 seconds.
    Session run(elapsed);
    run.addTwitArea();
    EXPECT_EQ(run({}), 0);
    std::string tail = std::string("\nKORVENTA version 5.9q by ") + kAuthorName + " " + text;
    ASSERT_GE(run.out.text.size(), tail.size());
    EXPECT_EQ(run.out.text.substr(run.out.text.size() - tail.size()), tail);
    // One file in one area: the entry array and the settings' count both hold exactly one entry.
    EXPECT_EQ(run.ctx.entries.size(), 1u);
    EXPECT_EQ(run.ctx.settings.entryCount, 1u);
  }
}

TEST(WholeRun, QuietRunPrintsOneEmptyLine) {
  Session run;
  run.addTwitArea();
  EXPECT_EQ(run({"/Q"}), 0);
  EXPECT_EQ(run.out.text, "\n");
}

TEST(WholeRun, VerboseRunCountsAreas) {
  Session run;
  run.addTwitArea();
  EXPECT_EQ(run({"/V"}), 0);
  EXPECT_NE(run.out.text.find("Configuration file processing completed\n"), std::string::npos);
  EXPECT_NE(run.out.text.find("Collecting information from 1 file-area's\n"), std::string::npos);
}

// ------------------------------------------------------------- run lock

TEST(RunLock, LockFileLiesBesideTheAreaFile) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\MAX\\AREA.DAT", "C:\\MAX\\KORVENTA.LCK"},
      {"AREA.DAT", "KORVENTA.LCK"},
      {"C:AREA.DAT", "C:KORVENTA.LCK"},
      {"C:\\AREA.DAT", "C:\\KORVENTA.LCK"},
      {"..\\MAX/AREA.DAT", "..\\MAX/KORVENTA.LCK"},
      {"/SRV/BBS/AREA.DAT", "/SRV/BBS/KORVENTA.LCK"},
      {"", "KORVENTA.LCK"},
  };
  // The lock name replaces whatever follows the last backslash, slash or colon. "C:AREA.DAT" keeps
  // "C:" and "..\MAX/AREA.DAT" keeps "..\MAX/"; a name with none of these, or an empty one, gives
  // the bare KORVENTA.LCK.
  for (const auto& [area, lock] : cases) EXPECT_EQ(runLockName(area), lock) << area;
}

// Notes at every reading whether the run lock is held; the first reading
// starts the run, the last one is the timing line's.
class LockWatchingClock : public platform::Clock {
 public:
  LockWatchingClock(const test::FakeFs& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
  int64_t now() const override {
    // The first entry belongs to the start reading and the last to the timing line. The returned
    // time never moves, so the run always measures 0 seconds.
    held.push_back(fs_.isLocked(path_));
    return kStart;
  }
  int64_t monotonicMs() const override { return 0; }
  mutable std::vector<bool> held;

 private:
  const test::FakeFs& fs_;
  std::string path_;
};

// Every file's bytes and time stamp, to show that a run touched nothing.
std::map<std::string, std::pair<std::string, int64_t>> snapshot(const test::FakeFs& fs) {
  std::map<std::string, std::pair<std::string, int64_t>> files;
  // Keyed by path, so two snapshots are equal only if the same files exist with the same bytes and
  // modification times.
  for (const std::string& path : fs.allFiles()) files[path] = {fs.file(path), fs.node(path)->mtime};
  return files;
}

// A BBS with its area file in C:\MAX\, one area, a configuration that writes
// an ALL list and rewrites FILES.BBS.
struct LockedBbs {
  // The clock watches the lock beside C:\MAX\AREA.DAT, which the drive mapping places at /c/MAX.
  LockedBbs() : clock(fs, "/c/MAX/KORVENTA.LCK"), host(fs, clock, env, err), ctx(host, out, err) {
    fs.addFile("/c/MAX/AREA.DAT",
               test::AreaDatBuilder().addArea("UTIL", "C:\\FILES\\UTIL", kPrivNormal).bytes());
    fs.addFile("/c/FILES/UTIL/A.ZIP", std::string(100, 'z'));
    fs.addFile("/c/FILES/UTIL/FILES.BBS", "A.ZIP  An archive\r\n");
    fs.addFile("/KORVENTA.CFG",
               "AreaDat C:\\MAX\\AREA.DAT\nAllFileList Normal/* ALL\nFilFilePath Normal/*\n");
    fs.setNow(kStart + 60);
  }
  int operator()() {
    const char* args[] = {"korventa", "/Q"};
    return runKorventa(ctx, 2, args);
  }

  test::FakeFs fs;
  LockWatchingClock clock;
  platform::Environment env{{{"OS2_DRIVE_C", "/c"}}};
  platform::StringConsole out;
  platform::StringConsole err;
  platform::Host host;
  RunContext ctx;
};

TEST(RunLock, HeldFromBeforeTheCollectionToTheEndOfTheRun) {
  LockedBbs run;
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(run.err.text, "");
  EXPECT_TRUE(run.fs.has("/c/MAX/KORVENTA.LCK"));
  EXPECT_EQ(run.fs.file("/c/MAX/KORVENTA.LCK"), "");
  ASSERT_GE(run.clock.held.size(), 2u);
  // At the start reading the lock is not yet taken.
  EXPECT_FALSE(run.clock.held.front());
  EXPECT_TRUE(run.clock.held.back()) << "lock released before the last list";
  EXPECT_FALSE(run.fs.isLocked("/c/MAX/KORVENTA.LCK"));
  EXPECT_TRUE(run.fs.has("/ALL.A~N"));

  // The lock file left on disk does not stop the next run.
  LockedBbs again;
  // A leftover lock file with content is used without being emptied or replaced, and the run still
  // ends with 0.
  again.fs.addFile("/c/MAX/KORVENTA.LCK", "left by an earlier run");
  EXPECT_EQ(again(), 0);
  EXPECT_EQ(again.err.text, "");
  EXPECT_EQ(again.fs.file("/c/MAX/KORVENTA.LCK"), "left by an earlier run");
}

TEST(RunLock, SecondRunEndsAtOnceTouchingNothing) {
  LockedBbs run;
  std::unique_ptr<platform::HostLock> other;
  // Another holder takes the lock first, spelled in lower case; the run must treat it as the same
  // file.
  ASSERT_EQ(run.host.lockFile("C:\\max\\korventa.lck", other), 0);
  const auto before = snapshot(run.fs);
  EXPECT_EQ(run(), 32);
  EXPECT_EQ(run.err.text, "\tAnother run holds C:\\MAX\\KORVENTA.LCK, KORVENTA terminated\n");
  EXPECT_EQ(run.out.text, "");
  // No list, catalogue or backup is written: every byte and time stamp is as it was.
  EXPECT_EQ(snapshot(run.fs), before);
  // Still the other holder's, found under its own spelling.
  EXPECT_TRUE(run.fs.isLocked("/c/MAX/korventa.lck"));
}

TEST(RunLock, LockFileThatCannotBeMadeIsReportedAndTheRunGoesOn) {
  LockedBbs run;
  // Creating the lock fails with rc=5. The run warns and goes on, still writing the list, the
  // rewritten FILES.BBS and its backup.
  run.fs.failLock("/c/MAX/KORVENTA.LCK", platform::kRcAccessDenied);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(run.err.text,
            "\tCould not create lock file C:\\MAX\\KORVENTA.LCK, rc=5; running without the run "
            "lock\n");
  EXPECT_TRUE(run.fs.has("/ALL.A~N"));
  EXPECT_TRUE(run.fs.has("/c/FILES/UTIL/FILES.BAK"));
}

// A writer that records which specification it was given.
void recordingWriter(RunContext& ctx, ListSpec& spec) {
  // One line per call, with the kind as its enum number, so the order of calls shows in out.
  ctx.out.printf("%d:%s\n", spec.kind, spec.fileName);
}

TEST(ListPhase, KindsRunInFixedOrderAndSpecsInConfigurationOrder) {
  const ListKind order[] = {kOrp, kDup, kOk,  kBbs, kNew,  kEmi, kGbl,
                            kAll, kIpf, kIp2, kFil, kHtml, kJson};
  ListStep steps[kListKindCount];
  // kListSteps must follow the order array; steps copies that order but puts the recorder in every
  // writer's place.
  for (int i = 0; i < kListKindCount; ++i) {
    EXPECT_EQ(kListSteps[i].kind, order[i]) << i;
    steps[i] = {order[i], recordingWriter};
  }

  Session run;
  RunSettings& s = run.ctx.settings;
  auto add = [&](ListKind kind, Privilege p, const char* name) {
    ListSpec& spec = appendListSpec(s, kind);
    spec.privilege = p;
    copyText(spec.fileName, name);
  };
  // Specs are added out of kind order, including two kAll specs, to show that kinds follow the
  // steps while specs within a kind keep the order they were added in.
  add(kAll, 10, "ONE");
  add(kFil, 11, "FIL");
  add(kOrp, 10, "ORPH");
  add(kAll, 2, "TWO");
  add(kOk, 12, "NEVER");
  add(kDup, 10, "DUPS");
  add(kJson, 2, "JS");
  add(kHtml, 2, "WEB");
  writeLists(run.ctx, steps);
  // Kinds come out as 0, 1, 7, 10, 11, 12, with ONE before TWO as added; the kOk spec of privilege
  // 12 gives no line.
  EXPECT_EQ(run.out.text, "0:ORPH\n1:DUPS\n7:ONE\n7:TWO\n10:FIL\n11:WEB\n12:JS\n");
}

TEST(Threads, KorventaThreadsElseTheProcessorCount) {
  struct Case {
    const char* value;  // nullptr: not set
    unsigned processors;
    unsigned threads;
  };
  // The value counts only as plain digits from 1 to 64 with no leading zero. 65, 0, -1, empty,
  // "two", "2x", " 2" and "007" fall back to the processor count, and 0 processors gives 1.
  const Case cases[] = {
      {nullptr, 2, 2}, {nullptr, 0, 1}, {"1", 8, 1},   {"3", 2, 3},   {"64", 2, 64},
      {"65", 2, 2},    {"0", 2, 2},     {"", 4, 4},    {"two", 2, 2}, {"-1", 2, 2},
      {"2x", 2, 2},    {" 2", 4, 4},    {"007", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    platform::Environment env;
    if (c.value) env.vars["KORVENTA_THREADS"] = c.value;
    EXPECT_EQ(collectionThreads(env, c.processors), c.threads);
  }
}

// A whole run over many areas writes the same lists, byte for byte, on one
// thread and on several.
TEST(Threads, WholeRunWritesTheSameOnAnyNumberOfThreads) {
  std::map<std::string, std::string> first;
  for (unsigned threads : {1u, 3u}) {
    SCOPED_TRACE(threads);
    Session run;
    // Set on the context before the run; the 1-thread pass is the reference the 3-thread pass must
    // match byte for byte.
    run.ctx.threads = threads;
    test::AreaDatBuilder areas;
    for (int i = 0; i < 24; ++i) {
      const std::string n = std::to_string(i);
      // Area i uses directory D(i/2), so areas 0 and 1 share D0, and the 24 areas fill 12
      // directories.
      areas.addArea(("AREA" + n).c_str(), ("C:\\FILES\\D" + std::to_string(i / 2)).c_str(),
                    kPrivNormal);
      // Area i gets 3 + i % 4 files of 100·f + i bytes: area 5 gets F5_0 to F5_3, of 5, 105, 205
      // and 305 bytes.
      for (int f = 0; f < 3 + i % 4; ++f)
        run.fs.addFile(
            "/c/FILES/D" + std::to_string(i / 2) + "/F" + n + "_" + std::to_string(f) + ".ZIP",
            std::string(static_cast<size_t>(100 * f + i), 'z'));
      run.fs.addFile("/c/FILES/D" + std::to_string(i / 2) + "/FILES.BBS",
                     "F" + n + "_0.ZIP  First of " + n + "\r\nGONE.ZIP  Offline\r\n");
    }
    run.fs.addFile("/AREA.DAT", areas.bytes());
    run.fs.addFile("/KORVENTA.CFG",
                   "AllFileList Normal\nNewFileList Normal\nDupFileList Normal\n"
                   "OrpFileList Normal\nFilFilePath Normal\n");
    // Two areas share each directory and its FILES.BBS: the rewrite of the
    // second is refused (7), the same way on any number of threads.
    EXPECT_EQ(run({"/V"}), kExitNotAllWritten);
    std::map<std::string, std::string> files;
    for (const std::string& path : run.fs.allFiles()) files[path] = run.fs.file(path);
    files["(out)"] = run.out.text;
    files["(err)"] = run.err.text;
    if (first.empty())
      first = files;
    else
      EXPECT_EQ(files, first);
  }
}

}  // namespace
}  // namespace kv
