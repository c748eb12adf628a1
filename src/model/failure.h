// Failures that stop a run. A phase that cannot go on throws one of these
// (or lets std::bad_alloc pass); it prints nothing about it and picks no exit
// code. The run driver catches them where each phase ends, prints the
// message and ends the run with the code that phase and failure have
// (driver/exit_codes.h).
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <utility>

namespace kv {

// The area file could not be read; `rc` is the host's return code.
struct AreaFileUnreadable {
  std::string fileName;
  int rc = 0;
};

// The collection's chain does not hold the number of entries counted while
// it was built: the collection has lost track of its own entries.
struct CollectionMismatch {
  int64_t counted = 0;  // entries added minus entries dropped (below 0 when lost)
  uint32_t chained = 0;
};

// Memory ran out for one of the collection's texts (a description, a kept
// comment line, the name or directory of a file named with a path) rather
// than for an entry or an array. Still a std::bad_alloc, so code that gives
// up one piece of work when memory runs out treats it like any other.
struct TextMemoryExhausted : std::bad_alloc {
  const char* what() const noexcept override { return "no memory for collection texts"; }
};

// Calls `store`, which keeps a text of the collection, and reports memory
// that runs out there as TextMemoryExhausted.
template <class Store>
decltype(auto) storingText(Store&& store) {
  try {
    return std::forward<Store>(store)();
  } catch (const std::bad_alloc&) {
    throw TextMemoryExhausted();
  }
}

}  // namespace kv
