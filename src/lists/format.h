// Formatting shared by every list: sizes, new marks, rule lines, text
// lines, include files, wrapped descriptions, the created-with block, AVATAR
// stripping, and the list frame (open, progress, count, close). Dates and
// times come from model/date_text.h.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/date_text.h"
#include "model/description_file.h"
#include "model/records.h"
#include "model/run_context.h"
#include "platform/out_file.h"
#include "platform/replace.h"
#include "sorting/sorting.h"

namespace kv::lists {

using platform::OutFile;

inline constexpr unsigned char kDoubleRule = 0xCD;  // ═
inline constexpr unsigned char kSingleRule = 0xC4;  // ─
inline constexpr unsigned char kDoubleBar = 0xBA;   // ║

// The selection clock of this run (host clock; 16-bit window in korventa16).
sorting::SelectionClock selectionClock(const RunContext& ctx);

// ' ', '+', '*' or '-' by the age of the entry.
char newMark(const FileEntry& e, const sorting::SelectionClock& clock);

// ---------------------------------------------------------------- sizes

// A size as the lists show it: a number and its unit letter, 'K' or 'M'.
struct ShownSize {
  unsigned long long value;
  char unit;
};

// How a size in bytes becomes a ShownSize. Kilobytes are
// (bytes + kilobyteRounding) / 1024; from `megabytesFrom` kilobytes on the
// size is shown in megabytes, (kilobytes + megabyteRounding) / 1024. The
// lists round differently and their readers see it, so each way has a name
// below and every list uses one of them.
struct SizeRule {
  uint64_t kilobyteRounding;
  uint64_t megabytesFrom;
  int64_t megabyteRounding;  // may be negative: below the nearest megabyte
};

// Totals of an area or of a whole list: the nearest kilobyte, and from
// 9999 K on the nearest megabyte (an exact half rounds up).
inline constexpr SizeRule kTotalSize{512, 9999, 512};
// The total in the heading of the NEW list and of an ALL list limited to a
// period: as kTotalSize, but the megabytes are taken half a megabyte low,
// (K - 512) / 1024, so 9999 K shows as 9 M.
inline constexpr SizeRule kNewestTotalSize{512, 9999, -512};
// Totals in the areas of the IPF list: as kTotalSize, but an exact half
// kilobyte or megabyte rounds down.
inline constexpr SizeRule kIpfTotalSize{511, 9999, 511};
// One file in the size-and-date column: kilobytes rounded up, so no file
// shows as 0 K unless it is empty; megabytes above 9999 K, to the nearest.
inline constexpr SizeRule kEntrySize{1023, 10000, 512};
// One file in the BBS list: the nearest kilobyte; megabytes above 9999 K.
inline constexpr SizeRule kBbsEntrySize{512, 10000, 512};
// The summary tables: the nearest kilobyte, never megabytes.
inline constexpr SizeRule kSummarySize{512, UINT64_MAX, 0};

ShownSize shownSize(uint64_t bytes, SizeRule rule);
// 15-character size-and-date column (or offlineDesc for an offline file).
std::string sizeDateColumn(const RunContext& ctx, const FileEntry& e);

// The columns of an entry line, written into a caller's buffer without a
// format string (the lists write millions of them). Each returns the end of
// what it wrote; the printf form each one matches is given.

// Dates and times: putDate and putTime (model/date_text.h).
// "%*llu": at least `width` characters.
char* putNumber(char* p, unsigned long long v, size_t width);
// "%-W.Ps" (left) or "%W.Ps" of the first `size` bytes of a text (up to
// its NUL): at most `precision` bytes, padded with blanks to `width`.
char* putField(char* p, const char* text, size_t precision, size_t width, bool left);
// sizeDateColumn, and "%15s" of it; each needs kSizeDateRoom bytes of room.
inline constexpr size_t kSizeDateRoom = 48;
char* putSizeDateText(char* p, const RunContext& ctx, const FileEntry& e,
                      const sorting::SelectionClock& clock);
char* putSizeDate(char* p, const RunContext& ctx, const FileEntry& e,
                  const sorting::SelectionClock& clock);

// Rule line of `fill` bytes with blanks after the given runs (no final 0).
void ruleLine(OutFile& out, unsigned char fill, std::initializer_list<int> runs);
std::string ruleLineText(unsigned char fill, std::initializer_list<int> runs);  // with "\n"

using EscapeFn = std::string (*)(const std::string&);
// "%s\n" for each line, through `escape` when given.
void textLines(OutFile& out, const std::vector<std::string>& lines, EscapeFn escape = nullptr);

// Copies the list's include file (FIL: each line behind the generated-line
// prefix and a blank). A missing file is noted at the verbose level only.
void includeFileCopy(RunContext& ctx, OutFile& out, const ListSpec& spec);

struct Segment {
  const char* start = nullptr;
  size_t length = 0;
};
Segment wrapSegment(const char* text, int width);
// The end of a description's first line: its first NUL, CR or LF.
const char* lineEnd(const char* text);
// wrapSegment for a text whose line ends at `end` (lineEnd(text)): the
// same segment, found without reading the text up to its end again.
Segment wrapSegment(const char* text, const char* end, int width);

// Writes a description: cut at w1 (/T) or wrapped with continuation lines of
// width w2 ending at column 79 (/W). An empty description writes "\n".
void writeDescription(OutFile& out, const char* text, int w1, int w2, const ListSpec& spec);

// The name column of a list entry: the name as lists show it (bytes below
// 20h as blanks), padded to 12 characters. A longer name is written whole
// and ends the line; the next line starts with `lead` and 12 blanks, so the
// rest of the entry continues there with its columns in their places.
void writeNameColumn(OutFile& out, const char* name, std::string_view lead = {});

// The closing "This list was created with ..." block.
void createdWithBlock(const RunContext& ctx, OutFile& out, const char* timeStamp);

// Removes AVATAR display codes (output area of 2048 bytes).
std::string avatarStrip(const char* text);

// ---------------------------------------------------------------- list frame

// One list being written: opens the file, prints the progress lines, counts
// written entries and closes. The list replaces its old file only when it
// was written whole (platform/replace.h).
class ListFrame {
 public:
  ListFrame(RunContext& ctx, const ListSpec& spec);

  const std::string& fileName() const { return fileName_; }
  // Opens the output file (converting to UTF-8 when TextListCharset asks it
  // for this kind); on failure prints "\tCould not open outputfile:
  // %s, rc=%d\n" with `rcShown` on standard error (unless `quietOnQ` and the
  // level is Q; on standard output when `onStdout`) and returns false. A
  // file refused for safety (replace.h) has its reason shown instead.
  bool open(int rcShown = 0, bool quietOnQ = false, bool onStdout = false);
  OutFile& out() { return file_->out(); }
  // Verbose: "Sorting %lu entries from %hu areas for %s\n".
  void announceSort();
  // Verbose: "Re-sorting first %lu entries on filename\n".
  void announceResort(uint32_t count);
  // "Writing %s\n" unless quiet; verbose: " \tFile entries written\r".
  void announceWriting();
  // Counts one written entry; verbose: "%6lu\r" every `every` entries.
  void countEntry(unsigned every = 25);
  uint32_t count() const { return count_; }
  // Verbose: "%6lu\n" with the final count.
  void finishCount();
  // Closes the file and puts it in place; returns its first failure (0
  // when none).
  int close();

 private:
  RunContext& ctx_;
  std::string fileName_;
  ListKind kind_;
  std::unique_ptr<platform::Replacement> file_;
  uint32_t count_ = 0;
};

}  // namespace kv::lists
