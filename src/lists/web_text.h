// Text for the web lists (HTML and JSON): code-page bytes become Unicode
// (UTF-8), and for HTML every character that could start markup becomes a
// character reference, so no byte of a name or description can open a tag,
// end an attribute or start a script.
//
// Internal to the lists subsystem.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "model/records.h"

namespace kv::lists::web {

// The name of a file entry as the web lists show it. Every web list takes
// names through here, so a change of how entries hold names is made once.
inline std::string_view entryName(const FileEntry& e) { return {e.name.c_str(), e.name.size()}; }

// The group characters of an area-group mask, in bit order: '1'..'8' for
// bits 0-7, 'A'..'X' for bits 8-31.
std::string groupText(GroupMask mask);

// The unit of a date window: "days", "weeks" or "months".
const char* periodUnit(LimitUnit unit);

// Appends code-page text as UTF-8, every character kept (control characters
// too: the JSON encoder escapes them).
void appendUnicode(std::string& out, std::string_view text, int codePage);

// Appends code-page text as HTML text, safe both as element content and
// inside a quoted attribute value: '&', '<', '>', '"' and '\'' become
// character references; control bytes (01h-1Fh, 7Fh) become the visible
// symbols of the Unicode "Control Pictures" block (U+2401..U+241F, U+2421),
// so they are neither lost nor able to act; every other byte becomes its
// character in the code page. With `keepLineEnds`, LF stays a line end (for
// texts shown in preformatted blocks) and CR is dropped.
// Returns true when the text held a control byte (so AVATAR codes may be
// among them).
bool appendHtml(std::string& out, std::string_view text, int codePage, bool keepLineEnds = false);

// appendUnicode for a JSON string: returns true when the text holds a
// character that needs an escape there ('"', '\\' or a control character).
bool appendUnicodeForJson(std::string& out, std::string_view text, int codePage);

// True when code-page text is ASCII that a JSON string holds as it is
// (no byte of 80h or above, no '"', '\\' or control character): it then
// needs neither conversion nor escapes.
bool plainAsciiForJson(std::string_view text);

// True when a JSON string of this UTF-8 text needs escapes: it holds '"',
// '\\' or a control character.
bool needsJsonEscape(std::string_view text);

// Appends the decimal digits of `value`.
void appendNumber(std::string& out, unsigned long long value);

// The description line of a file entry as the ALL list shows it: leading
// blanks skipped, ending at the first CR or LF (or the end); with `cutAt`
// above 0, at most that many characters.
std::string_view descriptionLine(const char* description, size_t cutAt);

}  // namespace kv::lists::web
