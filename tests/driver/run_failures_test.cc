// How failures end a run: the phase where a failure happened and the
// failure itself choose the message and the exit code, and only the driver
// prints them.
#include <gtest/gtest.h>

#include <exception>
#include <new>
#include <string>
#include <vector>

#include "driver/exit_codes.h"
#include "driver/korventa_run.h"
#include "model/failure.h"
#include "support/area_dat_builder.h"
#include "support/host_fixture.h"

namespace kv {
namespace {

using test::FakeFs;

// Every out-of-memory case prints this same line; only the exit code and the stream differ.
constexpr char kNoMemory[] = "Insufficient memory, KORVENTA terminated\n";
// Three bell bytes come first; the counts are those of CollectionMismatch{3, 4}.
constexpr char kMismatch[] =
    "\a\a\a"
    "KORVENTA internal error in data collection phase:\n"
    "\tentry-count (3) not equal chainsize (4)\n";

template <class Failure>
std::exception_ptr thrown(Failure f) {
  // Turns a failure into the thrown form that failedRun receives.
  return std::make_exception_ptr(f);
}

struct FailureCase {
  const char* name;
  RunPhase phase;
  std::exception_ptr failure;
  int code;
  std::string out;
  std::string err;
};

TEST(FailedRun, PhaseAndFailureChooseMessageAndCode) {
  const std::exception_ptr noMemory = thrown(std::bad_alloc());
  const std::exception_ptr noTextMemory = thrown(TextMemoryExhausted());
  // bad_alloc maps by phase: configuration 14, areas 6, every other phase 11. TextMemoryExhausted
  // gives 12 only in the collection phase. The entry-array phase alone prints to out instead of
  // err.
  const FailureCase cases[] = {
      {"set-up", RunPhase::kSetUp, noMemory, 11, "", kNoMemory},
      {"configuration", RunPhase::kConfiguration, noMemory, 14, "", kNoMemory},
      {"areas", RunPhase::kAreas, noMemory, 6, "", kNoMemory},
      {"collection", RunPhase::kCollection, noMemory, 11, "", kNoMemory},
      {"collection texts", RunPhase::kCollection, noTextMemory, 12, "", kNoMemory},
      // Texts are told apart only where the collection keeps them.
      {"texts elsewhere", RunPhase::kLists, noTextMemory, 11, "", kNoMemory},
      {"entry array", RunPhase::kEntryArray, noMemory, 11, kNoMemory, ""},
      {"lists", RunPhase::kLists, noMemory, 11, "", kNoMemory},
      {"area file", RunPhase::kAreas, thrown(AreaFileUnreadable{"C:\\MAX\\AREA.DAT", 3}), 3, "",
       "\tCould not open inputfile: C:\\MAX\\AREA.DAT, rc=3\n"},
      {"chain", RunPhase::kCollection, thrown(CollectionMismatch{3, 4}), 99, "", kMismatch},
      {"chain below zero", RunPhase::kCollection, thrown(CollectionMismatch{-1, 0}), 99, "",
       "\a\a\aKORVENTA internal error in data collection phase:\n"
       "\tentry-count (18446744073709551615) not equal chainsize (0)\n"},
  };
  // A count of -1 prints as 18446744073709551615, which is 2^64 − 1, so the count is shown as
  // unsigned 64-bit. An unreadable area file ends with the host's rc, 3.
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::HostFixture f;
    // A fresh fixture per case, so out and err hold only what failedRun printed.
    EXPECT_EQ(failedRun(f.ctx, c.phase, c.failure), c.code);
    EXPECT_EQ(f.out.text, c.out);
    EXPECT_EQ(f.err.text, c.err);
  }
}

TEST(FailedRun, NamedCodesKeepTheirValues) {
  // Scripts that run the program test these numbers; they never move.
  const std::pair<int, int> codes[] = {
      {kExitOk, 0},
      {kExitHelpShown, 1},
      {kExitAreaTableMemory, 6},
      {kExitNotAllWritten, 7},
      {kExitNoAreas, 8},
      {kExitNoFiles, 10},
      {kExitOutOfMemory, 11},
      {kExitTextMemory, 12},
      {kExitConfigurationMemory, 14},
      {kExitRunLocked, 32},
      {kExitInternalError, 99},
  };
  for (const auto& [named, value] : codes) EXPECT_EQ(named, value);
}

TEST(FailedRun, AnythingElseIsNoFailureOfAPhase) {
  test::HostFixture f;
  // A failure of no known kind is rethrown unchanged and prints nothing.
  EXPECT_THROW(failedRun(f.ctx, RunPhase::kLists, thrown(std::out_of_range("x"))),
               std::out_of_range);
  EXPECT_EQ(f.err.text, "");
}

// Whole runs over a small BBS in which memory runs out at one host call: the
// call's phase decides the code.
struct MemoryCase {
  const char* name;
  // The host operation and the path on which memory runs out.
  FakeFs::Op op;
  const char* path;
  int code;
};

TEST(WholeRunOutOfMemory, EndsWithTheCodeOfThePhase) {
  // The code follows the phase of the failing call: reading the configuration gives 14 and reading
  // the area file 6. The directory scan, the description file read and the list file creation all
  // give 11.
  const MemoryCase cases[] = {
      {"configuration file", FakeFs::Op::Read, "/KORVENTA.CFG", 14},
      {"area file", FakeFs::Op::Read, "/AREA.DAT", 6},
      {"directory scan", FakeFs::Op::ListDir, "/c/FILES/TWIT", 11},
      {"description file", FakeFs::Op::Read, "/c/FILES/TWIT/FILES.BBS", 11},
      {"list file", FakeFs::Op::CreateNew, "/KORVENTA.A~T", 11},
  };
  for (const MemoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::HostFixture f;
    f.fs.addFile("/KORVENTA.CFG", "AllFileList Twit\n");
    f.fs.addFile("/AREA.DAT",
                 test::AreaDatBuilder().addArea("TWIT", "C:\\FILES\\TWIT", kPrivTwit).bytes());
    f.fs.addFile("/c/FILES/TWIT/A.ZIP", std::string(100, 'z'));
    f.fs.addFile("/c/FILES/TWIT/FILES.BBS", "A.ZIP  An archive\r\n");
    f.fs.exhaustMemoryOn(c.op, c.path);
    const char* argv[] = {"korventa", "/Q"};
    EXPECT_EQ(runKorventa(f.ctx, 2, argv), c.code);
    // In every case here the message goes to err.
    EXPECT_EQ(f.err.text, kNoMemory);
  }
}

TEST(WholeRun, UnreadableAreaFileEndsWithTheHostsCode) {
  test::HostFixture f;
  const char* argv[] = {"korventa", "/Q"};
  // With no files at all, both opens fail with rc=2. The missing configuration is only reported;
  // the missing area file ends the run with that rc.
  EXPECT_EQ(runKorventa(f.ctx, 2, argv), 2);
  EXPECT_EQ(f.err.text,
            "\tCould not open inputfile: KORVENTA.CFG, rc=2\n"
            "\tCould not open inputfile: AREA.DAT, rc=2\n");
}

}  // namespace
}  // namespace kv
