// Reading the configuration file: line pieces, keyword recognition and the
// dispatch to the keyword handlers.
#include <cstring>
#include <vector>

#include "config/config.h"
#include "platform/ascii.h"
#include "platform/text_stream.h"

namespace kv::config {

using platform::upper;

namespace {

using Handler = void (*)(RunSettings&, const char*);

struct KeywordEntry {
  Keyword number;
  uint8_t length;
  const char* text;
  Handler handler;  // nullptr: reported as unknown
};

template <ListKind K>
void listKeyword(RunSettings& s, const char* parameter) {
  addListSpec(s, K, parameter);
}

// The order of this table is the order of matching: the first keyword whose
// text begins the line wins.
constexpr KeywordEntry kKeywords[] = {
    {kKwAllFileList, 11, "AllFileList", listKeyword<kAll>},
    {kKwAreaDat, 7, "AreaDat", setAreaDat},
    {kKwAreaExclude, 11, "AreaEXclude", addAreaExcludes},
    {kKwAreaInclude, 11, "AreaINclude", addAreaIncludes},
    {kKwAreaOrder, 9, "AreaOrder", setAreaOrder},
    {kKwAvaStrip, 8, "AVAstrip", setAvatarStrip},
    {kKwBbsFileList, 11, "BbsFileList", listKeyword<kBbs>},
    {kKwBottomLine, 10, "BottomLine", addBottomLine},
    {kKwDupFileList, 11, "DupFileList", listKeyword<kDup>},
    {kKwEmiFileList, 11, "EmiFileList", listKeyword<kEmi>},
    {kKwFileExclude, 11, "FileEXclude", addFileExclude},
    {kKwFilFilePath, 11, "FilFilePath", addFilesBbsSpec},
    {kKwGblFileList, 11, "GblFileList", listKeyword<kGbl>},
    {kKwIpfFileList, 11, "IpfFileList", listKeyword<kIpf>},
    {kKwIp2FileList, 11, "Ip2FileList", listKeyword<kIp2>},
    {kKwNewFileList, 11, "NewFileList", listKeyword<kNew>},
    {kKwNonDupExt, 9, "NonDupEXT", addNonDupExts},
    {kKwOkFileList, 10, "OKFileList", listKeyword<kOk>},
    {kKwNotFoundDesc, 12, "NotFoundDesc", setNotFoundDesc},
    {kKwOfflineDesc, 11, "OfflineDesc", setOfflineDesc},
    {kKwOrpFileList, 11, "OrpFileList", listKeyword<kOrp>},
    {kKwOrphanDesc, 10, "OrphanDesc", setOrphanDesc},
    {kKwPreTitle, 8, "PreTitle", addPreTitle},
    {kKwSubTitle, 8, "SubTitle", addSubTitle},
    {kKwTitle, 5, "Title", setTitle},
    {kKwAreagroup, 9, "Areagroup", nullptr},
    // Shares no first letters with an older keyword, so no line that one of
    // them reads changes its meaning.
    {kKwDescFromArchive, 15, "DescFromArchive", setDescFromArchive},
    // Added keywords: none begins with an older keyword or is the beginning
    // of one, so no line that an older keyword reads changes its meaning.
    {kKwHtmlFileList, 12, "HtmlFileList", listKeyword<kHtml>},
    {kKwJsonFileList, 12, "JsonFileList", listKeyword<kJson>},
    {kKwTextListCharset, 15, "TextListCharset", setTextListCharset},
};

constexpr bool lengthsMatch() {
  for (const KeywordEntry& k : kKeywords) {
    size_t n = 0;
    while (k.text[n]) ++n;
    if (n != k.length) return false;
  }
  return true;
}
static_assert(lengthsMatch(), "keyword lengths must match their texts");

// No keyword may begin with another: matching takes the first hit, so such
// a pair would make the table's order decide what a line means.
constexpr bool prefixFree() {
  for (const KeywordEntry& a : kKeywords) {
    for (const KeywordEntry& b : kKeywords) {
      if (&a == &b || a.length > b.length) continue;
      size_t i = 0;
      while (i < a.length && upper(a.text[i]) == upper(b.text[i])) ++i;
      if (i == a.length) return false;
    }
  }
  return true;
}
static_assert(prefixFree(), "no keyword may begin with another keyword");

// Compares exactly n characters without regard to case; the end of `line`
// counts as a character that matches nothing.
bool beginsWith(const char* line, const char* keyword, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (line[i] == '\0' || upper(line[i]) != upper(keyword[i])) return false;
  }
  return true;
}

bool endsWord(char c) { return c == '\0' || c == ' ' || c == '\r' || c == '\n'; }

const KeywordEntry* findKeyword(Keyword number) {
  for (const KeywordEntry& k : kKeywords)
    if (k.number == number) return &k;
  return nullptr;
}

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

Keyword parseConfigLine(char* line, const char*& parameter) {
  parameter = nullptr;
  char* start = line;
  while (*start == ' ') ++start;
  char c = *start;
  if (c == '%' || c == ';' || c == '*' || c == '\r' || c == '\n' || c == '\0') return kKwComment;

  Keyword number = kKwUnknown;
  for (const KeywordEntry& k : kKeywords) {
    if (beginsWith(start, k.text, k.length)) {
      number = k.number;
      break;
    }
  }
  const char* param = nextWord(start);
  if (!param && number == kKwDescFromArchive) {
    // The keyword alone stands for its default member names.
    size_t len = std::strlen(line);
    while (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r')) line[--len] = '\0';
    parameter = line + len;
    return number;
  }
  if (!param) return kKwUnknown;
  size_t len = std::strlen(line);
  if (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r')) line[len - 1] = '\0';
  parameter = param;
  return number;
}

void processConfiguration(RunSettings& s, platform::Console& err, const std::string& data) {
  platform::TextStream stream(data);
  std::string piece;
  std::vector<char> line;
  while (stream.getLine(piece, kLineBufferSize)) {
    // The line is a C text: a NUL byte read from the file ends it.
    line.assign(piece.begin(), piece.end());
    line.push_back('\0');
    const char* parameter = nullptr;
    Keyword number = parseConfigLine(line.data(), parameter);
    if (number == kKwComment) continue;
    const KeywordEntry* k = findKeyword(number);
    if (k && k->handler && parameter) {
      k->handler(s, parameter);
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
