// The OK list, read by a file-request program: in its short form one
// "<download directory>*.*" line per directory that holds admitted files, in
// its long form one "@NAME PATH\NAME" line per admitted file. It has no
// heading or trailer; only the include file stands before the lines. It does
// not sort: the long form follows the order the previous list left.
#include "lists/format.h"
#include "lists/writers.h"
#include "sorting/sorting.h"

namespace kv::lists {
namespace {

void writeLongForm(RunContext& ctx, OutFile& out, const ListSpec& spec) {
  const sorting::SelectionClock clock = selectionClock(ctx);
  for (size_t i = 0; i < ctx.entries.size(); ++i) {
    sorting::prefetchAhead(ctx.entries.data(), i, ctx.entries.size());
    const FileEntry* e = ctx.entries[i];
    // A file-request list names files only: kept comment lines stay out.
    if (e->isText() || !sorting::entryFilter(*e, spec, true, clock)) continue;
    // A request processor reads a name up to a blank or a line end; a name
    // it would misread is left out.
    if (!names::writableInRequestList(e->name)) continue;
    const char* dir = e->directory ? e->directory : e->area->downloadPath;
    out.printf("@%s %s%s\n", e->name.c_str(), dir, e->name.c_str());
  }
}

void writeShortForm(RunContext& ctx, OutFile& out, const ListSpec& spec) {
  const AreaEntry* lastWritten = nullptr;
  for (const AreaEntry& area : ctx.areas) {
    if (area.privilege > spec.privilege || area.fileCount == 0) continue;
    if (lastWritten && sorting::compareNames(area.downloadPath, lastWritten->downloadPath) == 0)
      continue;
    out.printf("%s*.*\n", area.downloadPath);
    lastWritten = &area;
  }
}

}  // namespace

void writeOkList(RunContext& ctx, ListSpec& spec) {
  ListFrame frame(ctx, spec);
  if (!frame.open()) return;
  if (!ctx.settings.quiet()) ctx.out.printf("Writing %s\n", frame.fileName().c_str());
  OutFile& out = frame.out();
  includeFileCopy(ctx, out, spec);
  sorting::countingPass(ctx.areas, ctx.entries.data(), static_cast<uint32_t>(ctx.entries.size()),
                        spec, selectionClock(ctx));
  if (spec.longForm == ListForm::kLong)
    writeLongForm(ctx, out, spec);
  else
    writeShortForm(ctx, out, spec);
  frame.close();
}

}  // namespace kv::lists
