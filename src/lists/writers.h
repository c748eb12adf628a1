// The list writers, one per list kind. Each names and opens its own output,
// sorts the shared pointer array in place, refills the area counters, writes
// and closes. A list that cannot be written is reported and skipped.
#pragma once

#include "model/records.h"
#include "model/run_context.h"

namespace kv::lists {

void writeOrpList(RunContext& ctx, ListSpec& spec);
void writeDupList(RunContext& ctx, ListSpec& spec);
void writeOkList(RunContext& ctx, ListSpec& spec);
void writeBbsList(RunContext& ctx, ListSpec& spec);
void writeNewList(RunContext& ctx, ListSpec& spec);
void writeEmiList(RunContext& ctx, ListSpec& spec);
void writeGblList(RunContext& ctx, ListSpec& spec);
void writeAllList(RunContext& ctx, ListSpec& spec);
// The web lists: what the ALL list of the same specification shows, as one
// self-contained UTF-8 HTML page and as a JSON catalogue (web_lists.h).
void writeHtmlList(RunContext& ctx, ListSpec& spec);
void writeJsonList(RunContext& ctx, ListSpec& spec);

}  // namespace kv::lists
