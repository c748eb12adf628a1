// KORVENTA's run in its fixed phases: command line and configuration, the
// area file, the run lock, the collection, the entry array, the lists, the
// timing line.
#include "driver/korventa_run.h"

#include <cctype>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "areas/areas.h"
#include "collect/collect.h"
#include "config/config.h"
#include "driver/exit_codes.h"
#include "model/failure.h"
#include "platform/ascii.h"

namespace kv {

using platform::upper;

namespace {

constexpr char kRunLockFileName[] = "KORVENTA.LCK";

// Double-line box characters of code page 437.
constexpr char kRun22[] =
    "\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd";
static_assert(sizeof kRun22 == 23, "one run of 22 horizontal lines");
constexpr char kSingleLine = '\xc4';

void showIdentification(RunContext& ctx) {
  platform::Console& out = ctx.out;
  out.printf("\n%15s\xc9%.22s\xbb\n", "", kRun22);
  out.printf("\xc9%.14s\xb9 %8.8s version %c.%c%c\xcc%.15s\xbb\n", kRun22, kProgramName,
             kVersionMajor, kVersionMinor, kVersionRevision, kRun22);
  out.printf("\xba%-14.14s\xc8%.22s\xbc%-15.15s\xba\n", kRightsLabel, kRun22, kTermsLabel);
  out.printf("\xba  %s %-38.38s\xba\n", kBbsName, kProductDescription);
  out.printf("\xba      by %-13.13s, %-29s\xba\n", kAuthorName, kAuthorTown);
  out.printf("\xba%-29s%24s\xba\n", kAuthorPhone, kAuthorNetAddress);
  out.printf("\xc8%.22s%.22s%.9s\xbc\n", kRun22, kRun22, kRun22);
}

void showHelp(RunContext& ctx) {
  platform::Console& out = ctx.out;
  out.printf("Syntax:  [drive:][path]KORVENTA  [@filespec]  [/H | /Q | /V]\n\n");
  out.printf("@filespec   - '@' followed by filespec of Korventa's parameter file\n");
  out.printf("/H          - Display this HELP-screen\n");
  out.printf("/Q          - Suppress all progress messages\n");
  out.printf("/V          - Display extensive progress messages\n");
  out.printf("--dry-run   - Show what would be written, write nothing\n");
  out.write(std::string(11, kSingleLine) + "\n");
  out.printf("Read documentation and sample configuration file for details and defaults.\n");
}

void takeArgument(RunSettings& s, const char* arg) {
  // The host's habit: --help asks for the help screen, never for a run.
  if (std::string_view(arg) == "--help") {
    s.progressLevel = ProgressLevel::kHelp;
    return;
  }
  if (std::string_view(arg) == "--dry-run") {
    s.dryRun = true;
    return;
  }
  if (arg[0] == '@') {
    std::string name(arg + 1);
    for (char& c : name) c = upper(c);
    copyText(s.configFileName, name, 127);
    return;
  }
  if (arg[0] != '/' && arg[0] != '-') return;
  switch (upper(arg[1])) {
    case 'H':
    case '?':
      s.progressLevel = ProgressLevel::kHelp;
      break;
    case 'Q':
      s.progressLevel = ProgressLevel::kQuiet;
      break;
    case 'V':
      s.progressLevel = ProgressLevel::kVerbose;
      break;
    default:
      break;  // other letters leave the level unchanged
  }
}

// Country information, time text, arguments, box, help screen, the
// configuration and the list totals. Returns the exit code when the run
// ends here (--version, the help screen).
std::optional<int> readCommandLine(RunContext& ctx, int argc, const char* const* argv,
                                   RunPhase& phase) {
  RunSettings& s = ctx.settings;
  s.countryInfo = ctx.host.country();
  ctx.refreshTimeText();
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--version") {
      ctx.out.printf("%s %c.%c%c\n", kProgramName, kVersionMajor, kVersionMinor, kVersionRevision);
      return kExitOk;
    }
  }
  for (int i = 1; i < argc; ++i) takeArgument(s, argv[i]);
  // A dry run goes through every phase but writes nothing; each output is
  // reported on standard output instead (/V: with the lines it would drop).
  if (s.dryRun) ctx.host.setDryRun(ctx.out, s.verbose());
  if (!s.quiet()) showIdentification(ctx);
  if (s.progressLevel == ProgressLevel::kHelp) {
    showHelp(ctx);
    return kExitHelpShown;
  }
  phase = RunPhase::kConfiguration;
  config::readConfiguration(ctx, s.configFileName);
  phase = RunPhase::kSetUp;
  deriveListTotals(s);
  if (s.verbose()) ctx.out.printf("Configuration file processing completed\n");
  return std::nullopt;
}

