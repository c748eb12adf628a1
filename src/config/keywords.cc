// The keyword handlers: the list keywords with their parameter grammar, and
// the keywords that fill single settings.
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "config/config.h"
#include "platform/ascii.h"

namespace kv::config {

using platform::upper;

namespace {

std::string upperCase(const char* text) {
  std::string s(text);
  for (char& c : s) c = upper(c);
  return s;
}

// The same characters that isspace() accepts in the C locale, as atoi() skips them.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The value of a decimal number as atoi() reads it (leading white space,
// an optional sign, digits), held within the range of a long instead of
// overflowing.
long decimalValue(const char* p) {
  while (isSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  long v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // Once v reaches LONG_MAX/10, later digits are dropped instead of multiplied in, so v never
    // overflows; it keeps only its leading digits.
    if (v < LONG_MAX / 10) v = v * 10 + (*p - '0');
  }
  return negative ? -v : v;
}

// Clamps to the int16 range, for example 40000 to 32767 and -40000 to -32768.
int16_t toInt16(long v) {
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<int16_t>(v);
}

// Needs a non-empty word; the callers pass words found by nextWord(), which never start at a blank
// or the line end.
bool isOption(const std::string& word) { return word[0] == '/' || word[0] == '-'; }

// The letters of the sort options, also written out by the JSON list.
constexpr std::pair<char, SortOrder> kSortLetters[] = {
    {'A', SortOrder::kAlphabetic},
    {'D', SortOrder::kDate},
    {'G', SortOrder::kGrouped},
    {'K', SortOrder::kKept},
};
static_assert(std::size(kSortLetters) == kSortOrderCount, "a letter for every sort order");

// Options shared by all list keywords; returns false for a letter that only
// the ten list keywords (not FilFilePath) know, or an unknown one.
bool applyCommonOption(ListSpec& spec, const std::string& word) {
  // A word of just "/" or "-" gets letter '\0', which matches no option, so false is returned.
  char letter = word.size() > 1 ? word[1] : '\0';
  for (const auto& [sortLetter, order] : kSortLetters) {
    if (sortLetter == letter) {
      spec.sortOrder = order;
      return true;
    }
  }
  switch (letter) {
    case 'L':
      spec.longForm = ListForm::kLong;
      return true;
    case 'X':
      spec.noPrivilegeInfo = PrivilegeInfo::kLeftOut;
      return true;
    case 'F': {
      // The digits follow the letter: "/F3" sets font 3, while "/F7" is outside 0 to 4 and is
      // still consumed but changes nothing.
      long font = decimalValue(word.c_str() + 2);
      if (font >= 0 && font <= 4) spec.titleFont = static_cast<int16_t>(font);
      return true;
    }
    case 'I':
      // The rest of the word after "/I". The callers have already upper-cased it.
      spec.includeFile = word.substr(2);
      return true;
    default:
      return false;
  }
}

void applyListOption(ListSpec& spec, const std::string& word) {
  if (applyCommonOption(spec, word)) return;
  char letter = word.size() > 1 ? word[1] : '\0';
  switch (letter) {
    case 'T':
      spec.descMode = DescMode::kCut;
      break;
    case 'W':
      spec.descMode = DescMode::kWrapped;
      break;
    case '-':
      spec.skipFuture = SkipFuture::kTurnedOff;
      break;
    case 'C':
      // "/C12" sets an indent of 12; a value out of range is clamped by toInt16().
      spec.wrapIndent = toInt16(decimalValue(word.c_str() + 2));
      break;
    default:
      break;  // other letters are ignored
  }
}

void applyNumber(ListSpec& spec, const std::string& word) {
  // A word without leading digits reads as 0 and is ignored. The last character picks the unit, so
  // "30D" is 30 days, "2W" is 2 weeks and "14" is 14 files. The text is already upper-cased, so
  // "30d" counts as days too.
  long value = decimalValue(word.c_str());
  if (value <= 0) return;
  spec.limit = toInt16(value);
  switch (word.back()) {
    case 'D':
      spec.limitUnit = LimitUnit::kDays;
      break;
    case 'W':
      spec.limitUnit = LimitUnit::kWeeks;
      break;
    case 'M':
      spec.limitUnit = LimitUnit::kMonths;
      break;
    default:
      spec.limitUnit = LimitUnit::kFiles;
      break;
  }
}

// Makes a new list record; nullptr when memory runs out (the line is then
// dropped without a message).
ListSpec* newSpec(RunSettings& s, ListKind kind) {
  try {
    // appendListSpec() is the step that can throw std::bad_alloc here. The spec is appended before
    // any parameter is parsed.
    return &appendListSpec(s, kind);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void addTextLine(std::vector<std::string>& list, const char* text) {
  std::string line(text);
  // '~' becomes a blank, so a text line can carry blanks that the line parsing would otherwise
  // treat as word breaks.
  for (char& c : line)
    if (c == '~') c = ' ';
  list.push_back(std::move(line));
}

void addWords(std::vector<std::string>& list, const char* text) {
  for (const char* w = text; w; w = nextWord(w)) {
    std::string word = firstWord(w);
    if (!word.empty()) list.push_back(std::move(word));
  }
}

}  // namespace

// ---------------------------------------------------------------- list keywords

char sortOrderLetter(SortOrder order) {
  for (const auto& [letter, sortOrder] : kSortLetters)
    if (sortOrder == order) return letter;
  // '?' is returned for an order that has no entry in kSortLetters.
  return '?';
}

Privilege parsePrivilege(const char* text, GroupMask& groupMask) {
  Privilege privilege = kPrivNone;
  char first = upper(text[0]);
  // Only the first character decides. Privileges are tried in order from kPrivTwit to kPrivHidden,
  // and the first whose name starts with that letter wins.
  if (first == '*') {
    privilege = kPrivSysop;
  } else if (first != '\0') {
    for (int p = kPrivTwit; p <= kPrivHidden; ++p) {
      if (upper(privilegeName(p)[0]) == first) {
        privilege = static_cast<Privilege>(p);
        break;
      }
    }
  }

  groupMask = 0;
  // The search covers the whole parameter text, so the first '/' found may lie in any word of the
  // line.
  const char* slash = std::strchr(text, '/');
  if (slash) {
    for (const char* c = slash + 1; *c && *c != ' '; ++c) {
      char g = upper(*c);
      if (g == '*') {
        // '*' selects every group and stops reading the letters that follow.
        groupMask = kAllGroups;
        break;
      }
      groupMask |= groupBit(g);
    }
  }
  return privilege;
}

void addListSpec(RunSettings& s, ListKind kind, const char* parameter) {
  ListSpec* spec = newSpec(s, kind);
  if (!spec) return;
  // Upper-casing first makes the option letters, the unit letters and the stored file name all
  // upper case.
  std::string text = upperCase(parameter);
  const char* p = text.c_str();
  spec->privilege = parsePrivilege(p, spec->groupMask);

  const char* name = nextWord(p);
  // Without a name word the spec stays appended, holding only its privilege and group mask.
  if (!name) return;
  // Only "*" as the last word keeps the default name; in "* /L" the name word is "*", which is
  // then copied as the name.
  if (std::strcmp(name, "*") == 0) return;  // default name, nothing follows
  // The name is cut to 8 characters.
  copyText(spec->fileName, firstWord(name), 8);

  for (const char* w = nextWord(name); w; w = nextWord(w)) {
    std::string word = firstWord(w);
    if (isOption(word))
      applyListOption(*spec, word);
    else
      applyNumber(*spec, word);
  }
}

void addList(RunSettings& s, const ListKindRow& row, const char* parameter) {
  switch (row.grammar) {
    case LineGrammar::kNameAndOptions:
      addListSpec(s, row.kind, parameter);
      break;
    case LineGrammar::kDirectoryAndOptions:
      addFilesBbsSpec(s, parameter);
      break;
  }
}

void addFilesBbsSpec(RunSettings& s, const char* parameter) {
  ListSpec* spec = newSpec(s, kFil);
  if (!spec) return;
  std::string text = upperCase(parameter);
  const char* p = text.c_str();
  spec->privilege = parsePrivilege(p, spec->groupMask);

  // Each word that is not an option sets filesBbsDir, so the last directory word on the line wins.
  for (const char* w = nextWord(p); w; w = nextWord(w)) {
    std::string word = firstWord(w);
    if (isOption(word)) {
      applyCommonOption(*spec, word);  // /T, /W, /C and /- mean nothing here
      continue;
    }
    // The directory always ends with a backslash; a word too long to take
    // one is cut so that the backslash still fits the 80 characters.
    std::string dir = word.substr(0, 80);
    if (!dir.empty() && dir.back() != '\\') {
      // An 80-character word without a backslash keeps 79 characters plus '\\'; a shorter one just
      // gains the '\\'.
      if (dir.size() == 80) dir.pop_back();
      dir += '\\';
    }
    copyText(s.filesBbsDir, dir);
  }
}

// ---------------------------------------------------------------- text keywords

void setTitle(RunSettings& s, const char* parameter) { copyText(s.title, parameter, 20); }

void setAreaDat(RunSettings& s, const char* parameter) {
  copyText(s.areaFileName, upperCase(parameter), 80);
}

void addAreaIncludes(RunSettings& s, const char* parameter) { addWords(s.areaIncludes, parameter); }

void addAreaExcludes(RunSettings& s, const char* parameter) { addWords(s.areaExcludes, parameter); }

void setAreaOrder(RunSettings& s, const char* parameter) {
  // A parameter always begins with a word here, because this keyword does not stand alone, so
  // parameter[0] is its first letter.
  switch (upper(parameter[0])) {
    case 'A':
      s.areaOrder = AreaOrder::kName;
      break;
    case 'I':
      s.areaOrder = AreaOrder::kIncludeList;
      break;
    case 'K':
      s.areaOrder = AreaOrder::kAreaFile;
      break;
    default:  // 'G' and any letter without a meaning
      s.areaOrder = AreaOrder::kSortName;
      break;
  }
}

void setAvatarStrip(RunSettings& s, const char* parameter) {
  s.avatarStrip = upper(parameter[0]) == 'Y' ? AvatarStrip::kStrip : AvatarStrip::kKeep;
}

void addPreTitle(RunSettings& s, const char* parameter) { addTextLine(s.preTitleLines, parameter); }

void addSubTitle(RunSettings& s, const char* parameter) { addTextLine(s.subTitleLines, parameter); }

void addBottomLine(RunSettings& s, const char* parameter) { addTextLine(s.bottomLines, parameter); }

void setNotFoundDesc(RunSettings& s, const char* parameter) {
  copyText(s.notFoundDesc, parameter, 45);
}

void setOfflineDesc(RunSettings& s, const char* parameter) {
  copyText(s.offlineDesc, parameter, 14);
  // A blank is appended after at most 14 characters of text, so "Offline" is stored as "Offline ".
  size_t n = std::strlen(s.offlineDesc);
  s.offlineDesc[n] = ' ';
  s.offlineDesc[n + 1] = '\0';
}

void setOrphanDesc(RunSettings& s, const char* parameter) { copyText(s.orphanDesc, parameter, 45); }

void addFileExclude(RunSettings& s, const char* parameter) {
  s.fileExcludes.emplace_back(parameter);
}

void addNonDupExts(RunSettings& s, const char* parameter) {
  // Words are taken two at a time and each is cut to 3 characters. "ARC ZIP LZH" gives the pairs
  // (ARC, ZIP) and (LZH, with second left at NonDupPair's default).
  for (const char* w = parameter; w;) {
    NonDupPair pair;
    copyText(pair.first, firstWord(w), 3);
    w = nextWord(w);
    if (w) {
      copyText(pair.second, firstWord(w), 3);
      w = nextWord(w);
    }
    s.nonDupExtPairs.push_back(pair);
  }
}

void setDescFromArchive(RunSettings& s, const char* parameter) {
  std::vector<std::string> names;
  addWords(names, parameter);
  // An empty parameter, the keyword standing alone, selects the default members. Any line replaces
  // the whole list rather than adding to it.
  if (names.empty()) names = {"FILE_ID.DIZ", "DESC.SDI"};
  s.archiveDescMembers = std::move(names);
}

void setTextListCharset(RunSettings& s, const char* parameter) {
  // Only the first word counts, and case is ignored, so "utf8 extra" selects UTF-8.
  const std::string word = upperCase(firstWord(parameter).c_str());
  s.textListCharset =
      (word == "UTF-8" || word == "UTF8") ? TextCharset::kUtf8 : TextCharset::kCodePage;
}

}  // namespace kv::config
