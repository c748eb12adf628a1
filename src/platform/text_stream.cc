#include "platform/text_stream.h"

#include <utility>

namespace kv::platform {

TextStream::TextStream(std::string data) : data_(std::move(data)) {
  size_t z = data_.find('\x1a');
  end_ = z == std::string::npos ? data_.size() : z;
}

bool TextStream::getLine(std::string& line, size_t size) {
  line.clear();
  if (pos_ >= end_ || size < 2) return false;
  const size_t room = size - 1;
  while (pos_ < end_ && line.size() < room) {
    char c = data_[pos_];
    if (c == '\r' && pos_ + 1 < end_ && data_[pos_ + 1] == '\n') {
      ++pos_;  // CR LF reads as LF
      continue;
    }
    line.push_back(c);
    ++pos_;
    if (c == '\n') break;
  }
  return true;
}

}  // namespace kv::platform
