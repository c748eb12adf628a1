// Reading a text file as C text mode does: CR LF and LF end lines (the CR is
// removed), a Ctrl-Z byte ends the file. getLine() behaves like fgets() with
// a buffer of `size` bytes: it returns at most size-1 bytes, including the
// '\n' when the line ended within them; a longer line arrives in pieces.
#pragma once

#include <string>
#include <string_view>

namespace kv::platform {

class TextStream {
 public:
  TextStream() = default;
  // Takes the file's raw bytes.
  explicit TextStream(std::string data);

  // Reads the next piece into `line` (without a terminating zero; a NUL byte
  // inside stays in `line`). Returns false at the end of the file.
  bool getLine(std::string& line, size_t size);
  bool atEnd() const { return pos_ >= end_; }
  // False when no line can hold a NUL byte (the file has none before its end).
  bool holdsNul() const { return holdsNul_; }

 private:
  std::string data_;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool holdsNul_ = false;
};

}  // namespace kv::platform
