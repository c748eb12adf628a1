// AVATAR stripping: any text, up to its first zero byte.
#include <cstddef>
#include <cstdint>
#include <string>

#include "lists/format.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string result = kv::lists::avatarStrip(text.c_str());
  // The output area holds 2048 bytes with the terminating zero.
  check(result.size() <= 2047);
  // Text without any code byte passes unchanged (up to the output area).
  if (text.c_str()[0] != '\0' &&
      std::string(text.c_str()).find_first_of(std::string("\x07\x08\x09\x0c\x16\x19", 6)) ==
          std::string::npos) {
    const std::string plain(text.c_str());
    check(result == plain.substr(0, 2047));
  }
  return 0;
}
