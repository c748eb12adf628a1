// Helpers for tests that run over the machine's own file system: a fresh
// temporary directory removed with everything in it when the test ends,
// and whole-file reads and writes in bytes.
//
//   kv::test::TempDir tmp("kv-e2e");     // <temp>/kv-e2e-XXXXXX
//   kv::test::spit(tmp.path() / "c/FILES/UTIL/FILES.BBS", "A.ZIP  An archive\r\n");
//   EXPECT_TRUE(kv::test::contains(kv::test::slurp(list), "A.ZIP"));
#pragma once

#include <filesystem>
#include <string>

namespace kv::test {

// A directory made with mkdtemp under the temporary directory, named
// <prefix>-XXXXXX, and removed with its contents on destruction (errors
// ignored). A failure to make it is reported as a test failure.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The whole content of a file in bytes (empty when it cannot be read).
std::string slurp(const std::filesystem::path& p);

// Writes `bytes` as the whole content of a file, making its parent
// directories first.
void spit(const std::filesystem::path& p, const std::string& bytes);

bool contains(const std::string& text, const std::string& part);

}  // namespace kv::test
