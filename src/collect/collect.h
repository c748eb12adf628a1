// File collection: the download directories and FILES.BBS description files
// of the selected areas become one chain of file entries.
//
// The collection driver (collectFiles) sorts the area table by download
// directory and name, scans every distinct download directory once, merges
// every area's description file, drops orphans unless an ORP list is
// configured, adds placeholders for empty areas when a FIL list is
// configured and checks the chain against its running count.
//
// File names are compared by the rules of model/short_name.h and
// model/file_name.h: names of the 8.3 form in 8 base cells and 3 extension
// cells, upper-cased, with "?" and "*" wildcards in the pattern, longer
// names whole. The same comparison orders names for the reader's binary
// search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/description_file.h"
#include "model/failure.h"
#include "model/records.h"
#include "model/run_context.h"
#include "platform/host.h"

namespace kv::collect {

// ---------------------------------------------------------------- names

// True when one of settings.fileExcludes names the file (names::excludedBy).
bool isExcluded(const RunSettings& settings, const char* name);

// ---------------------------------------------------------------- FILES.BBS
//
// The line forms the reader shares with the writer are in
// model/description_file.h.

// Privilege selected by the letter of a privilege line: the first of the
// initials T # D L N W P F E C A $ S (privileges -2 to 10) equal to `letter`
// (case counts), else 11.
Privilege privilegeOfLetter(unsigned char letter);

// Where the entries of the current download directory sit in the chain.
struct DirectoryRegion {
  // The last entry before the directory started (nullptr: the directory's
  // entries start at the collection head). Never an orphan, never joined
  // away; orphan dropping and comment joining start here.
  FileEntry* before = nullptr;
  // The area chain head: the first entry that joined the collection since the
  // directory started; nullptr while none has. The description reader's
  // search array starts here.
  FileEntry* head = nullptr;
};

// The files of a download directory that no FileEXclude pattern names, in
// the host's order, with upper-cased names; rc is the host's answer to the
// search (then no files).
struct DirectoryListing {
  int rc = platform::kRcOk;
  std::vector<platform::FoundFile> files;
};

// Searches the download directory ("*.*" in downloadPath). Only host calls
// that read, and only on `settings` and the host: safe on several threads.
DirectoryListing listDirectory(platform::Host& host, const RunSettings& settings,
                               const char* downloadPath);

// Makes the entries of the listed files, linked in order, in `chain`;
// nothing is appended. Verbose mode prints the running count "%6lu\r" at
// every 25th file. Returns their number.
int32_t addScannedFiles(RunContext& ctx, AreaEntry& area, const DirectoryListing& listing,
                        FileEntry*& chain);

// Both of the above for the area's download directory. A missing or empty
// directory gives 0.
int32_t scanDirectory(RunContext& ctx, AreaEntry& area, FileEntry*& chain);

// The description file of an area: filesBbsPath, or FILES.BBS in the
// download directory.
std::string descriptionFileName(const AreaEntry& area);

// An area's description file as read from the host: its name, the host's
// return code, its bytes and which file it was.
struct DescriptionFile {
  std::string name;
  int rc = platform::kRcOk;
  std::string data;
  platform::FileState state;
};

// Reads the description file `fileName` (descriptionFileName() of an area).
// Only host calls that read: safe on several threads.
DescriptionFile readDescriptionFile(platform::Host& host, const std::string& fileName);

// Merges a description file into the collection (entries of region.head
// onward are described; offline entries, copies and kept comment lines are
// appended). Joins consecutive comment lines from region.before on. Returns
// entries added minus comment entries joined away. A file that could not be
// read is reported and gives 0.
int32_t mergeDescriptions(RunContext& ctx, AreaEntry& area, DirectoryRegion& region,
                          DescriptionFile file);

// Both of the above for the area.
int32_t readDescriptions(RunContext& ctx, AreaEntry& area, DirectoryRegion& region);

// Unlinks and frees every orphan (privilege above 10) after `before` (from
// the head when nullptr); returns how many.
int32_t dropOrphans(Collection& collection, FileEntry* before);

// The whole collection phase; returns the number of entries (0 when the
// collection is empty) and stores it in settings.entryCount. Throws
// CollectionMismatch when the chain does not hold the counted entries,
// TextMemoryExhausted when memory for a text runs out and std::bad_alloc
// when memory for anything else does (model/failure.h).
uint32_t collectFiles(RunContext& ctx);

}  // namespace kv::collect