// The two "Not a single list" lines on standard output; returns `code`.
int nothingToList(RunContext& ctx, const char* what, int code) {
  ctx.out.printf("Not a single list%s falls withing report criteria, or\n", what);
  ctx.out.printf("no download paths found at all, %s terminated\n", kProgramName);
  return code;
}

void buildEntryArray(RunContext& ctx, uint32_t entryCount) {
  ctx.entries.clear();
  ctx.keptOrders = {};
  ctx.entries.reserve(entryCount);
  for (FileEntry* e = ctx.collection.head; e; e = e->next) ctx.entries.push_back(e);
}

void showTiming(RunContext& ctx) {
  if (ctx.settings.quiet()) {
    ctx.out.printf("\n");
    return;
  }
  ctx.out.printf("\n%s version %c.%c%c by %s ", kProgramName, kVersionMajor, kVersionMinor,
                 kVersionRevision, kAuthorName);
  long elapsed = static_cast<long>(ctx.host.now() - ctx.startTime);
  ctx.out.printf("completed in %ld minutes and %ld seconds.\n\n", elapsed / 60, elapsed % 60);
}

// Two runs over one BBS would write the same lists and description files
// at the same time, each under the other's feet. A run therefore holds an
// exclusive lock on a file beside the area file from before it collects
// anything until it ends; a second run does not wait for it but stops at
// once (exit code 32, a sharing violation), having written nothing. A lock
// file that cannot be made (a read-only BBS directory) is reported, and the
// run goes on without the lock rather than not at all.
// False when another run holds the lock.
bool lockRun(RunContext& ctx, std::unique_ptr<platform::HostLock>& lock) {
  const std::string name = runLockName(ctx.settings.areaFileName);
  const int rc = ctx.host.lockFile(name, lock);
  if (rc == platform::kRcSharingViolation) {
    ctx.err.printf("\tAnother run holds %s, %s terminated\n", name.c_str(), kProgramName);
    return false;
  }
  if (rc != platform::kRcOk)
    ctx.err.printf("\tCould not create lock file %s, rc=%d; running without the run lock\n",
                   name.c_str(), rc);
  return true;
}

// The phases in order; returns the exit code. `phase` follows the run, so
// that a failure can be told by where it happened.
int runPhases(RunContext& ctx, int argc, const char* const* argv, RunPhase& phase) {
  RunSettings& s = ctx.settings;
  ctx.startTime = ctx.host.now();
  std::string title = std::string(kProgramName) + kVersionMajor + kVersionMinor + kVersionRevision;
  copyText(s.title, title);

  if (const std::optional<int> code = readCommandLine(ctx, argc, argv, phase)) return *code;

  phase = RunPhase::kAreas;
  const uint16_t areaCount = areas::readAreas(ctx);
  phase = RunPhase::kSetUp;
  if (areaCount == 0) return nothingToList(ctx, "-area", kExitNoAreas);
  // Held until the run ends, whichever way it ends. A dry run writes
  // nothing, not even the lock file, and changes nothing to guard.
  std::unique_ptr<platform::HostLock> runLock;
  if (!s.dryRun && !lockRun(ctx, runLock)) return kExitRunLocked;
  if (s.verbose())
    ctx.out.printf("Collecting information from %u file-area's\n",
                   static_cast<unsigned>(areaCount));

  phase = RunPhase::kCollection;
  const uint32_t entryCount = collect::collectFiles(ctx);
  phase = RunPhase::kSetUp;
  s.entryCount = entryCount;
  if (entryCount == 0) return nothingToList(ctx, "", kExitNoFiles);

  phase = RunPhase::kEntryArray;
  buildEntryArray(ctx, entryCount);
  phase = RunPhase::kLists;
  writeLists(ctx, kListSteps);
  showTiming(ctx);
  // A list or description file that was not written (or was left as it
  // was, to keep its content safe) is no success.
  return ctx.host.unwrittenOutputs() > 0 ? kExitNotAllWritten : kExitOk;
}

}  // namespace

