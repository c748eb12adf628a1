#include "platform/out_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/code_page.h"
#include "platform/rc.h"

namespace kv::platform {
namespace {
constexpr size_t kFlushAt = 256 * 1024;
constexpr int kMostPadding = 4096;  // wider fields go the general way

void pad(std::string& out, int n, char c) {
  if (n > 0) out.append(static_cast<size_t>(n), c);
}

// One integer conversion: sign, digits, precision (minimum digits), width.
void formatInteger(std::string& out, bool negative, unsigned long long magnitude, int width,
                   int precision, bool left, bool zero) {
  char digits[24];
  int n = 0;
  if (!(precision == 0 && magnitude == 0)) {
    do {
      digits[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude);
  }
  const int zeros = precision > n ? precision - n : 0;
  const int body = (negative ? 1 : 0) + zeros + n;
  const bool zeroFill = zero && !left && precision < 0;
  if (!left && !zeroFill) pad(out, width - body, ' ');
  if (negative) out.push_back('-');
  if (zeroFill) pad(out, width - body, '0');
  pad(out, zeros, '0');
  while (n) out.push_back(digits[--n]);
  if (left) pad(out, width - body, ' ');
}

// printf for the conversions lists are written with: %s, %c, %d, %i and %u
// with the flags '-' and '0', widths, precisions ('*' included) and the
// length modifiers hh, h, l, ll and z. Anything else (another conversion or
// flag, a null string, an outsized field) returns false, and the caller lets
// vsnprintf format the whole text instead. Appends to `out`.
bool formatCommon(std::string& out, const char* f, va_list ap) {
  while (*f) {
    if (*f != '%') {
      const char* next = std::strchr(f, '%');
      const size_t n = next ? static_cast<size_t>(next - f) : std::strlen(f);
      out.append(f, n);
      f += n;
      continue;
    }
    ++f;
    if (*f == '%') {
      out.push_back('%');
      ++f;
      continue;
    }
    bool left = false, zero = false;
    for (;; ++f) {
      if (*f == '-')
        left = true;
      else if (*f == '0')
        zero = true;
      else
        break;
    }
    int width = 0;
    if (*f == '*') {
      width = va_arg(ap, int);
      if (width < -kMostPadding || width > kMostPadding) return false;
      if (width < 0) {
        left = true;
        width = -width;
      }
      ++f;
    } else {
      while (*f >= '0' && *f <= '9') {
        width = width * 10 + (*f++ - '0');
        if (width > kMostPadding) return false;
      }
    }
    int precision = -1;
    if (*f == '.') {
      ++f;
      if (*f == '*') {
        precision = va_arg(ap, int);
        if (precision < 0) precision = -1;
        ++f;
      } else {
        precision = 0;
        while (*f >= '0' && *f <= '9') {
          precision = precision * 10 + (*f++ - '0');
          if (precision > kMostPadding) return false;
        }
      }
    }
    enum class Length { kNone, kChar, kShort, kLong, kLongLong, kSize } length = Length::kNone;
    if (*f == 'h') {
      ++f;
      length = Length::kShort;
      if (*f == 'h') {
        ++f;
        length = Length::kChar;
      }
    } else if (*f == 'l') {
      ++f;
      length = Length::kLong;
      if (*f == 'l') {
        ++f;
        length = Length::kLongLong;
      }
    } else if (*f == 'z') {
      ++f;
      length = Length::kSize;
    }
    const char conversion = *f;
    if (conversion == '\0') return false;
    ++f;
    switch (conversion) {
      case 's': {
        if (length != Length::kNone || zero) return false;
        const char* text = va_arg(ap, const char*);
        if (!text) return false;
        const size_t n =
            precision >= 0 ? strnlen(text, static_cast<size_t>(precision)) : std::strlen(text);
        const int fill = width - static_cast<int>(std::min<size_t>(n, kMostPadding));
        if (!left) pad(out, fill, ' ');
        out.append(text, n);
        if (left) pad(out, fill, ' ');
        break;
      }
      case 'c': {
        if (length != Length::kNone || zero) return false;
        const char c = static_cast<char>(static_cast<unsigned char>(va_arg(ap, int)));
        if (!left) pad(out, width - 1, ' ');
        out.push_back(c);
        if (left) pad(out, width - 1, ' ');
        break;
      }
      case 'd':
      case 'i': {
        long long v;
        switch (length) {
          case Length::kChar:
            v = static_cast<signed char>(va_arg(ap, int));
            break;
          case Length::kShort:
            v = static_cast<short>(va_arg(ap, int));
            break;
          case Length::kLong:
            v = va_arg(ap, long);
            break;
          case Length::kLongLong:
            v = va_arg(ap, long long);
            break;
          case Length::kSize:
            v = static_cast<long long>(va_arg(ap, size_t));
            break;
          default:
            v = va_arg(ap, int);
            break;
        }
        const unsigned long long magnitude =
            v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        formatInteger(out, v < 0, magnitude, width, precision, left, zero);
        break;
      }
      case 'u': {
        unsigned long long v;
        switch (length) {
          case Length::kChar:
            v = static_cast<unsigned char>(va_arg(ap, unsigned));
            break;
          case Length::kShort:
            v = static_cast<unsigned short>(va_arg(ap, unsigned));
            break;
          case Length::kLong:
            v = va_arg(ap, unsigned long);
            break;
          case Length::kLongLong:
            v = va_arg(ap, unsigned long long);
            break;
          case Length::kSize:
            v = va_arg(ap, size_t);
            break;
          default:
            v = va_arg(ap, unsigned);
            break;
        }
        formatInteger(out, false, v, width, precision, left, zero);
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

OutFile::OutFile(std::unique_ptr<HostWriteFile> file) : file_(std::move(file)) {
  buffer_.reserve(kFlushAt + 1024);
}

OutFile::~OutFile() {
  if (!closed_) close();
}

void OutFile::write(const char* data, size_t size) {
  if (closed_) return;
  const char* end = data + size;
  while (data < end) {
    const char* nl =
        static_cast<const char*>(std::memchr(data, '\n', static_cast<size_t>(end - data)));
    if (!nl) {
      buffer_.append(data, static_cast<size_t>(end - data));
      break;
    }
    buffer_.append(data, static_cast<size_t>(nl - data));
    buffer_.append("\r\n", 2);
    data = nl + 1;
  }
  if (buffer_.size() >= kFlushAt) flushBuffer();
}

void OutFile::put(char c) {
  if (closed_) return;
  if (c == '\n') buffer_.push_back('\r');
  buffer_.push_back(c);
  if (buffer_.size() >= kFlushAt) flushBuffer();
}

void OutFile::writePlain(const char* data, size_t size) {
  if (closed_) return;
  buffer_.append(data, size);
  if (buffer_.size() >= kFlushAt) flushBuffer();
}

void OutFile::writeLine(const char* data, size_t size) {
  if (closed_) return;
  buffer_.append(data, size);
  buffer_.append("\r\n", 2);
  if (buffer_.size() >= kFlushAt) flushBuffer();
}

void OutFile::writeLine(const char* lead, size_t leadSize, const char* data, size_t size) {
  if (closed_) return;
  buffer_.append(lead, leadSize);
  buffer_.append(data, size);
  buffer_.append("\r\n", 2);
  if (buffer_.size() >= kFlushAt) flushBuffer();
}

void OutFile::printf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vprintf(fmt, ap);
  va_end(ap);
}

void OutFile::vprintf(const char* fmt, va_list ap) {
  // The common conversions are formatted here, without the C library's
  // general machinery: lists are written with millions of these calls.
  formatted_.clear();
  va_list common;
  va_copy(common, ap);
  const bool done = formatCommon(formatted_, fmt, common);
  va_end(common);
  if (done) {
    write(formatted_.data(), formatted_.size());
    return;
  }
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

void OutFile::convertCodePageToUtf8(int codePage) { utf8CodePage_ = codePage; }

void OutFile::flushBuffer() {
  if (buffer_.empty()) return;
  // After a failure nothing more is written; the first error stands.
  if (!error_ && file_) {
    const std::string* bytes = &buffer_;
    if (utf8CodePage_ != 0) {
      converted_.clear();
      appendCodePageAsUtf8(converted_, buffer_.data(), buffer_.size(), utf8CodePage_);
      bytes = &converted_;
    }
    int rc = file_->write(bytes->data(), bytes->size());
    if (rc) error_ = rc;
  }
  buffer_.clear();
}

int OutFile::close() {
  if (closed_) return error_;
  flushBuffer();
  closed_ = true;
  if (file_) {
    // On disk before the file counts as written: it may replace another.
    if (!error_) error_ = file_->sync();
    int rc = file_->close();
    if (rc && !error_) error_ = rc;
    file_.reset();
  }
  return error_;
}

}  // namespace kv::platform
