// The download-directory scan: every ordinary file of the directory that no
// FileEXclude pattern names becomes a scanned entry (privilege 11, no
// description) of the area.
#include <new>
#include <string>
#include <vector>

#include "collect/collect.h"

namespace kv::collect {
namespace {

// Verbose mode shows the running count at every 25th file.
constexpr uint32_t kCountStep = 25;

void copyUpperName(char (&dst)[13], const std::string& name) {
  size_t n = 0;
  for (; n < sizeof dst - 1 && n < name.size(); ++n) {
    const char c = name[n];
    dst[n] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  dst[n] = '\0';
}

}  // namespace

int32_t scanDirectory(RunContext& ctx, AreaEntry& area, FileEntry*& chain) {
  chain = nullptr;
  std::vector<platform::FoundFile> found;
  // An empty, missing or unreadable directory gives no entries, silently.
  if (ctx.host.findFiles(std::string(area.downloadPath) + "*.*", found) != platform::kRcOk)
    return 0;

  FileEntry* last = nullptr;
  int32_t count = 0;
  for (const platform::FoundFile& f : found) {
    if (isExcluded(ctx.settings, f.name.c_str())) continue;
    FileEntry* e = nullptr;
    try {
      e = ctx.collection.newEntry();
    } catch (const std::bad_alloc&) {
      outOfMemory(ctx.err, 11);
    }
    e->area = &area;
    e->size = f.info.size;
    e->writeDate = f.info.writeDate;
    e->writeTime = f.info.writeTime;
    setArrival(*e, f.info.creationDate, f.info.creationTime);
    copyUpperName(e->name, f.name);
    if (last)
      last->next = e;
    else
      chain = e;
    last = e;
    ++count;
    if (ctx.settings.verbose() && count % kCountStep == 0) {
      ctx.out.printf("%6lu\r", static_cast<unsigned long>(count));
      ctx.out.flush();
    }
  }
  return count;
}

}  // namespace kv::collect
