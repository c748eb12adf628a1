// Descriptions from archives: an upload that no description line describes
// (an orphan) takes the text of a description member stored in it, such as
// FILE_ID.DIZ, when the DescFromArchive keyword asks for it.
//
// Uploads are hostile input. The archive is read through the host layer's
// HostReadFile (platform/host_fs.h), so the archive library never opens,
// creates or follows a path itself; it is handed bytes, nothing else. Only
// the formats named in archive_desc.cc are enabled (no format that reads
// files named inside the archive, no compression that starts an external
// program). Of the chosen member at most ArchiveLimits::memberBytes are
// decompressed; encrypted members are passed over; a member is only ever
// text, never opened as an archive of its own; the walk over the members
// gives up after a number of headers and a time limit (on the clock's
// monotonic milliseconds).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "collect/collect.h"
#include "model/records.h"
#include "model/run_context.h"
#include "platform/clock.h"
#include "platform/host_fs.h"

namespace kv::collect {

// The longest description the description-file reader keeps.
inline constexpr size_t kArchiveDescriptionText = 2030;

struct ArchiveLimits {
  size_t memberBytes = 64 * 1024;  // read of the chosen member
  uint32_t headers = 10000;        // member headers looked at
  std::chrono::milliseconds time{3000};
};

struct ArchiveMember {
  enum class Status {
    kFound,       // `data` holds the member's first bytes
    kNotArchive,  // no enabled format recognises the file
    kNoMember,    // an archive without any wanted (unencrypted) member
    kFailed,      // damaged, truncated, encrypted headers, or a limit hit
  };
  Status status = Status::kNoMember;
  std::string data;
  std::string reason;  // kFailed: why, for the verbose report
};

// Looks for the wanted members (names in order of preference) among the
// regular files of the archive's top folder, names compared without regard
// to ASCII case; "./" in front of a name counts as the top folder. The first
// name of the list that the archive holds wins, wherever it stands in the
// archive. When the walk stops at a limit after a wanted member was read,
// that member is the result.
ArchiveMember readArchiveMember(platform::HostReadFile& file,
                                const std::vector<std::string>& wanted,
                                const platform::Clock& clock, const ArchiveLimits& limits = {});

// The text of a member made fit for a description, as lines: ANSI escape
// sequences and every other byte below 20h removed (CR, LF and CR LF end
// lines), blanks at both ends of a line cut, empty lines dropped, slashes at
// the start of the first line dropped (the description-file reader would
// take them for flag words, and an upload must not grant itself free
// downloads), and cut so that the lines joined by single blanks hold at most
// kArchiveDescriptionText bytes. Code-page bytes (80h and up) are kept.
std::vector<std::string> cleanDescriptionText(std::string_view raw);

// The lines joined by single blanks, as the description-file reader joins a
// file line and its continuation lines.
std::string joinDescriptionLines(const std::vector<std::string>& lines);

// Gives every orphan of the current download directory (scanned files after
// region.before that no description line described) the description read
// from its archive, and the area's own privilege; its description text is
// followed in the same allocation by the lines separated by '\n' (see
// archiveDescriptionLines). Unreadable archives are reported in verbose mode
// only. Returns the number of descriptions taken.
int32_t describeFromArchives(RunContext& ctx, const DirectoryRegion& region);

// The description of an entry described from its archive, as its lines
// separated by '\n'; nullptr for any other entry.
inline const char* archiveDescriptionLines(const FileEntry& e) {
  if (!(e.flags & kFlagArchiveDesc) || !e.description) return nullptr;
  const char* p = e.description;
  while (*p) ++p;
  return p + 1;
}

}  // namespace kv::collect
