#include "model/file_name.h"

#include "platform/ascii.h"
#include "platform/code_page.h"
#include "platform/search_pattern.h"

namespace kv {

void EntryName::setInline(std::string_view name, bool lossy) {
  const size_t n = name.size() < kInlineMax ? name.size() : kInlineMax;
  std::memcpy(bytes_, name.data(), n);
  std::memset(bytes_ + n, 0, sizeof bytes_ - n);
  tag_ = lossy ? kLossy : 0;
}

void EntryName::setStored(const char* name, bool lossy) {
  std::memset(bytes_, 0, sizeof bytes_);
  std::memcpy(bytes_, &name, sizeof name);
  tag_ = static_cast<uint8_t>(kStored | (lossy ? kLossy : 0));
}

namespace names {
namespace {

unsigned char upperAscii(unsigned char c) {
  return static_cast<unsigned char>(platform::upper(static_cast<char>(c)));
}

}  // namespace

std::string upperCased(std::string_view name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(upperAscii(static_cast<unsigned char>(c)));
  return out;
}

namespace {

// The pattern up to its first blank.
std::string firstWord(const char* pattern) {
  const char* end = std::strchr(pattern, ' ');
  return end ? std::string(pattern, end) : std::string(pattern);
}

// Bytes after ASCII upper-casing, compared as unsigned numbers; the end of a
// name counts as 0. For the upper-cased names of the collection this is the
// byte order that sorts the reader's search array.
int compareUpper(const char* a, const char* b) {
  const auto* p = reinterpret_cast<const unsigned char*>(a);
  const auto* q = reinterpret_cast<const unsigned char*>(b);
  for (;; ++p, ++q) {
    const int d = static_cast<int>(upperAscii(*p)) - static_cast<int>(upperAscii(*q));
    if (d || !*p) return d;
  }
}

}  // namespace

int compare83(const char* name, const char* pattern, int cells, bool wildcards) {
  // Whether the names match is the 8.3 cells' answer. Which way a search
  // goes on is the byte order, which sorts the search array, so an exact
  // name is always found; the cell order differs where a name ends before a
  // character below '.' of the other ("A" and "A-B.ZIP"). A pattern with
  // wildcards keeps the cell order: its matches lie side by side there.
  if (cells == 0 || wildcards) return cells;
  return compareUpper(name, pattern);
}

int compareWithPattern(const char* name, const char* pattern) {
  const std::string word = firstWord(pattern);
  if (fits83(name) && fits83(word.c_str()))
    return compare83(name, word.c_str(), fileNameMatch(name, word.c_str()),
                     platform::hasWildcard(word));
  if (platform::hasWildcard(word) && platform::matchSearchPattern(word, name)) return 0;
  const int d = compareUpper(name, word.c_str());
  // A wildcard pattern that does not match is never equal to the name.
  return d == 0 && platform::hasWildcard(word) ? 1 : d;
}

bool excludedBy(const char* name, const char* pattern) {
  if (fits83(name)) return fileNameMatch(name, pattern) == 0;
  return platform::matchSearchPattern(firstWord(pattern), name);
}

bool isFileNameStart(unsigned char c) {
  if (c <= 0x20 || c == 0x22 || c == 0x7c || c >= 0x80) return false;
  if (c >= 0x2b && c <= 0x2f) return false;
  if (c >= 0x3a && c <= 0x3e) return false;
  if (c >= 0x5b && c <= 0x5d) return false;
  return true;
}

Unwritable descriptionFileProblem(const EntryName& name) {
  for (const char* p = name.c_str(); *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x20) return Unwritable::kControlByte;
    if (c == ' ') return Unwritable::kBlank;
    if (c == '\\' || c == ':') return Unwritable::kPathCharacter;
  }
  if (name.lossy()) return Unwritable::kNotInCodePage;
  if (!isFileNameStart(static_cast<unsigned char>(name.c_str()[0]))) return Unwritable::kNoFileLine;
  return Unwritable::kWritable;
}

std::string shownInList(const char* name) {
  std::string out(name);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return out;
}

std::string shownInMessage(const char* name) { return platform::consoleName(name); }

}  // namespace names
}  // namespace kv
