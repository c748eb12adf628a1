// The download-directory scan: every ordinary file of the directory that no
// FileEXclude pattern names becomes a scanned entry (privilege 11, no
// description) of the area.
#include <string>
#include <vector>

#include "collect/collect.h"

namespace kv::collect {
namespace {

// Verbose mode shows the running count at every 25th file.
constexpr uint32_t kCountStep = 25;

}  // namespace

bool isExcluded(const RunSettings& settings, const char* name) {
  for (const std::string& pattern : settings.fileExcludes)
    if (names::excludedBy(name, pattern.c_str())) return true;
  return false;
}

int32_t scanDirectory(RunContext& ctx, AreaEntry& area, FileEntry*& chain) {
  chain = nullptr;
  std::vector<platform::FoundFile> found;
  // An empty, missing or unreadable directory gives no entries, silently.
  if (ctx.host.findFiles(std::string(area.downloadPath) + "*.*", found) != platform::kRcOk)
    return 0;

  FileEntry* last = nullptr;
  int32_t count = 0;
  for (const platform::FoundFile& f : found) {
    const std::string name = names::upperCased(f.name);
    if (isExcluded(ctx.settings, name.c_str())) continue;
    FileEntry* e = ctx.collection.newEntry();
    e->area = &area;
    e->size = f.info.size;
    e->writeDate = f.info.writeDate;
    e->writeTime = f.info.writeTime;
    setArrival(*e, f.info.creationDate, f.info.creationTime);
    ctx.collection.setName(*e, name, f.lossy);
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
