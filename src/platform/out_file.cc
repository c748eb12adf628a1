#include "platform/out_file.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "platform/rc.h"

namespace kv::platform {
namespace {
constexpr size_t kFlushAt = 64 * 1024;
}  // namespace

OutFile::OutFile(std::unique_ptr<HostWriteFile> file) : file_(std::move(file)) {
  buffer_.reserve(kFlushAt + 1024);
}

OutFile::~OutFile() {
  if (!closed_) close();
}

void OutFile::write(const char* data, size_t size) {
  if (closed_) return;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') buffer_.push_back('\r');
    buffer_.push_back(data[i]);
  }
  if (buffer_.size() >= kFlushAt) flushBuffer();
}

void OutFile::put(char c) { write(&c, 1); }

void OutFile::printf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vprintf(fmt, ap);
  va_end(ap);
}

void OutFile::vprintf(const char* fmt, va_list ap) {
  char small[512];
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) {
    if (!error_) error_ = kRcGeneralFailure;
    return;
  }
  if (static_cast<size_t>(n) < sizeof small) {
    write(small, static_cast<size_t>(n));
    return;
  }
  std::vector<char> big(static_cast<size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), fmt, ap);
  write(big.data(), static_cast<size_t>(n));
}

void OutFile::flushBuffer() {
  if (buffer_.empty()) return;
  // After a failure nothing more is written; the first error stands.
  if (!error_ && file_) {
    int rc = file_->write(buffer_.data(), buffer_.size());
    if (rc) error_ = rc;
  }
  buffer_.clear();
}

int OutFile::close() {
  if (closed_) return error_;
  flushBuffer();
  closed_ = true;
  if (file_) {
    int rc = file_->close();
    if (rc && !error_) error_ = rc;
    file_.reset();
  }
  return error_;
}

}  // namespace kv::platform
