// KORVENTA's exit codes, all in one place. Only the run driver ends a run,
// so only it uses them; the manual lists them for the people who run the
// program from scripts.
//
// Two more kinds of exit are not constants here: a run stopped because the
// area file cannot be read ends with the host's return code for that read
// (2 file not found, 3 path not found, 5 access denied, 15 drive not
// mapped, ...), and a run stopped by SIGINT, SIGTERM or SIGHUP ends with 128
// plus the signal's number (platform/cleanup.h).
#pragma once

#include "platform/rc.h"

namespace kv {

inline constexpr int kExitOk = 0;
// The help screen was asked for (/H, /?, --help); nothing else was done.
inline constexpr int kExitHelpShown = 1;
// Memory ran out while the area table was read.
inline constexpr int kExitAreaTableMemory = 6;
// Some list or description file was not written, or was left as it was.
inline constexpr int kExitNotAllWritten = 7;
// The area file selects no area: nothing to list.
inline constexpr int kExitNoAreas = 8;
// The areas hold no file and no description: nothing to list.
inline constexpr int kExitNoFiles = 10;
// Memory ran out for the collection's entries or the pointer array, and
// wherever no phase has a code of its own (the lists, say).
inline constexpr int kExitOutOfMemory = 11;
// Memory ran out for the collection's texts (TextMemoryExhausted).
inline constexpr int kExitTextMemory = 12;
// Memory ran out while the configuration file was read.
inline constexpr int kExitConfigurationMemory = 14;
// Another run holds the run lock: a sharing violation.
inline constexpr int kExitRunLocked = platform::kRcSharingViolation;
// The collection lost track of its entries (CollectionMismatch).
inline constexpr int kExitInternalError = 99;

}  // namespace kv
