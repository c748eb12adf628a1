/*
 * Compares test output byte for byte, reports the first difference, and reads or rewrites expected
 * files under KV_TEST_DATA_DIR. sameBytes finds the first differing offset and counts the LFs of
 * `expected` before it to get a line number. It then shows that line and the next from both sides
 * through lineAt and visibleBytes. matchesDataFile either overwrites the data file when
 * KV_UPDATE_TEST_DATA is "1", or loads the file and hands it to sameBytes.
 */
#include "support/expect_bytes.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kv::test {
namespace {

// KV_TEST_DATA_DIR must be defined by the build as a string literal.
std::string dataPath(const std::string& relativePath) {
  return std::string(KV_TEST_DATA_DIR) + "/" + relativePath;
}

// Line `index` (0-based, split after each LF, the LF kept).
std::string_view lineAt(std::string_view text, size_t index) {
  // Skips `index` LFs; for "a\nb", index 1 gives "b" and index 2 gives "".
  size_t start = 0;
  for (size_t i = 0; i < index; ++i) {
    size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) return {};
    start = lf + 1;
  }
  // When start equals the size, the text ended with an LF and has no further line.
  if (start >= text.size()) return {};
  size_t lf = text.find('\n', start);
  return text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start + 1);
}

}  // namespace

std::string visibleBytes(std::string_view bytes) {
  std::string out;
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

::testing::AssertionResult sameBytes(std::string_view actual, std::string_view expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t offset = 0;
  // When one input is a prefix of the other, offset stops at the shorter size.
  while (offset < actual.size() && offset < expected.size() && actual[offset] == expected[offset])
    ++offset;
  size_t line = 0;
  // The lines are counted in `expected` only; both sides are equal before offset, so the count
  // holds for `actual` as well.
  for (size_t i = 0; i < offset; ++i)
    if (expected[i] == '\n') ++line;
  return ::testing::AssertionFailure()
         << "outputs differ at line " << line + 1 << " (byte " << offset << "; sizes "
         << actual.size() << " actual, " << expected.size() << " expected)\n"
         << "  expected: " << visibleBytes(lineAt(expected, line)) << "\n"
         << "  actual:   " << visibleBytes(lineAt(actual, line)) << "\n"
         << "  next expected: " << visibleBytes(lineAt(expected, line + 1)) << "\n"
         << "  next actual:   " << visibleBytes(lineAt(actual, line + 1));
}

std::string readTestData(const std::string& relativePath) {
  std::ifstream in(dataPath(relativePath), std::ios::binary);
  std::ostringstream data;
  data << in.rdbuf();
  return data.str();
}

::testing::AssertionResult matchesDataFile(std::string_view actual,
                                           const std::string& relativePath) {
  const char* update = std::getenv("KV_UPDATE_TEST_DATA");
  if (update && std::string(update) == "1") {
    // Update mode writes the file and passes without comparing anything.
    std::ofstream out(dataPath(relativePath), std::ios::binary | std::ios::trunc);
    out.write(actual.data(), static_cast<std::streamsize>(actual.size()));
    return ::testing::AssertionSuccess() << "wrote " << relativePath;
  }
  // The file is probed on its own so a missing file is reported as missing rather than as a
  // difference against an empty string.
  std::ifstream probe(dataPath(relativePath), std::ios::binary);
  if (!probe)
    return ::testing::AssertionFailure() << "missing expected file tests/data/" << relativePath
                                         << " (run with KV_UPDATE_TEST_DATA=1 to draft it)";
  ::testing::AssertionResult r = sameBytes(actual, readTestData(relativePath));
  if (!r) r << "\n  expected file: tests/data/" << relativePath;
  return r;
}

}  // namespace kv::test
