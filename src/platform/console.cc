#include "platform/console.h"

#include "platform/code_page.h"
#include "platform/environment.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace kv::platform {
namespace {

bool isUtf8Name(const char* codeset) {
  return codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0);
}

// The locale name the C library would choose for LC_CTYPE.
const char* localeFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) return v;
  }
  return nullptr;
}

}  // namespace

void Console::printf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vprintf(fmt, ap);
  va_end(ap);
}

void Console::vprintf(const char* fmt, va_list ap) {
  char small[512];
  va_list copy;
  va_copy(copy, ap);
  int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) return;
  if (static_cast<size_t>(n) < sizeof small) {
    write(small, static_cast<size_t>(n));
    return;
  }
  std::vector<char> big(static_cast<size_t>(n) + 1);
  std::vsnprintf(big.data(), big.size(), fmt, ap);
  write(big.data(), static_cast<size_t>(n));
}

void StreamConsole::write(const char* data, size_t size) {
  if (!utf8_) {
    std::fwrite(data, 1, size, stream_);
    return;
  }
  const std::string text = codePageTextToUtf8(std::string_view(data, size), codePage_);
  std::fwrite(text.data(), 1, text.size(), stream_);
}

void StreamConsole::flush() { std::fflush(stream_); }

bool StreamConsole::wantsUtf8(FILE* stream) {
  if (!stream || !isatty(fileno(stream))) return false;
  // Ask the C library about the user's locale without changing the
  // process's own (which stays "C", so character classes stay ASCII).
  locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (loc != static_cast<locale_t>(0)) {
    bool utf8 = isUtf8Name(nl_langinfo_l(CODESET, loc));
    freelocale(loc);
    return utf8;
  }
  // The locale is not installed: judge by its name.
  const char* name = localeFromEnvironment();
  if (!name) return false;
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

}  // namespace kv::platform
