// Reading the configuration file: line pieces, keyword recognition and the
// dispatch to the keyword handlers.
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "platform/ascii.h"
#include "platform/text_stream.h"

namespace kv::config {

using platform::upper;

namespace {

// The keywords that set the run's settings. No keyword may begin with
// another (checked below with the list keywords), so the order of matching
// decides nothing.
constexpr Keyword kSettingKeywords[] = {
    {"AreaDat", setAreaDat},
    {"AreaEXclude", addAreaExcludes},
    {"AreaINclude", addAreaIncludes},
    {"AreaOrder", setAreaOrder},
    {"AVAstrip", setAvatarStrip},
    {"BottomLine", addBottomLine},
    {"FileEXclude", addFileExclude},
    {"NonDupEXT", addNonDupExts},
    {"NotFoundDesc", setNotFoundDesc},
    {"OfflineDesc", setOfflineDesc},
    {"OrphanDesc", setOrphanDesc},
    {"PreTitle", addPreTitle},
    {"SubTitle", addSubTitle},
    {"Title", setTitle},
    {"Areagroup", nullptr},
    {"DescFromArchive", setDescFromArchive, nullptr, true},
    {"TextListCharset", setTextListCharset},
};

// Every keyword: those of the list kinds, then the setting keywords.
constexpr auto kKeywords = [] {
  std::array<Keyword, std::size(kListKinds) + std::size(kSettingKeywords)> all{};
  size_t n = 0;
  for (const ListKindRow& row : kListKinds) all[n++] = Keyword{row.keyword, nullptr, &row};
  for (const Keyword& k : kSettingKeywords) all[n++] = k;
  return all;
}();

// No keyword may begin with another: matching takes the first hit, so such
// a pair would make the table's order decide what a line means.
constexpr bool prefixFree() {
  for (const Keyword& a : kKeywords) {
    for (const Keyword& b : kKeywords) {
      if (&a == &b || a.text.size() > b.text.size()) continue;
      size_t i = 0;
      while (i < a.text.size() && upper(a.text[i]) == upper(b.text[i])) ++i;
      if (i == a.text.size()) return false;
    }
  }
  return true;
}
static_assert(prefixFree(), "no keyword may begin with another keyword");

// Compares the keyword's characters without regard to case; the end of
// `line` counts as a character that matches nothing.
bool beginsWith(const char* line, std::string_view keyword) {
  for (size_t i = 0; i < keyword.size(); ++i) {
    if (line[i] == '\0' || upper(line[i]) != upper(keyword[i])) return false;
  }
  return true;
}

bool endsWord(char c) { return c == '\0' || c == ' ' || c == '\r' || c == '\n'; }

}  // namespace

const char* nextWord(const char* text) {
  while (!endsWord(*text)) ++text;
  while (*text == ' ') ++text;
  if (*text == '\0' || *text == '\r' || *text == '\n') return nullptr;
  return text;
}

std::string firstWord(const char* text) {
  const char* end = text;
  while (!endsWord(*end)) ++end;
  return std::string(text, end);
}

ConfigLine parseConfigLine(char* line) {
  ConfigLine result;
  char* start = line;
  while (*start == ' ') ++start;
  char c = *start;
  if (c == '%' || c == ';' || c == '*' || c == '\r' || c == '\n' || c == '\0') return result;

  result.type = LineType::kUnknown;
  for (const Keyword& k : kKeywords) {
    if (beginsWith(start, k.text)) {
      result.keyword = &k;
      break;
    }
  }
  const char* param = nextWord(start);
  if (!param && result.keyword && result.keyword->standsAlone) {
    // The keyword alone stands for its default.
    size_t len = std::strlen(line);
    while (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r')) line[--len] = '\0';
    result.type = LineType::kKeyword;
    result.parameter = line + len;
    return result;
  }
  if (!param) {
    result.keyword = nullptr;
    return result;
  }
  size_t len = std::strlen(line);
  if (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r')) line[len - 1] = '\0';
  result.parameter = param;
  if (result.keyword) result.type = LineType::kKeyword;
  return result;
}

void processConfiguration(RunSettings& s, platform::Console& err, const std::string& data) {
  platform::TextStream stream(data);
  std::string piece;
  std::vector<char> line;
  while (stream.getLine(piece, kLineBufferSize)) {
    // The line is a C text: a NUL byte read from the file ends it.
    line.assign(piece.begin(), piece.end());
    line.push_back('\0');
    const ConfigLine parsed = parseConfigLine(line.data());
    if (parsed.type == LineType::kComment) continue;
    const Keyword* k = parsed.keyword;
    if (k && k->list) {
      addList(s, *k->list, parsed.parameter);
    } else if (k && k->handler) {
      k->handler(s, parsed.parameter);
    } else {
      err.printf("Unknown keyword or missing parameter value in:\a\n\t%-50.50s\n", line.data());
    }
  }
}

void readConfiguration(RunContext& ctx, const std::string& fileName) {
  std::string data;
  if (ctx.host.readFile(fileName, data) != 0) {
    // Reported as the C library's "file not found", whatever the cause.
    ctx.err.printf("\tCould not open inputfile: %s, rc=%d\n", fileName.c_str(), 2);
    return;
  }
  if (!ctx.settings.quiet())
    ctx.out.printf("Processing configuration file: %s\n", fileName.c_str());
  processConfiguration(ctx.settings, ctx.err, data);
}

}  // namespace kv::config
