// The wildcard patterns of OS/2 directory searches.
#pragma once

#include <string>

namespace kv::platform {

// Wildcard match of OS/2 directory search: case-blind, '*' any run, '?' one
// character, a final ".*" also matches names without a dot.
bool matchSearchPattern(const std::string& pattern, const std::string& name);

// True when the pattern holds '*' or '?': without either it matches one
// name, in any case.
bool hasWildcard(const std::string& pattern);

}  // namespace kv::platform
