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
  // For callers that know their bytes hold no '\n' (nothing to translate):
  // the bytes as they are; the bytes and a line end; two pieces and a line
  // end.
  void writePlain(const char* data, size_t size);
  void writeLine(const char* data, size_t size);
  void writeLine(const char* lead, size_t leadSize, const char* data, size_t size);
  void printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void vprintf(const char* fmt, va_list ap);

  // From now on every byte of 80h and above is written as the UTF-8 of its
  // character in code page `codePage` (437 or 850); line ends and bytes
  // below 80h stay as they are.
  void convertCodePageToUtf8(int codePage);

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
  std::string converted_;  // the buffer in UTF-8, when converting
  int utf8CodePage_ = 0;   // 0: bytes are written as they are
  int error_ = 0;
  bool closed_ = false;
};

}  // namespace kv::platform
