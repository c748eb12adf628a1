// The collection driver: areas sorted by download directory, each directory
// scanned once, every description file merged, orphans dropped, placeholders
// added, and the chain checked against the running count.
#include <vector>

#include "collect/archive_desc.h"
#include "collect/collect.h"
#include "collect/read_ahead.h"
#include "sorting/sorting.h"

namespace kv::collect {
namespace {

void addPlaceholders(RunContext& ctx, int32_t& total) {
  Collection& c = ctx.collection;
  for (const FileEntry* e = c.head; e; e = e->next) ++e->area->fileCount;
  for (AreaEntry& area : ctx.areas) {
    if (area.fileCount != 0) continue;
    FileEntry* e = storingText([&c] {
      FileEntry* placeholder = c.newEntry();
      placeholder->description = c.newText(" ", 1);
      return placeholder;
    });
    e->area = &area;
    e->privilege = kPrivTwit;
    e->sequence = -1;
    e->flags = kFlagText;
    c.append(nullptr, e);
    ++total;
    if (ctx.settings.verbose())
      ctx.out.printf("\tPlaceholder added for empty area (%s)\n", area.name);
  }
}

}  // namespace

int32_t dropOrphans(Collection& collection, FileEntry* before) {
  int32_t dropped = 0;
  FileEntry* prev = before;
  for (FileEntry* e = prev ? prev->next : collection.head; e;) {
    if (e->privilege > 10) {
      FileEntry* next = e->next;
      collection.release(collection.unlinkAfter(prev));
      ++dropped;
      e = next;
    } else {
      prev = e;
      e = e->next;
    }
  }
  return dropped;
}

uint32_t collectFiles(RunContext& ctx) {
  RunSettings& s = ctx.settings;
  const bool orphanList = !s.listSpecs[kOrp].empty();
  const bool filList = !s.listSpecs[kFil].empty();

  if (!s.quiet()) ctx.out.printf("Collecting file data\n");
  sorting::sortAreasByPathThenName(ctx.areas);

  // Areas that share a download directory follow one another now; the
  // first of them scans it.
  std::vector<bool> newDirectories(ctx.areas.size());
  for (size_t i = 0; i < ctx.areas.size(); ++i)
    newDirectories[i] = i == 0 || sorting::compareNames(ctx.areas[i].downloadPath,
                                                        ctx.areas[i - 1].downloadPath) != 0;
  ReadAhead reads(ctx, newDirectories, ctx.threads);

  int32_t total = 0;
  int32_t orphans = 0;
  int32_t fromArchives = 0;
  DirectoryRegion region;
  for (size_t i = 0; i < ctx.areas.size(); ++i) {
    AreaEntry& area = ctx.areas[i];
    const bool newDirectory = newDirectories[i];
    // The orphans of the directory before are final now: every area that
    // shares it has read its description file. Their archives are read
    // before this area's progress line, so that a report does not break it.
    if (newDirectory) fromArchives += describeFromArchives(ctx, region);
    area.fileCount = 0;
    if (s.verbose())
      ctx.out.printf("%6ld\tfiles in DL-dir %s (area %s)\r", 0L, area.downloadPath, area.name);
    else if (!s.quiet())
      ctx.out.printf(".");
    ctx.out.flush();

    int32_t scanned = 0;
    if (newDirectory) {
      if (!orphanList) orphans += dropOrphans(ctx.collection, region.before);
      region.before = ctx.collection.tail;
      region.head = nullptr;
      FileEntry* chain = nullptr;
      scanned = addScannedFiles(ctx, area, reads.takeListing(i), chain);
      ctx.collection.append(&region.head, chain);
    }
    if (s.verbose()) ctx.out.printf("%6ld\n", static_cast<long>(scanned));

    const int32_t added = mergeDescriptions(ctx, area, region, reads.takeDescriptions(i));
    if (s.verbose() && added > 0)
      ctx.out.printf("%6ld\tfiles (+%ld) after merging file descriptions for area %s\n",
                     static_cast<long>(scanned + added), static_cast<long>(added), area.name);
    total += scanned + added;
  }
  fromArchives += describeFromArchives(ctx, region);
  if (!orphanList) orphans += dropOrphans(ctx.collection, region.before);

  if (s.verbose() && !s.archiveDescMembers.empty())
    ctx.out.printf("%6ld\tdescriptions taken from archives\n", static_cast<long>(fromArchives));
  if (s.verbose() && orphans > 0)
    ctx.out.printf("%6ld\torphans detected and dropped in total\n", static_cast<long>(orphans));
  else if (!s.quiet())
    ctx.out.printf("\n");
  total -= orphans;

  if (filList) addPlaceholders(ctx, total);

  s.entryCount = 0;
  if (total == 0) return 0;

  uint32_t chainSize = 0;
  for (const FileEntry* e = ctx.collection.head; e; e = e->next) ++chainSize;
  if (total < 0 || chainSize != static_cast<uint32_t>(total))
    throw CollectionMismatch{total, chainSize};
  s.entryCount = static_cast<uint32_t>(total);
  return s.entryCount;
}

}  // namespace kv::collect
