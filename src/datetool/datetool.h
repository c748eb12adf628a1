// QUENDRIL, the file-date utility: for every file matching a file
// specification it shows the creation, last-access and last-write dates and
// times, and in set mode makes each file's creation date and time equal to
// its last-write date and time.
//
// It reaches files only through platform::Host. The help screen, the lines
// and the failure messages go to `out`; "No file matches" and the
// note on a symbolic link left unchanged go to `err`.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/country.h"
#include "platform/host.h"

namespace kv::datetool {

// Longest file specification, and longest path of a file to change.
inline constexpr size_t kMaxPathLength = 255;

// Runs the program over its command line (argv[0] is the program name).
// Returns the exit code: 1 after the help screen (no argument, unknown
// option); after the walk over every specification 7 when set mode left a
// file unchanged (its open or the change failed, or it is a symbolic link),
// else 2 when a specification matched no file ("No file matches %s" on
// `err` for each), else 0.
//
// Command line: the first argument is always a file specification. A later
// argument is also a file specification when it holds a '/' after its first
// character or names an existing file (the shell has expanded a wildcard);
// otherwise "/" or "-" followed by S sets set mode, by Q quiet mode, by any
// other character asks for the help screen; anything else is ignored. Every
// file specification is searched in turn.
int runQuendril(platform::Host& host, platform::Console& out, platform::Console& err, int argc,
                const char* const* argv);

// The directory part of a file specification: everything up to and including
// its last '\' or '/', or without one its last ':'; empty without either.
std::string directoryPart(const std::string& spec);

// One output line: the name padded to 13 characters, then the creation,
// last-access and last-write dates and times, ending in '\n'. A longer name
// stands whole on a line of its own, and the dates follow on the next line
// in their usual columns. A date is " 3/15/94" with the year as years since
// 1900 (so 2003 gives 103), a time "10:04:06a" (model/date_text.h).
std::string fileLine(const std::string& name, const platform::FileInfo& info,
                     const platform::CountryInfo& country);

}  // namespace kv::datetool
