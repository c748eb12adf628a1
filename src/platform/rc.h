// OS/2 return codes reported by the host layer.
#pragma once

namespace kv::platform {

inline constexpr int kRcOk = 0;
inline constexpr int kRcFileNotFound = 2;
inline constexpr int kRcPathNotFound = 3;
inline constexpr int kRcTooManyOpenFiles = 4;
inline constexpr int kRcAccessDenied = 5;
inline constexpr int kRcInvalidDrive = 15;
inline constexpr int kRcNoMoreFiles = 18;  // a directory search found nothing (more)
inline constexpr int kRcGeneralFailure = 31;
inline constexpr int kRcFileExists = 80;  // creating a file whose name is taken
inline constexpr int kRcSharingViolation = 32;
inline constexpr int kRcDiskFull = 112;
inline constexpr int kRcNameTooLong = 206;
inline constexpr int kRcEasNotSupported = 282;
// Host-layer internal: an extended attribute that is not there.
inline constexpr int kRcNoAttribute = 254;

// Maps a POSIX errno value to the OS/2 return code.
int rcFromErrno(int err);

}  // namespace kv::platform
