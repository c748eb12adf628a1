// Reading a text file as C text mode does: CR LF and LF end lines (the CR is
// removed). getLine() behaves like fgets() with a buffer of `size` bytes: it
// returns at most size-1 bytes, including the '\n' when the line ended within
// them; a longer line arrives in pieces.
//
// Ctrl-Z (1Ah): DOS editors and upload processors put one at the end of a
// file, but one also turns up inside the text (pasted FILE_ID.DIZ blocks,
// lines appended after an old end mark). Taking the first one as the end
// would silently lose every line after it. So a Ctrl-Z ends the file only
// when nothing but line ends (CR, LF), blanks (space, tab) and further Ctrl-Z
// bytes follow it; every other Ctrl-Z is dropped, read as nothing. Line
// lengths count the text after that.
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
