// KORVENTA's run: command line, configuration, areas, the run lock,
// collection, entry array, the lists in their fixed order, and the timing
// line.
#pragma once

#include <string>

#include "model/list_kinds.h"
#include "model/records.h"
#include "model/run_context.h"

namespace kv {

// Runs KORVENTA with the given arguments and returns the exit code (every
// exit of the program, RunExit included, comes back as a return value).
int runKorventa(RunContext& ctx, int argc, const char* const* argv);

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
