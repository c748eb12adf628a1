// The wrap segment and the description writer: the input's first three bytes
// are the first width, the continuation width (both signed) and the mode
// ('W' wraps when the byte is odd); the rest, up to a zero byte, is the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "lists/format.h"
#include "model/records.h"
#include "platform/host_fs.h"
#include "platform/out_file.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

class MemoryFile : public kv::platform::HostWriteFile {
 public:
  explicit MemoryFile(std::string& sink) : sink_(sink) {}
  int write(const char* data, size_t size) override {
    sink_.append(data, size);
    return 0;
  }
  int close() override { return 0; }

 private:
  std::string& sink_;
};

bool endsText(char c) { return c == '\0' || c == '\r' || c == '\n'; }

// Walks the pieces the writer would take and checks each one.
void checkSegments(const char* text, int w1, int w2) {
  const char* end = text + std::strlen(text);
  int width = w1;
  const char* from = text;
  for (int guard = 0;; ++guard) {
    check(guard <= static_cast<int>(end - text) + 1);  // every piece consumes text
    const kv::lists::Segment seg = kv::lists::wrapSegment(from, width);
    check(seg.start >= from && seg.start <= end);
    if (seg.length == 0) break;
    check(seg.start + seg.length <= end);
    check(seg.length <= static_cast<size_t>(width < 1 ? 1 : width));
    check(seg.start[0] != ' ' && seg.start[seg.length - 1] != ' ');
    for (size_t i = 0; i < seg.length; ++i) check(!endsText(seg.start[i]));
    from = seg.start + seg.length;
    width = w2;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int w1 = static_cast<int8_t>(data[0]);
  const int w2 = static_cast<int8_t>(data[1]);
  const bool wrap = (data[2] & 1) != 0;
  const std::string text(reinterpret_cast<const char*>(data) + 3, size - 3);

  checkSegments(text.c_str(), w1, w2);

  std::string written;
  {
    kv::platform::OutFile out(std::make_unique<MemoryFile>(written));
    kv::ListSpec spec = kv::defaultListSpec(kv::kAll);
    spec.descMode = wrap ? kv::DescMode::kWrapped : kv::DescMode::kCut;
    kv::lists::writeDescription(out, text.c_str(), w1, w2, spec);
    check(out.close() == 0);
  }
  // Every description ends its last line.
  check(written.size() >= 2 && written.compare(written.size() - 2, 2, "\r\n") == 0);
  if (wrap && w1 >= 1 && w2 >= 1 && w2 <= 79) {
    // Wrapped lines never run past the wider of the first width and column 79.
    const size_t limit = static_cast<size_t>(w1 > 79 ? w1 : 79);
    size_t from = 0;
    while (from < written.size()) {
      const size_t eol = written.find("\r\n", from);
      check(eol != std::string::npos);
      check(eol - from <= limit);
      from = eol + 2;
    }
  }
  return 0;
}
