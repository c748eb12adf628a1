// Code pages 437 and 850 against Unicode: the BBS's bytes shown on a UTF-8
// terminal, and host file names (UTF-8, as Samba stores what DOS and OS/2
// clients create) taken into the programs' code page and back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kv::platform {

// Unicode code point of byte 80h-FFh of code page 850 (`codePage` 850) or
// 437 (any other value). Bytes below 80h are themselves.
char32_t codePageChar(unsigned char byte, int codePage);

// UTF-8 text of one byte of code page 437 or 850 (bytes below 80h unchanged).
std::string codePageToUtf8(unsigned char byte, int codePage);

// A whole text of code-page bytes in UTF-8 (bytes below 80h unchanged).
std::string codePageTextToUtf8(std::string_view text, int codePage);

// Appends code-page text as UTF-8 (bytes below 80h unchanged); runs of ASCII
// go over in one piece, so long texts cost little more than a copy.
void appendCodePageAsUtf8(std::string& out, const char* data, size_t size, int codePage);

// Appends one character (below 10000h) as UTF-8.
void appendUnicodeAsUtf8(std::string& out, char32_t c);

// How a host name came into the code page.
enum class NameForm {
  kConverted,  // valid UTF-8, every character found in the code page
  kLossy,      // valid UTF-8 with characters the code page lacks (each now '?')
  kBytes,      // not UTF-8: taken byte for byte
};

// The code-page form of a host name: a valid UTF-8 name converted character
// by character (a character the code page lacks becomes '?'), any other
// name byte for byte. Names of bytes below 80h only are themselves.
NameForm hostNameToCodePage(std::string_view hostName, int codePage, std::string& out);

// True when every byte of `text` is below 80h.
bool isAscii(std::string_view text);

// The character a console message shows for a name byte below 20h or 7Fh.
inline constexpr char kConsoleStandIn = '?';
// `name` for a console message: bytes below 20h and 7Fh become '?', so a
// hostile name cannot move the cursor or send codes to the terminal.
std::string consoleName(std::string_view name);

}  // namespace kv::platform
