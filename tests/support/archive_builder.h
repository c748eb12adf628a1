// Archives made in memory with libarchive's writer, for the tests of the
// descriptions taken from archives:
//
//   std::string zip = test::makeArchive(ARCHIVE_FORMAT_ZIP, {},
//                                       {{"FILE_ID.DIZ", "A tool\r\n"}});
#pragma once

#include <string>
#include <vector>

namespace kv::test {

struct ArchiveMemberSpec {
  std::string path;
  std::string data;
  bool directory = false;  // a folder entry instead of a file
  bool symlink = false;    // a symbolic link to `data`
};

// An archive of `format` (ARCHIVE_FORMAT_ZIP, _7ZIP, _TAR_USTAR,
// _ISO9660, _CPIO_POSIX ...) with the compression `filters`
// (ARCHIVE_FILTER_GZIP ...) around it. `options` (archive_write_set_options)
// and `passphrase` are applied when given. Fails the test on any error.
std::string makeArchive(int format, const std::vector<int>& filters,
                        const std::vector<ArchiveMemberSpec>& members,
                        const char* options = nullptr, const char* passphrase = nullptr);

}  // namespace kv::test
