// The line forms of a description file (FILES.BBS) that its reader and its
// writer must agree on. The writer marks the header lines it generates, so
// that the next run's reader can tell them from the sysop's own comment
// lines and does not keep them as comments.
#pragma once

#include <cstddef>

namespace kv {

// The start of every header line the FILES.BBS writer generates (also the
// start of each include-file line the FIL list copies): 2Dh EBh 08h 08h 20h.
inline constexpr char kGeneratedLinePrefix[] = "\x2d\xeb\x08\x08\x20";
// The reader takes a line as generated when it begins with this many bytes
// of the prefix.
inline constexpr size_t kGeneratedLineMark = 3;

// The first byte of a privilege line; the privilege's letter follows.
inline constexpr char kPrivilegeLineByte = 0x10;

}  // namespace kv
