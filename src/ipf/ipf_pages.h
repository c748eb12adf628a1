// Pieces of the IPF documents shared by the IPF and IP2 writers: the frame
// (prolog with title and about pages, epilog), the overview page and the
// area headings. Internal to the ipf subsystem.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "model/records.h"
#include "model/run_context.h"
#include "platform/out_file.h"

namespace kv::ipf {

using platform::OutFile;

// Sorts the pointer array in the kind's order for the list's sort option
// (model/list_kinds.h), runs the counting pass and writes the title and
// about pages.
void writeProlog(RunContext& ctx, OutFile& out, const ListSpec& spec);

// Writes the epilog page (created-with block and bottom lines) and ends the
// document.
void writeEpilog(RunContext& ctx, OutFile& out);

// Writes the overview page: one row per area with files, its name a link to
// the area's page when `headed` holds the area's name (areas whose files all
// fall outside the list's date window get no page, and so no link).
// Refreshes runTimeText.
void writeOverviewPage(RunContext& ctx, OutFile& out, const ListSpec& spec,
                       const std::set<std::string>& headed);

// The paragraph that closes the page before `area`'s page: a link to it.
void writeContinueLink(OutFile& out, const AreaEntry& area);
// Opens the area's level-2 page with its information block.
void writeAreaHeading(RunContext& ctx, OutFile& out, const AreaEntry& area, const ListSpec& spec);

}  // namespace kv::ipf
