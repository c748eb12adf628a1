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

#include "model/records.h"
#include "model/run_context.h"
#include "platform/console.h"

namespace kv::config {

// Keyword numbers as parseConfigLine() returns them.
enum Keyword : uint8_t {
  kKwComment = 0,  // comment or empty line
  kKwTitle = 1,
  kKwAreaDat = 2,
  kKwAllFileList = 3,
  kKwNewFileList = 4,
  kKwGblFileList = 5,
  kKwBbsFileList = 6,
  kKwFilFilePath = 7,
  kKwOrpFileList = 8,
  kKwPreTitle = 9,
  kKwSubTitle = 10,
  kKwBottomLine = 11,
  kKwNotFoundDesc = 12,
  kKwOrphanDesc = 13,
  kKwIpfFileList = 14,
  kKwOfflineDesc = 15,
  kKwAreaInclude = 16,
  kKwAreaExclude = 17,
  kKwDupFileList = 18,
  kKwOkFileList = 19,
  kKwIp2FileList = 20,
  kKwAreaOrder = 21,
  kKwEmiFileList = 22,
  kKwAvaStrip = 23,
  kKwNonDupExt = 24,
  kKwFileExclude = 25,
  kKwAreagroup = 26,        // known word without a meaning: reported as unknown
  kKwUnknown = 27,          // unknown keyword or missing parameter
  kKwDescFromArchive = 28,  // stands alone too: the parameter may be missing
  // Keywords beyond the original table.
  kKwHtmlFileList = 29,
  kKwJsonFileList = 30,
  kKwTextListCharset = 31,
  kKwLast = kKwTextListCharset,  // the highest number parseConfigLine returns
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

// Parses one zero-terminated line. Returns the keyword number and sets
// `parameter` to the parameter text inside `line`, or to nullptr. When a
// parameter is found, one trailing CR or LF is removed from `line`. A
// DescFromArchive line without a parameter gets the empty parameter.
Keyword parseConfigLine(char* line, const char*& parameter);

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

// One list line of the ten list keywords (not FilFilePath): appends a new
// specification of `kind` built from the parameter text.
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