std::string runLockName(const char* areaFileName) {
  const std::string_view area(areaFileName);
  size_t cut = area.find_last_of("\\/");
  if (cut == std::string_view::npos && area.size() >= 2 && area[1] == ':') cut = 1;
  const size_t keep = cut == std::string_view::npos ? 0 : cut + 1;
  return std::string(area.substr(0, keep)) + kRunLockFileName;
}

void writeLists(RunContext& ctx, const ListStep (&steps)[kListKindCount]) {
  for (const ListStep& step : steps) {
    for (ListSpec& spec : ctx.settings.listSpecs[step.kind]) {
      if (spec.privilege <= kPrivHidden) step.writer(ctx, spec);
    }
  }
}

unsigned collectionThreads(const platform::Environment& env, unsigned processors) {
  constexpr unsigned kMostThreads = 64;
  if (const std::optional<std::string> v = env.get("KORVENTA_THREADS")) {
    unsigned n = 0;
    bool digits = !v->empty() && v->size() <= 2;
    for (char c : *v) {
      if (c < '0' || c > '9') digits = false;
      n = n * 10 + static_cast<unsigned>(c - '0');
    }
    if (digits && n >= 1 && n <= kMostThreads) return n;
  }
  return processors >= 1 ? processors : 1;
}

int failedRun(RunContext& ctx, RunPhase phase, const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const AreaFileUnreadable& f) {
    ctx.err.printf("\tCould not open inputfile: %s, rc=%d\n", f.fileName.c_str(), f.rc);
    ctx.out.flush();
    ctx.err.flush();
    return f.rc;
  } catch (const CollectionMismatch& f) {
    ctx.host.beep(880, 50);
    ctx.host.beep(440, 50);
    ctx.host.beep(880, 50);
    ctx.err.printf(
        "%s internal error in data collection phase:\n"
        "\tentry-count (%lu) not equal chainsize (%lu)\n",
        kProgramName, static_cast<unsigned long>(f.counted), static_cast<unsigned long>(f.chained));
    return kExitInternalError;
  } catch (const std::bad_alloc& f) {
    const bool forTexts = dynamic_cast<const TextMemoryExhausted*>(&f) != nullptr;
    // Only the pointer array's shortage is told on standard output.
    platform::Console& shown = phase == RunPhase::kEntryArray ? ctx.out : ctx.err;
    shown.printf("Insufficient memory, %s terminated\n", kProgramName);
    switch (phase) {
      case RunPhase::kConfiguration:
        return kExitConfigurationMemory;
      case RunPhase::kAreas:
        return kExitAreaTableMemory;
      case RunPhase::kCollection:
        return forTexts ? kExitTextMemory : kExitOutOfMemory;
      case RunPhase::kSetUp:
      case RunPhase::kEntryArray:
      case RunPhase::kLists:
        break;
    }
    return kExitOutOfMemory;
  }
}

int runKorventa(RunContext& ctx, int argc, const char* const* argv) {
  RunPhase phase = RunPhase::kSetUp;
  try {
    return runPhases(ctx, argc, argv, phase);
  } catch (const std::bad_alloc&) {
    return failedRun(ctx, phase, std::current_exception());
  } catch (const AreaFileUnreadable&) {
    return failedRun(ctx, phase, std::current_exception());
  } catch (const CollectionMismatch&) {
    return failedRun(ctx, phase, std::current_exception());
  }
}

}  // namespace kv
