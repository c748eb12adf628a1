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

DirectoryListing listDirectory(platform::Host& host, const RunSettings& settings,
                               const char* downloadPath) {
  DirectoryListing listing;
  // An empty, missing or unreadable directory gives no entries, silently.
  listing.rc = host.findFiles(std::string(downloadPath) + "*.*", listing.files);
  if (listing.rc != platform::kRcOk) {
    listing.files.clear();
    return listing;
  }
  size_t kept = 0;
  for (platform::FoundFile& f : listing.files) {
    f.name = names::upperCased(f.name);
    if (isExcluded(settings, f.name.c_str())) continue;
    if (&listing.files[kept] != &f) listing.files[kept] = std::move(f);
    ++kept;
  }
  listing.files.resize(kept);
  return listing;
}

int32_t addScannedFiles(RunContext& ctx, AreaEntry& area, const DirectoryListing& listing,
                        FileEntry*& chain) {
  chain = nullptr;
  FileEntry* last = nullptr;
  int32_t count = 0;
  for (const platform::FoundFile& f : listing.files) {
    FileEntry* e = ctx.collection.newEntry();
    e->area = &area;
    e->size = f.info.size;
    e->writeDate = f.info.writeDate;
    e->writeTime = f.info.writeTime;
    setArrival(*e, f.info.creationDate, f.info.creationTime);
    ctx.collection.setName(*e, f.name, f.lossy);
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

int32_t scanDirectory(RunContext& ctx, AreaEntry& area, FileEntry*& chain) {
  return addScannedFiles(ctx, area, listDirectory(ctx.host, ctx.settings, area.downloadPath),
                         chain);
}

}  // namespace kv::collect
