// The process environment as plain values.
#include "platform/environment.h"

#include <string>

extern char** environ;

namespace kv::platform {

std::optional<std::string> Environment::get(const std::string& name) const {
  auto it = vars.find(name);
  if (it == vars.end()) return std::nullopt;
  return it->second;
}

Environment Environment::fromProcess() {
  Environment env;
  for (char** e = environ; e && *e; ++e) {
    std::string entry(*e);
    size_t eq = entry.find('=');
    // Entries without '=' are skipped.
    if (eq == std::string::npos) continue;
    // The split is at the first '=', so "A=b=c" stores A as "b=c"; emplace keeps the first entry
    // when a name appears twice.
    env.vars.emplace(entry.substr(0, eq), entry.substr(eq + 1));
  }
  return env;
}

}  // namespace kv::platform
