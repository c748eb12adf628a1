#include "platform/text_stream.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace kv::platform {

namespace {

constexpr char kCtrlZ = '\x1a';

// What may follow the Ctrl-Z that ends a file.
bool mayTrailEnd(char c) { return c == '\r' || c == '\n' || c == ' ' || c == '\t' || c == kCtrlZ; }

}  // namespace

TextStream::TextStream(std::string data) : data_(std::move(data)) {
  // The end: the first Ctrl-Z of the run of line ends, blanks and Ctrl-Z
  // bytes that closes the file.
  size_t tail = data_.size();
  while (tail > 0 && mayTrailEnd(data_[tail - 1])) --tail;
  const size_t z = data_.find(kCtrlZ, tail);
  end_ = z == std::string::npos ? data_.size() : z;
  // Any Ctrl-Z before it is read as nothing.
  if (std::memchr(data_.data(), kCtrlZ, end_) != nullptr) {
    const auto last = data_.begin() + static_cast<std::ptrdiff_t>(end_);
    end_ = static_cast<size_t>(std::remove(data_.begin(), last, kCtrlZ) - data_.begin());
  }
  holdsNul_ = std::memchr(data_.data(), '\0', end_) != nullptr;
}

bool TextStream::getLine(std::string& line, size_t size) {
  line.clear();
  if (pos_ >= end_ || size < 2) return false;
  const size_t room = size - 1;
  const char* d = data_.data();
  // Only a CR right before an LF is dropped (and takes no room), so one look
  // for the LF, at most one byte past the room, settles the whole piece.
  const size_t window = std::min(end_ - pos_, room + 1);
  const char* lf = static_cast<const char*>(std::memchr(d + pos_, '\n', window));
  if (!lf) {
    const size_t take = std::min(end_ - pos_, room);
    line.assign(d + pos_, take);
    pos_ += take;
    return true;
  }
  const size_t nl = static_cast<size_t>(lf - d);
  const size_t literalEnd = (nl > pos_ && d[nl - 1] == '\r') ? nl - 1 : nl;
  const size_t take = std::min(literalEnd - pos_, room);
  line.assign(d + pos_, take);
  pos_ += take;
  if (take < room) {
    line.push_back('\n');
    pos_ = nl + 1;
  }
  return true;
}

}  // namespace kv::platform
