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

// One conversion of a format string: "%", flags, width, precision, length
// modifier and the conversion letter.
enum class Length { kNone, kChar, kShort, kLong, kLongLong, kSize };
struct Conversion {
  bool left = false;  // '-'
  bool zero = false;  // '0'
  int width = 0;
  int precision = -1;  // none given
  Length length = Length::kNone;
  char letter = '\0';
};

// Reads a width or a precision of digits; false when it exceeds kMostPadding.
bool readNumber(const char*& f, int& value) {
  value = 0;
  while (*f >= '0' && *f <= '9') {
    value = value * 10 + (*f++ - '0');
    if (value > kMostPadding) return false;
  }
  return true;
}

// The flags and the width; a '*' width comes from the arguments, a negative
// one meaning '-' and its size.
bool readWidth(const char*& f, va_list& ap, Conversion& c) {
  for (;; ++f) {
    if (*f == '-')
      c.left = true;
    else if (*f == '0')
      c.zero = true;
    else
      break;
  }
  if (*f != '*') return readNumber(f, c.width);
  ++f;
  c.width = va_arg(ap, int);
  if (c.width < -kMostPadding || c.width > kMostPadding) return false;
  if (c.width < 0) {
    c.left = true;
    c.width = -c.width;
  }
  return true;
}

// The precision after '.'; a negative '*' precision counts as none.
bool readPrecision(const char*& f, va_list& ap, Conversion& c) {
  if (*f != '.') return true;
  ++f;
  if (*f != '*') return readNumber(f, c.precision);
  ++f;
  c.precision = va_arg(ap, int);
  if (c.precision < 0) c.precision = -1;
  return true;
}

void readLength(const char*& f, Conversion& c) {
  if (*f == 'h') {
    ++f;
    c.length = Length::kShort;
    if (*f == 'h') {
      ++f;
      c.length = Length::kChar;
    }
  } else if (*f == 'l') {
    ++f;
    c.length = Length::kLong;
    if (*f == 'l') {
      ++f;
      c.length = Length::kLongLong;
    }
  } else if (*f == 'z') {
    ++f;
    c.length = Length::kSize;
  }
}

// Reads the conversion after its '%' (taking '*' values from the
// arguments); false for an outsized field or a format that ends inside it.
bool readConversion(const char*& f, va_list& ap, Conversion& c) {
  if (!readWidth(f, ap, c) || !readPrecision(f, ap, c)) return false;
  readLength(f, c);
  c.letter = *f;
  if (c.letter == '\0') return false;
  ++f;
  return true;
}

long long signedArgument(va_list& ap, Length length) {
  switch (length) {
    case Length::kChar:
      return static_cast<signed char>(va_arg(ap, int));
    case Length::kShort:
      return static_cast<short>(va_arg(ap, int));
    case Length::kLong:
      return va_arg(ap, long);
    case Length::kLongLong:
      return va_arg(ap, long long);
    case Length::kSize:
      return static_cast<long long>(va_arg(ap, size_t));
    default:
      return va_arg(ap, int);
  }
}

unsigned long long unsignedArgument(va_list& ap, Length length) {
  switch (length) {
    case Length::kChar:
      return static_cast<unsigned char>(va_arg(ap, unsigned));
    case Length::kShort:
      return static_cast<unsigned short>(va_arg(ap, unsigned));
    case Length::kLong:
      return va_arg(ap, unsigned long);
    case Length::kLongLong:
      return va_arg(ap, unsigned long long);
    case Length::kSize:
      return va_arg(ap, size_t);
    default:
      return va_arg(ap, unsigned);
  }
}

// %s, padded to the width; a precision cuts the text.
void formatText(std::string& out, const Conversion& c, const char* text) {
  const size_t n =
      c.precision >= 0 ? strnlen(text, static_cast<size_t>(c.precision)) : std::strlen(text);
  const int fill = c.width - static_cast<int>(std::min<size_t>(n, kMostPadding));
  if (!c.left) pad(out, fill, ' ');
  out.append(text, n);
  if (c.left) pad(out, fill, ' ');
}

// Formats one argument by `c`; false for what only vsnprintf handles.
bool formatArgument(std::string& out, const Conversion& c, va_list& ap) {
  switch (c.letter) {
    case 's': {
      if (c.length != Length::kNone || c.zero) return false;
      const char* text = va_arg(ap, const char*);
      if (!text) return false;
      formatText(out, c, text);
      return true;
    }
    case 'c': {
      if (c.length != Length::kNone || c.zero) return false;
      const char ch = static_cast<char>(static_cast<unsigned char>(va_arg(ap, int)));
      if (!c.left) pad(out, c.width - 1, ' ');
      out.push_back(ch);
      if (c.left) pad(out, c.width - 1, ' ');
      return true;
    }
    case 'd':
    case 'i': {
      const long long v = signedArgument(ap, c.length);
      const unsigned long long magnitude =
          v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
      formatInteger(out, v < 0, magnitude, c.width, c.precision, c.left, c.zero);
      return true;
    }
    case 'u':
      formatInteger(out, false, unsignedArgument(ap, c.length), c.width, c.precision, c.left,
                    c.zero);
      return true;
    default:
      return false;
  }
}

// printf for the conversions lists are written with: %s, %c, %d, %i and %u
// with the flags '-' and '0', widths, precisions ('*' included) and the
// length modifiers hh, h, l, ll and z. Anything else (another conversion or
// flag, a null string, an outsized field) returns false, and the caller lets
// vsnprintf format the whole text instead. Appends to `out`.
bool formatCommon(std::string& out, const char* f, va_list& ap) {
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
    Conversion c;
    if (!readConversion(f, ap, c) || !formatArgument(out, c, ap)) return false;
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
