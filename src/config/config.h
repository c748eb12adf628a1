// The configuration file: a plain text file of keyword lines, read once
// before the areas. Each line's keyword is recognised from a fixed table and
// its parameter text is handed to the keyword's handler, which acts at once
// on the run settings or appends a list specification.
//
// Memory: the handlers copy what they keep into the settings. Apart from a
// list specification that cannot be made (dropped silently), exhausted
// memory surfaces as std::bad_alloc, which ends the run (the driver's
// business).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/list_kinds.h"
#include "model/records.h"
#include "model/run_context.h"
#include "platform/console.h"

namespace kv::config {

// One keyword of the configuration file: a list keyword (the keyword of a
// row of kListKinds) or a keyword that sets the run's settings.
struct Keyword {
  std::string_view text;  // in the mixed case of the keyword table
  // A setting keyword's handler; nullptr for a list keyword and for a known
  // word without a meaning (its lines are reported as unknown).
  void (*handler)(RunSettings&, const char*) = nullptr;
  const ListKindRow* list = nullptr;  // a list keyword: its kind's row
  bool standsAlone = false;           // the parameter may be missing
};

enum class LineType : uint8_t {
  kComment,  // comment or empty line
  kKeyword,
  kUnknown,  // unknown keyword or missing parameter
};

// One configuration line as parseConfigLine() reads it.
struct ConfigLine {
  LineType type = LineType::kComment;
  const Keyword* keyword = nullptr;  // kKeyword: the keyword found
  // The parameter text inside the line, or nullptr.
  const char* parameter = nullptr;
};

// Size of one line piece, terminating zero included: a longer line is read
// in pieces of at most kLineBufferSize-1 characters, each taken as a line.
inline constexpr size_t kLineBufferSize = 255;

// ---------------------------------------------------------------- reading

// Reads the configuration file `fileName` (OS/2 form) through ctx.host.
// A file that cannot be read is reported on ctx.err as
// "\tCould not open inputfile: %s, rc=2" and the run goes on with the
// defaults. Unless quiet, announces the file on ctx.out. Throws
// std::bad_alloc when memory runs out.
void readConfiguration(RunContext& ctx, const std::string& fileName);

// Processes configuration text (the file's raw bytes, text-mode rules
// applied here): every line piece is parsed and handled; unknown keywords
// and missing parameters are reported on `err`. Throws std::bad_alloc.
void processConfiguration(RunSettings& s, platform::Console& err, const std::string& data);

// Parses one zero-terminated line: its type, the keyword it begins with and
// the parameter text inside `line`. When a parameter is found, one trailing
// CR or LF is removed from `line`. A keyword that stands alone
// (DescFromArchive) without a parameter gets the empty parameter.
ConfigLine parseConfigLine(char* line);

// The start of the word after the first word of `text`, or nullptr when only
// blanks and the line end follow. The first word ends at a blank, CR, LF or
// the end; blanks (spaces only) separate words.
const char* nextWord(const char* text);
// A copy of the first word of `text` (up to a blank, CR, LF or the end).
std::string firstWord(const char* text);

// ---------------------------------------------------------------- list keywords

// The privilege of a list parameter (first character: '*' Sysop, else the
// first privilege whose name begins with it, else 12) and its area-group
// mask (the characters after the first '/' anywhere, up to a blank).
Privilege parsePrivilege(const char* text, GroupMask& groupMask);

// The letter of a sort option as the configuration writes it ('A', 'D', 'G'
// or 'K').
char sortOrderLetter(SortOrder order);

// One line of a list keyword: by the grammar of its kind, addListSpec() or
// addFilesBbsSpec().
void addList(RunSettings& s, const ListKindRow& row, const char* parameter);
// One list line of a list keyword with a name word (not FilFilePath):
// appends a new list setting of `kind` built from the parameter text.
void addListSpec(RunSettings& s, ListKind kind, const char* parameter);
// A FilFilePath line: appends a FIL specification; a directory word sets
// s.filesBbsDir.
void addFilesBbsSpec(RunSettings& s, const char* parameter);

// ---------------------------------------------------------------- text keywords

void setTitle(RunSettings& s, const char* parameter);         // Title
void setAreaDat(RunSettings& s, const char* parameter);       // AreaDat
void addAreaIncludes(RunSettings& s, const char* parameter);  // AreaINclude
void addAreaExcludes(RunSettings& s, const char* parameter);  // AreaEXclude
void setAreaOrder(RunSettings& s, const char* parameter);     // AreaOrder
void setAvatarStrip(RunSettings& s, const char* parameter);   // AVAstrip
void addPreTitle(RunSettings& s, const char* parameter);      // PreTitle
void addSubTitle(RunSettings& s, const char* parameter);      // SubTitle
void addBottomLine(RunSettings& s, const char* parameter);    // BottomLine
void setNotFoundDesc(RunSettings& s, const char* parameter);  // NotFoundDesc
void setOfflineDesc(RunSettings& s, const char* parameter);   // OfflineDesc
void setOrphanDesc(RunSettings& s, const char* parameter);    // OrphanDesc
void addFileExclude(RunSettings& s, const char* parameter);   // FileEXclude
void addNonDupExts(RunSettings& s, const char* parameter);    // NonDupEXT
// DescFromArchive: the member names in order of preference; an empty
// parameter stands for FILE_ID.DIZ DESC.SDI. A later line replaces the list.
void setDescFromArchive(RunSettings& s, const char* parameter);
// TextListCharset: "UTF-8" (or "UTF8", any case) writes the ALL, NEW, EMI,
// GBL, DUP and ORP lists in UTF-8; any other word keeps the code page.
void setTextListCharset(RunSettings& s, const char* parameter);

}  // namespace kv::config
