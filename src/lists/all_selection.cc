#include "lists/all_selection.h"

namespace kv::lists::detail {
namespace {

bool orderFor(char sortOrder, sorting::FileOrder& order) {
  switch (sortOrder) {
    case 'A':
    case 'G':
      order = sorting::FileOrder::kAreaThenName;
      return true;
    case 'D':
      order = sorting::FileOrder::kAreaThenNewest;
      return true;
    case 'K':
      order = sorting::FileOrder::kAreaThenSequence;
      return true;
    default:
      return false;  // the order of the window stays
  }
}

}  // namespace

uint32_t selectLikeAllList(RunContext& ctx, const ListSpec& spec, ListFrame& frame,
                           const sorting::SelectionClock& clock) {
  FileEntry** entries = ctx.entries.data();
  const auto count = static_cast<uint32_t>(ctx.entries.size());
  uint32_t selected = count;
  if (spec.limitUnit != ' ') {
    sorting::sortShared(ctx, count, sorting::FileOrder::kNewest);
    const FileEntry* newest = nullptr;
    selected = sorting::newestSelection(entries, count, spec, clock, newest);
    if (selected > 0) frame.announceResort(selected);
  }
  sorting::FileOrder order{};
  if (selected > 0 && orderFor(spec.sortOrder, order)) sorting::sortShared(ctx, selected, order);
  return selected;
}

}  // namespace kv::lists::detail
