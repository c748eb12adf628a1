// The run context: everything one KORVENTA run holds, handed to every phase.
// Settings, the area table, the collection and the pointer array live here
// for the whole run; host services and console streams are borrowed.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/records.h"
#include "platform/console.h"
#include "platform/host.h"

namespace kv {

// Storage of the collection: entries and texts are allocated from pools that
// live as long as the context; freed entries are simply unlinked.
class Collection {
 public:
  FileEntry* newEntry();
  // Copies `text` (n bytes) and adds a terminating zero.
  char* newText(const char* text, size_t n);
  char* newText(const std::string& s) { return newText(s.data(), s.size()); }
  // Gives the entry `name`: in the entry when it is short, else in this
  // collection's text storage.
  void setName(FileEntry& e, std::string_view name, bool lossy = false);

  FileEntry* head = nullptr;
  FileEntry* tail = nullptr;

  // Appends an entry or a chain (linked through next) at the end; sets
  // *areaHead when it is null. Appending nullptr changes nothing.
  void append(FileEntry** areaHead, FileEntry* chain);

  // Unlinks the entry after `prev` (the head when `prev` is nullptr), keeping
  // tail right, and returns it (nullptr when there is none).
  FileEntry* unlinkAfter(FileEntry* prev);
  // Takes back an unlinked entry; newEntry() hands it out again, reset.
  void release(FileEntry* e);

 private:
  std::deque<FileEntry> entries_;
  std::vector<FileEntry*> freeEntries_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* blockPos_ = nullptr;
  size_t blockLeft_ = 0;
};

// Whole-array orders of the pointer array that the lists have asked for,
// kept so that a later list asking for one of them again gets it by a copy
// instead of a sort. Only orders that leave no two entries equal are kept:
// for them the sorted array does not depend on the order the array was in
// before, so the copy is what the sort would give. The sorting keeps this
// (sorting::sortShared); nothing else may reorder the array behind it.
struct KeptOrders {
  int current = -1;  // the kept order the array is in now; -1 none
  std::vector<std::pair<int, std::vector<FileEntry*>>> arrays;  // by order number
};

struct RunContext {
  RunContext(platform::Host& h, platform::Console& o, platform::Console& e)
      : host(h), out(o), err(e) {}

  platform::Host& host;
  platform::Console& out;
  platform::Console& err;

  RunSettings settings;
  int64_t startTime = 0;
  // Threads the collection may read with, this one included
  // (KORVENTA_THREADS, else the processor count); 1 reads on this thread only.
  unsigned threads = 1;

  std::vector<AreaEntry> areas;  // the area table
  uint16_t areaNameWidth = 0;    // length of the longest area name
  Collection collection;
  std::vector<FileEntry*> entries;  // the pointer array shared by the writers
  KeptOrders keptOrders;            // orders of `entries` already sorted once
  // Files whose names a rewritten description file cannot hold, by path,
  // once reported (each is named once per run, however many FIL lists).
  std::unordered_set<std::string> namesLeftOut;

  // Fills settings.runTimeText with the current local time.
  const char* refreshTimeText();
};

}  // namespace kv
