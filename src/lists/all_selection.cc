/*
 * Decides how many entries at the front of the shared array an ALL-style list walks, and sorts
 * them. With a period, the array is sorted newest first and cut to the date window. Then that
 * front is sorted by the list's order.
 */
#include "lists/all_selection.h"

namespace kv::lists::detail {

uint32_t selectLikeAllList(RunContext& ctx, const ListSpec& spec, ListFrame& frame,
                           const sorting::SelectionClock& clock) {
  FileEntry** entries = ctx.entries.data();
  const auto count = static_cast<uint32_t>(ctx.entries.size());
  uint32_t selected = count;
  if (spec.limitUnit != LimitUnit::kFiles) {
    sorting::sortShared(ctx, count, sorting::FileOrder::kNewest);
    const FileEntry* newest = nullptr;
    selected = sorting::newestSelection(entries, count, spec, clock, newest);
    if (selected > 0) frame.announceResort(selected);
  }
  const std::optional<FileOrder> order = fileOrderFor(spec);
  if (selected > 0 && order) sorting::sortShared(ctx, selected, *order);
  return selected;
}

}  // namespace kv::lists::detail
