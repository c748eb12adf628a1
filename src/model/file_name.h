// File names of the collection: how a file entry holds its name, and the
// rules that look at a whole name - the comparison of a name with a
// FILES.BBS name or a FileEXclude pattern, the form a list or a console
// message shows, and whether a description file can hold the name. The 8.3
// rules these build on are in model/short_name.h.
//
// Names are code-page bytes (the host layer converts host names at its
// edge), upper-cased in ASCII only, whole: up to the host's 255 bytes.
// A name that fits the 8.3 form is handled exactly as on a FAT disk (cell
// comparison, 12-character list columns); any other name is compared whole,
// without regard to ASCII case, with the host's long-name wildcard rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "model/short_name.h"

namespace kv {

// The name of a file entry. Names of up to kInlineMax bytes (every 8.3 name)
// are held in the entry itself; a longer name points at text that the
// collection keeps for the whole run. 16 bytes, like the 13-byte array it
// replaces after padding, so the collection does not grow for 8.3 names.
class EntryName {
 public:
  static constexpr size_t kInlineMax = 14;

  const char* c_str() const {
    if (!(tag_ & kStored)) return bytes_;
    const char* p;
    std::memcpy(&p, bytes_, sizeof p);
    return p;
  }
  operator const char*() const { return c_str(); }
  bool empty() const { return c_str()[0] == '\0'; }
  size_t size() const { return std::strlen(c_str()); }
  // The host name held characters the code page lacks; each is '?' here.
  bool lossy() const { return (tag_ & kLossy) != 0; }

  // Holds `name` in place. REQUIRES: name.size() <= kInlineMax.
  void setInline(std::string_view name, bool lossy = false);
  // Points at `name`, which its owner keeps alive and unchanged.
  void setStored(const char* name, bool lossy = false);

 private:
  static constexpr uint8_t kStored = 1;
  static constexpr uint8_t kLossy = 2;
  char bytes_[15] = {};
  uint8_t tag_ = 0;
};
static_assert(sizeof(EntryName) == 16);

namespace names {

// The width of the name column of the lists.
inline constexpr size_t kNameColumn = 12;

// ---------------------------------------------------------------- whole names

// ASCII upper case of a name (other bytes unchanged), as entries hold it.
std::string upperCased(std::string_view name);

// The description reader's comparison of an entry's name with the name of
// a FILES.BBS line (which may hold "?" and "*"): 0 when they match. When
// both fit 8.3 they match by the 8.3 cell comparison; otherwise the whole
// names are compared without regard to ASCII case, the pattern's "*" and "?"
// matching as in the host's directory search. A non-zero result orders the
// names: negative when `name` comes first in the order of upper-cased bytes
// (for an 8.3 pattern with wildcards, in the order of the cells).
int compareWithPattern(const char* name, const char* pattern);

// compareWithPattern for a name and a pattern that both fit 8.3, given
// `cells`, fileNameMatch(name, pattern), and whether the pattern holds "*"
// or "?" (for callers that keep names in cell form).
int compare83(const char* name, const char* pattern, int cells, bool wildcards);

// True when a FileEXclude pattern names the file: the 8.3 cell match for a
// name that fits 8.3, else the host's long-name wildcard match (the pattern
// ends at its first blank either way).
bool excludedBy(const char* name, const char* pattern);

// True when byte `c` may start a file line of a description file: not a
// control character or blank, not one of  " + , - . / : ; < = > [ \ ] |  and
// below 80h. A line starting otherwise is a comment line.
bool isFileNameStart(unsigned char c);

// Why a description file cannot hold a name, or kWritable. Written anyway,
// the next run would read the line as another file, a path, a comment or
// several lines: the file would lose its description and the catalogue
// would gain entries for files that do not exist.
enum class Unwritable {
  kWritable,
  kControlByte,    // a byte below 20h
  kBlank,          // a line's name word ends at a blank
  kPathCharacter,  // "\" or ":" would be read as a directory part
  kNotInCodePage,  // the host name has characters the code page lacks
  kNoFileLine,     // the first byte makes the line a comment line
};
Unwritable descriptionFileProblem(const EntryName& name);
inline bool writableInDescriptionFile(const EntryName& name) {
  return descriptionFileProblem(name) == Unwritable::kWritable;
}
// True when a file-request list can name the file: a request processor
// reads a name up to a blank or a line end, so the same names as above are
// left out, except that any first byte is fine there.
inline bool writableInRequestList(const EntryName& name) {
  const Unwritable u = descriptionFileProblem(name);
  return u == Unwritable::kWritable || u == Unwritable::kNoFileLine;
}

// The name as a list shows it: bytes below 20h as blanks (a BBS or a
// caller's terminal would run them as codes).
std::string shownInList(const char* name);
// The name as a console message shows it: bytes below 20h and 7Fh as "?".
std::string shownInMessage(const char* name);

}  // namespace names
}  // namespace kv
