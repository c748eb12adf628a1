// The host system's name and release, for the created-with block.
#pragma once

#include <string>

namespace kv::platform {

struct SystemInfo {
  std::string name = "Linux";  // host system name
  int major = 0, minor = 0;    // first two numbers of its release
};

}  // namespace kv::platform
