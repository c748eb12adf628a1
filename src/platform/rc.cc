/*
 * Turns POSIX errno values into the OS/2 return codes of rc.h. Several errno values share a code,
 * 0 maps to success, and any unlisted value becomes kRcGeneralFailure.
 */
#include "platform/rc.h"

#include <cerrno>

namespace kv::platform {

int rcFromErrno(int err) {
  switch (err) {
    case 0:
      return kRcOk;
    case ENOENT:
      return kRcFileNotFound;
    case ENOTDIR:
      return kRcPathNotFound;
    case EMFILE:
    case ENFILE:
      return kRcTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:  // opening a directory as a file is refused as on OS/2
      return kRcAccessDenied;
    case ENOSPC:
    case EDQUOT:
      return kRcDiskFull;
    case EEXIST:
      return kRcFileExists;
    case ENAMETOOLONG:
      return kRcNameTooLong;
    // On some systems ENOTSUP and EOPNOTSUPP are equal, and the #if keeps the switch free of a
    // duplicate case label.
    case ENOTSUP:
#if EOPNOTSUPP != ENOTSUP
    case EOPNOTSUPP:
#endif
      return kRcEasNotSupported;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return kRcSharingViolation;
    default:
      return kRcGeneralFailure;
  }
}

}  // namespace kv::platform
