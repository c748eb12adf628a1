/*
 * Builds an archive in memory with libarchive's writer. A write handle gets its format, filters,
 * options and passphrase, and is opened with a callback that appends every written block to a
 * std::string. Each member then gets a header, and regular files also get their data in pieces.
 * The handle is closed and freed before the string is returned. Errors are non-fatal gtest
 * expectations, so a failed step lets the build go on and the returned bytes may be partial.
 */
#include "support/archive_builder.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace kv::test {
namespace {

// Write callback: `client` is the std::string passed to archive_write_open, and reporting the full
// size as written means libarchive never has a remainder to resend.
la_ssize_t appendTo(struct archive*, void* client, const void* data, size_t size) {
  static_cast<std::string*>(client)->append(static_cast<const char*>(data), size);
  return static_cast<la_ssize_t>(size);
}

}  // namespace

std::string makeArchive(int format, const std::vector<int>& filters,
                        const std::vector<ArchiveMemberSpec>& members, const char* options,
                        const char* passphrase) {
  std::string out;
  struct archive* a = archive_write_new();
  EXPECT_EQ(archive_write_set_format(a, format), ARCHIVE_OK) << archive_error_string(a);
  for (int f : filters)
    EXPECT_EQ(archive_write_add_filter(a, f), ARCHIVE_OK) << archive_error_string(a);
  if (options) {
    EXPECT_EQ(archive_write_set_options(a, options), ARCHIVE_OK) << archive_error_string(a);
  }
  if (passphrase) {
    EXPECT_EQ(archive_write_set_passphrase(a, passphrase), ARCHIVE_OK);
  }
  // A last block of one byte means the final block is not padded out, so the string ends where the
  // archive data ends.
  archive_write_set_bytes_in_last_block(a, 1);
  EXPECT_EQ(archive_write_open(a, &out, nullptr, appendTo, nullptr), ARCHIVE_OK)
      << archive_error_string(a);
  for (const ArchiveMemberSpec& m : members) {
    struct archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, m.path.c_str());
    // A fixed modification time for every member makes the same members give the same bytes on
    // every run.
    archive_entry_set_mtime(e, 1718452800, 0);
    if (m.directory) {
      archive_entry_set_filetype(e, AE_IFDIR);
      archive_entry_set_perm(e, 0755);
    } else if (m.symlink) {
      archive_entry_set_filetype(e, AE_IFLNK);
      archive_entry_set_symlink(e, m.data.c_str());
      archive_entry_set_perm(e, 0777);
    } else {
      archive_entry_set_filetype(e, AE_IFREG);
      archive_entry_set_perm(e, 0644);
      archive_entry_set_size(e, static_cast<la_int64_t>(m.data.size()));
    }
    // ARCHIVE_WARN and ARCHIVE_OK both pass; only ARCHIVE_FAILED and worse fail the test.
    EXPECT_GE(archive_write_header(a, e), ARCHIVE_WARN) << archive_error_string(a);
    if (!m.directory && !m.symlink) {
      // In pieces: the writers of some formats take at most a block a call.
      size_t done = 0;
      while (done < m.data.size()) {
        // Pieces are at most 1 << 20 bytes; a zero or negative return ends the loop so it cannot
        // spin forever.
        const size_t piece = std::min<size_t>(m.data.size() - done, 1 << 20);
        const la_ssize_t n = archive_write_data(a, m.data.data() + done, piece);
        EXPECT_GT(n, 0) << archive_error_string(a);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
    }
    archive_entry_free(e);
  }
  EXPECT_EQ(archive_write_close(a), ARCHIVE_OK) << archive_error_string(a);
  archive_write_free(a);
  return out;
}

}  // namespace kv::test
