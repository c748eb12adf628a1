// Descriptions from archives: arbitrary bytes taken as an uploaded archive,
// through the whole member search (every enabled format and compression),
// the text clean-up and the joining, with the limits of a real run. Checks
// what the rest of the program relies on: at most 64 KiB read, lines without
// control bytes or blanks at their ends, at most 2030 bytes joined, no line
// that the description-file reader would split or read as flag words.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "collect/archive_desc.h"
#include "platform/clock.h"
#include "platform/host_fs.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

const std::vector<std::string> kWanted = {"FILE_ID.DIZ", "DESC.SDI"};
// The time limit runs on the host's clock, as in a run.
const kv::platform::SystemClock kClock{kv::platform::Environment{}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto file = kv::platform::memoryReadFile(std::string(reinterpret_cast<const char*>(data), size));
  kv::collect::ArchiveLimits limits;
  limits.time = std::chrono::milliseconds(2000);
  const kv::collect::ArchiveMember m =
      kv::collect::readArchiveMember(*file, kWanted, kClock, limits);
  check(m.data.size() <= limits.memberBytes);
  check(m.status == kv::collect::ArchiveMember::Status::kFound || m.data.empty() ||
        m.status == kv::collect::ArchiveMember::Status::kFailed);

  // The clean-up also over the raw input, so it is fuzzed without a format.
  for (const std::string& raw : {m.data, std::string(reinterpret_cast<const char*>(data), size)}) {
    const std::vector<std::string> lines = kv::collect::cleanDescriptionText(raw);
    for (size_t n = 0; n < lines.size(); ++n) {
      const std::string& line = lines[n];
      check(!line.empty() && line.front() != ' ' && line.back() != ' ');
      check(line.size() <= 1000);
      if (n == 0) check(line.front() != '/');
      for (char c : line) check(static_cast<unsigned char>(c) >= 0x20);
    }
    check(kv::collect::joinDescriptionLines(lines).size() <= kv::collect::kArchiveDescriptionText);
  }
  return 0;
}
