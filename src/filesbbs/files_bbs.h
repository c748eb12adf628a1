// The description-file rewrite: after every list, a fresh FILES.BBS for
// every area of the run, which the description reader reads back as the
// same collection. Written once for every FIL list line (FilFilePath).
#pragma once

#include "model/records.h"
#include "model/run_context.h"

namespace kv::filesbbs {

// Writes the description files of every area the list line admits,
// each replacing the old file only when written whole (platform/replace.h),
// and sorts the shared pointer array by the list line's order.
void writeFilesBbs(RunContext& ctx, ListSpec& spec);

}  // namespace kv::filesbbs
