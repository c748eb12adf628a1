// A text file being written: buffered, every '\n' becomes CR LF, nothing else
// is translated. Errors are remembered; close() reports the first one.
#pragma once

#include <cstdarg>
#include <memory>
#include <string>

#include "platform/host_fs.h"

namespace kv::platform {

class OutFile {
 public:
  explicit OutFile(std::unique_ptr<HostWriteFile> file);
  ~OutFile();
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;

  void write(const char* data, size_t size);
  void write(const std::string& s) { write(s.data(), s.size()); }
  void put(char c);
  void printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void vprintf(const char* fmt, va_list ap);

  // The first failure so far (0 when none).
  int error() const { return error_; }
  // Flushes, makes the content durable (HostWriteFile::sync) and closes;
  // returns the first failure of any write, the sync or the close.
  int close();

 private:
  void flushBuffer();

  std::unique_ptr<HostWriteFile> file_;
  std::string buffer_;
  std::string formatted_;  // vprintf's text before it is written
  int error_ = 0;
  bool closed_ = false;
};

}  // namespace kv::platform
