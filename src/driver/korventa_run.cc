// KORVENTA's run in its fixed phases: command line and configuration, the
// area file, the run lock, the collection, the entry array, the lists, the
// timing line.
#include "driver/korventa_run.h"

#include <cctype>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "areas/areas.h"
#include "collect/collect.h"
#include "config/config.h"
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
    s.progressLevel = 'H';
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
      s.progressLevel = 'H';
      break;
    case 'Q':
      s.progressLevel = 'Q';
      break;
    case 'V':
      s.progressLevel = 'V';
      break;
    default:
      break;  // other letters leave the level unchanged
  }
}

// Country information, time text, arguments, box, help screen, the
// configuration and the list totals.
void readCommandLine(RunContext& ctx, int argc, const char* const* argv) {
  RunSettings& s = ctx.settings;
  s.countryInfo = ctx.host.country();
  ctx.refreshTimeText();
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--version") {
      ctx.out.printf("%s %c.%c%c\n", kProgramName, kVersionMajor, kVersionMinor, kVersionRevision);
      endRun(0);
    }
  }
  for (int i = 1; i < argc; ++i) takeArgument(s, argv[i]);
  // A dry run goes through every phase but writes nothing; each output is
  // reported on standard output instead (/V: with the lines it would drop).
  if (s.dryRun) ctx.host.setDryRun(ctx.out, s.verbose());
  if (s.progressLevel != 'Q') showIdentification(ctx);
  if (s.progressLevel == 'H') {
    showHelp(ctx);
    endRun(1);
  }
  config::readConfiguration(ctx, s.configFileName);
  deriveListTotals(s);
  if (s.verbose()) ctx.out.printf("Configuration file processing completed\n");
}

// Ends the run with the two "Not a single list" lines on standard output.
[[noreturn]] void nothingToList(RunContext& ctx, const char* what, int code) {
  ctx.out.printf("Not a single list%s falls withing report criteria, or\n", what);
  ctx.out.printf("no download paths found at all, %s terminated\n", kProgramName);
  endRun(code);
}

void buildEntryArray(RunContext& ctx, uint32_t entryCount) {
  try {
    ctx.entries.clear();
    ctx.keptOrders = {};
    ctx.entries.reserve(entryCount);
    for (FileEntry* e = ctx.collection.head; e; e = e->next) ctx.entries.push_back(e);
  } catch (const std::bad_alloc&) {
    // This one message goes to standard output.
    ctx.out.printf("Insufficient memory, %s terminated\n", kProgramName);
    endRun(11);
  }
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
std::unique_ptr<platform::HostLock> lockRun(RunContext& ctx) {
  const std::string name = runLockName(ctx.settings.areaFileName);
  std::unique_ptr<platform::HostLock> lock;
  const int rc = ctx.host.lockFile(name, lock);
  if (rc == platform::kRcSharingViolation) {
    ctx.err.printf("\tAnother run holds %s, %s terminated\n", name.c_str(), kProgramName);
    endRun(rc);
  }
  if (rc != platform::kRcOk)
    ctx.err.printf("\tCould not create lock file %s, rc=%d; running without the run lock\n",
                   name.c_str(), rc);
  return lock;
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
    if (!step.writer) continue;
    for (ListSpec& spec : ctx.settings.listSpecs[step.kind]) {
      if (spec.privilege <= kPrivHidden) step.writer(ctx, spec);
    }
  }
}

int runKorventa(RunContext& ctx, int argc, const char* const* argv) {
  RunSettings& s = ctx.settings;
  try {
    ctx.startTime = ctx.host.now();
    std::string title =
        std::string(kProgramName) + kVersionMajor + kVersionMinor + kVersionRevision;
    copyText(s.title, title);

    readCommandLine(ctx, argc, argv);

    uint16_t areaCount = areas::readAreas(ctx);
    if (areaCount == 0) nothingToList(ctx, "-area", 8);
    // Held until the run ends, whichever way it ends. A dry run writes
    // nothing, not even the lock file, and changes nothing to guard.
    const std::unique_ptr<platform::HostLock> runLock = s.dryRun ? nullptr : lockRun(ctx);
    if (s.verbose())
      ctx.out.printf("Collecting information from %u file-area's\n",
                     static_cast<unsigned>(areaCount));

    uint32_t entryCount = collect::collectFiles(ctx);
    s.entryCount = entryCount;
    if (entryCount == 0) nothingToList(ctx, "", 10);

    buildEntryArray(ctx, entryCount);
    writeLists(ctx, kListSteps);
    showTiming(ctx);
    // A list or description file that was not written (or was left as it
    // was, to keep its content safe) is no success.
    return ctx.host.unwrittenOutputs() > 0 ? kExitNotAllWritten : 0;
  } catch (const RunExit& e) {
    return e.code;
  } catch (const std::bad_alloc&) {
    // Memory ran out where no phase caught it (the lists, say).
    ctx.err.printf("Insufficient memory, %s terminated\n", kProgramName);
    return 11;
  }
}

}  // namespace kv
