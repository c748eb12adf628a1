// The user.DOSATTRIB extended attribute that Samba and the kernel SMB server
// keep: decoding its creation time, and writing one (version 4) that keeps
// the attribute's other fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kv::platform {

inline constexpr const char* kDosAttribName = "user.DOSATTRIB";

// NT time (100 ns units since 1601-01-01 UTC) <-> Unix seconds. Parts of a
// second are cut off. unixToNtTime keeps to the range a writer may store
// (1 .. 7FFFFFFFFFFFFFFFh).
int64_t ntTimeToUnix(uint64_t nt);
uint64_t unixToNtTime(int64_t seconds);

// The creation time held in a user.DOSATTRIB value, in Unix seconds, when
// the value holds a valid one (reader rules of the fact sheet).
std::optional<int64_t> dosAttribCreationTime(const std::string& blob);

// A new user.DOSATTRIB value (version 4) holding `creationUnix` as the
// creation time and keeping the attributes and other times of `existing`
// (empty when the file had none). An `existing` value that
// dosAttribReadable() rejects is replaced by a fresh one (attributes 20h).
std::string dosAttribWithCreationTime(const std::string& existing, int64_t creationUnix);

// True when `blob` is empty or a value the reader understands (hex-only or
// versions 1 to 5, complete, at most 256 bytes). A value it does not
// understand (an unknown version, a cut-off value) should be left alone
// rather than replaced, unless the user asks for it.
bool dosAttribReadable(const std::string& blob);

}  // namespace kv::platform
