// Console streams. The programs write bytes in the console code page; a
// terminal with a UTF-8 locale is shown the matching Unicode characters.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/code_page.h"

namespace kv::platform {

class Console {
 public:
  virtual ~Console() = default;
  virtual void write(const char* data, size_t size) = 0;
  virtual void flush() {}

  void write(const std::string& s) { write(s.data(), s.size()); }
  // printf-style output.
  void printf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void vprintf(const char* fmt, va_list ap);
};

// A C stream; `utf8` turns code-page bytes (code page `codePage`) into UTF-8.
class StreamConsole : public Console {
 public:
  StreamConsole(FILE* stream, bool utf8, int codePage = 437)
      : stream_(stream), utf8_(utf8), codePage_(codePage) {}
  using Console::write;
  void write(const char* data, size_t size) override;
  void flush() override;
  void setCodePage(int cp) { codePage_ = cp; }

  // True when `stream` is a terminal and the locale's character set is UTF-8.
  static bool wantsUtf8(FILE* stream);

 private:
  FILE* stream_;
  bool utf8_;
  int codePage_;
};

// Collects everything written; used by tests.
class StringConsole : public Console {
 public:
  using Console::write;
  void write(const char* data, size_t size) override { text.append(data, size); }
  std::string text;
};

}  // namespace kv::platform
