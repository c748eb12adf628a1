// The user.DOSATTRIB extended attribute that Samba and the kernel SMB server
// keep: decoding its creation time, and writing one (version 4) that keeps
// the attribute's other fields.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kv::platform {

inline constexpr const char* kDosAttribName = "user.DOSATTRIB";

// NT time (100 ns units since 1601-01-01 UTC) <-> Unix seconds.
int64_t ntTimeToUnix(uint64_t nt);
uint64_t unixToNtTime(int64_t seconds);

// The creation time held in a user.DOSATTRIB value, in Unix seconds, when
// the value holds a valid one (reader rules of the fact sheet).
std::optional<int64_t> dosAttribCreationTime(const std::string& blob);

// A new user.DOSATTRIB value (version 4) holding `creationUnix` as the
// creation time and keeping the attributes and other times of `existing`
// (empty when the file had none).
std::string dosAttribWithCreationTime(const std::string& existing, int64_t creationUnix);

}  // namespace kv::platform
