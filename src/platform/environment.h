// The environment the programs run in, read once at start and passed down
// as plain values.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace kv::platform {

struct Environment {
  std::map<std::string, std::string> vars;
  std::optional<std::string> get(const std::string& name) const;
  // The process environment.
  static Environment fromProcess();
};

}  // namespace kv::platform
