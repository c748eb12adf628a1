// KORVENTA's run: command line, configuration, areas, the run lock,
// collection, entry array, the lists in their fixed order, and the timing
// line.
#pragma once

#include <exception>
#include <string>

#include "model/list_kinds.h"
#include "model/records.h"
#include "model/run_context.h"

namespace kv {

// Runs KORVENTA with the given arguments and returns the exit code
// (driver/exit_codes.h). Every way a run ends comes back as a return value;
// the failures of the phases (model/failure.h, std::bad_alloc) are caught
// here, where each phase ends, and told by failedRun().
int runKorventa(RunContext& ctx, int argc, const char* const* argv);

// The threads a run reads its areas with: KORVENTA_THREADS when it holds a
// whole number from 1 to 64 (1: everything on one thread), else
// `processors` (at least 1).
unsigned collectionThreads(const platform::Environment& env, unsigned processors);

// The stretches of a run whose failures end it differently.
enum class RunPhase {
  kSetUp,          // command line, list totals, run lock, between the phases
  kConfiguration,  // reading the configuration file
  kAreas,          // reading the area file
  kCollection,     // directories and description files
  kEntryArray,     // the pointer array the writers share
  kLists,          // the lists and the timing line
};

// Ends a run that `failure` (a failure of model/failure.h or a
// std::bad_alloc) stopped in `phase`: prints its message and returns the
// exit code. Memory that runs out gives "Insufficient memory, KORVENTA
// terminated" (on standard output for the pointer array, else on standard
// error) and 14, 6, 11 or 12 (texts) by phase; an unreadable area file the
// host's return code; a collection that lost track of its entries 99, after
// three beeps. Rethrows anything else.
int failedRun(RunContext& ctx, RunPhase phase, const std::exception_ptr& failure);

using ListWriter = void (*)(RunContext&, ListSpec&);

struct ListStep {
  ListKind kind;
  ListWriter writer;
};

// The run lock's file: KORVENTA.LCK in the area file's directory, in the
// OS/2 form the area file is named in ("C:\\MAX\\AREA.DAT" gives
// "C:\\MAX\\KORVENTA.LCK", "AREA.DAT" gives "KORVENTA.LCK").
std::string runLockName(const char* areaFileName);

// The writer of every list kind, step i for kind i (driver/list_table.cc):
// ORP, DUP, OK, BBS, NEW, EMI, GBL, ALL, IPF, IP2, FIL, HTML, JSON.
extern const ListStep kListSteps[kListKindCount];

// The list phase: for every step in order, calls the step's writer for each
// specification of its kind whose privilege is at most 11, in configuration
// order.
void writeLists(RunContext& ctx, const ListStep (&steps)[kListKindCount]);

}  // namespace kv
