// The selection and order of the ALL list, shared with the lists that show
// what an ALL list of the same line would (HTML and JSON): the optional
// newest-first window and the sort of the entries the list walks.
//
// Internal to the lists subsystem; the public entry points are in writers.h.
#pragma once

#include <cstdint>

#include "lists/format.h"
#include "model/records.h"
#include "model/run_context.h"
#include "sorting/sorting.h"

namespace kv::lists::detail {

// Sorts the shared array as the ALL list does and returns how many entries
// at its front the list walks: with a period (limitUnit set) the array is
// sorted newest first and the list walks the entries of the date window,
// else the whole array; then those entries are sorted by the list's order
// (the kind's order for its sort option, model/list_kinds.h).
// Announces the re-sort at the verbose level through `frame`.
uint32_t selectLikeAllList(RunContext& ctx, const ListSpec& spec, ListFrame& frame,
                           const sorting::SelectionClock& clock);

}  // namespace kv::lists::detail
