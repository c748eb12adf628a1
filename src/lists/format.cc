/*
 * Holds the shared formatting used by the text lists. The column builders write into a caller's
 * buffer without a terminating NUL and return the new end; lists size those buffers from the room
 * constants. Around them sit the size and new-mark rules, rule lines, include-file copying,
 * description wrapping and AVATAR stripping. A list opens a ListFrame, announces its sort and then
 * its writing, and writes through frame.out(). It counts entries for progress and ends with
 * close(), which commits the file only when it was opened.
 */
#include "lists/format.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "model/list_kinds.h"
#include "platform/system_info.h"
#include "platform/text_stream.h"

namespace kv::lists {
namespace {

// Piece size handed to TextStream::getLine when includeFileCopy reads an include file.
constexpr size_t kIncludeLineBuffer = 2048;
// avatarStrip never returns more than this many bytes minus one.
constexpr size_t kAvatarOutputArea = 2048;
constexpr int kRuleWidth = 79;  // positions 0..78 hold fill bytes

bool isBlank(char c) { return c == ' '; }
// A description line ends at the first NUL, CR or LF; lineEnd stops there.
bool endsText(char c) { return c == '\0' || c == '\r' || c == '\n'; }

}  // namespace

// Pairs the host's current time with whether the run is set for 16-bit words. Lists take it once
// and hand it to the filters and to newMark, so every entry is aged against the same moment.
sorting::SelectionClock selectionClock(const RunContext& ctx) {
  return sorting::SelectionClock{ctx.host.now(), ctx.settings.wordBits == 16};
}

// ---------------------------------------------------------------- new marks, sizes

char* putNumber(char* p, unsigned long long v, size_t width) {
  // Room for the 20 digits of the largest unsigned long long.
  char digits[24];
  size_t n = 0;
  // The do-while writes "0" for zero. Blanks pad on the left to width, and a wider number is never
  // cut: 1234 at width 6 gives "  1234", at width 2 "1234".
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  for (size_t k = n; k < width; ++k) *p++ = ' ';
  while (n) *p++ = digits[--n];
  return p;
}

// Works like printf "%*.*s" or "%-*.*s": copies up to precision bytes, stopping at a NUL, and pads
// with blanks to width on the right when left is set, else on the left.
char* putField(char* p, const char* text, size_t precision, size_t width, bool left) {
  const size_t n = strnlen(text, precision);
  if (!left)
    for (size_t k = n; k < width; ++k) *p++ = ' ';
  std::memcpy(p, text, n);
  p += n;
  if (left)
    for (size_t k = n; k < width; ++k) *p++ = ' ';
  return p;
}

// A negative age, a file dated after the clock, gives '-'. Otherwise 0 to 7 days gives '*', 8 to
// 30 gives '+' and anything older a blank; so 7 days gives '*' and 8 gives '+'.
char newMark(const FileEntry& e, const sorting::SelectionClock& clock) {
  int32_t age = sorting::ageInDays(e, clock);
  if (age < 0) return '-';
  if (age <= 7) return '*';
  if (age <= 30) return '+';
  return ' ';
}

// Rounds bytes to kilobytes by adding kilobyteRounding before dividing. From megabytesFrom
// kilobytes up, it rounds the kilobytes to megabytes the same way. With a kilobyteRounding of 512,
// 1536 bytes give (1536 + 512) / 1024 = 2K.
ShownSize shownSize(uint64_t bytes, SizeRule rule) {
  const uint64_t kilobytes = (bytes + rule.kilobyteRounding) / 1024;
  if (kilobytes < rule.megabytesFrom) return {kilobytes, 'K'};
  // Unsigned arithmetic: a negative rounding wraps round to a subtraction.
  return {(kilobytes + static_cast<uint64_t>(rule.megabyteRounding)) / 1024, 'M'};
}

// The size-and-date column without padding: "%4llu%c " with K or M, the
// date and the new mark, or the offline text.
char* putSizeDateText(char* p, const RunContext& ctx, const FileEntry& e,
                      const sorting::SelectionClock& clock) {
  // An offline entry shows the configured offline text, cut at the size of its array, in place of
  // size and date.
  if (e.isOffline()) {
    const char* text = ctx.settings.offlineDesc;
    const size_t n = strnlen(text, sizeof ctx.settings.offlineDesc);
    std::memcpy(p, text, n);
    return p + n;
  }
  const ShownSize size = shownSize(e.size, kEntrySize);
  p = putNumber(p, size.value, 4);
  *p++ = size.unit;
  *p++ = ' ';
  p = putDate(p, ctx.settings.countryInfo, e.writeDate);
  *p++ = newMark(e, clock);
  return p;
}

// Returns the unpadded text and takes a fresh clock on each call.
std::string sizeDateColumn(const RunContext& ctx, const FileEntry& e) {
  char buf[kSizeDateRoom];
  return std::string(buf, putSizeDateText(buf, ctx, e, selectionClock(ctx)));
}

// Pads the text to 15 columns on the left. A longer text is written whole, since the precision is
// its full length.
char* putSizeDate(char* p, const RunContext& ctx, const FileEntry& e,
                  const sorting::SelectionClock& clock) {
  char buf[kSizeDateRoom];
  const char* end = putSizeDateText(buf, ctx, e, clock);
  return putField(p, buf, static_cast<size_t>(end - buf), 15, false);
}

// ---------------------------------------------------------------- rule lines, text lines

std::string ruleLineText(unsigned char fill, std::initializer_list<int> runs) {
  std::string line(kRuleWidth, static_cast<char>(fill));
  size_t end = 0;
  long pos = -1;
  bool first = true;
  for (int n : runs) {
    if (n == 0) break;
    pos = first ? n : pos + n + 1;
    first = false;
    // A blank landing exactly at 79 is appended after the fill; one further out leaves the 79 fill
    // bytes alone.
    if (pos >= kRuleWidth) {
      if (pos == kRuleWidth) {
        line.push_back(' ');
        end = kRuleWidth + 1;
      } else {
        end = kRuleWidth;  // the run is cut at position 78, no final blank
      }
      break;
    }
    line[static_cast<size_t>(pos)] = ' ';
    end = static_cast<size_t>(pos) + 1;
  }
  line.resize(end);
  line.push_back('\n');
  return line;
}

void ruleLine(OutFile& out, unsigned char fill, std::initializer_list<int> runs) {
  out.write(ruleLineText(fill, runs));
}

// Runs each line through escape when one is given, then writes it with a newline.
void textLines(OutFile& out, const std::vector<std::string>& lines, EscapeFn escape) {
  for (const std::string& line : lines) {
    const std::string text = escape ? escape(line) : line;
    out.printf("%s\n", text.c_str());
  }
}

// Does nothing without an include file. A file that cannot be read is skipped, with a warning only
// at the verbose level. For kFil lists, each piece read gets kGeneratedLinePrefix and a blank in
// front of it.
void includeFileCopy(RunContext& ctx, OutFile& out, const ListSpec& spec) {
  if (!spec.includeFile) return;
  std::string data;
  if (ctx.host.readFile(*spec.includeFile, data) != 0) {
    if (ctx.settings.verbose())
      ctx.out.printf("\tWarning: Include-file - %s - not found!\n", spec.includeFile->c_str());
    return;
  }
  platform::TextStream in(std::move(data));
  std::string piece;
  while (in.getLine(piece, kIncludeLineBuffer)) {
    // Written as "%s": a NUL byte ends the piece.
    const char* text = piece.c_str();
    if (spec.kind == kFil)
      out.printf("%s %s", kGeneratedLinePrefix, text);
    else
      out.write(text, std::strlen(text));
  }
}

// ---------------------------------------------------------------- descriptions

Segment wrapSegment(const char* text, int width) {
  // A null text gives an empty segment, which callers treat as nothing to write.
  if (!text) return Segment{};
  return wrapSegment(text, lineEnd(text), width);
}

const char* lineEnd(const char* text) {
  while (!endsText(*text)) ++text;
  return text;
}

// Skips leading blanks, then takes at most width characters. When the character after them is not
// a blank, it breaks at the last blank inside them, and a word longer than width is cut hard.
// Trailing blanks are dropped, and a width below 1 counts as 1. Tracing "ab cd ef" at width 4:
// text[4] is 'd' and text[3] is 'c', the blank at 2 gives "ab", and the next call skips the blank
// and starts at "cd".
Segment wrapSegment(const char* text, const char* end, int width) {
  Segment seg;
  while (text < end && isBlank(*text)) ++text;
  seg.start = text;
  size_t n = width < 1 ? 1 : static_cast<size_t>(width);
  // Only the first n + 1 characters decide the segment.
  const size_t len = std::min(static_cast<size_t>(end - text), n + 1);
  if (len == 0) return seg;
  if (n > len) n = len;
  if (n < len && !isBlank(text[n])) {
    if (isBlank(text[n - 1])) {
      n = n - 1;
    } else {
      for (size_t k = n - 1; k > 0; --k) {
        if (isBlank(text[k])) {
          n = k;
          break;
        }
      }
    }
  }
  while (n > 0 && isBlank(text[n - 1])) --n;
  seg.length = n;
  return seg;
}

namespace {

// Indents within this range reuse a cached run of blanks; wider ones are left to printf.
constexpr int kPlainIndent = 4096;  // wider indents are left to printf

// "%-.*s\n": at most n characters of the text, up to its end.
void writeLine(OutFile& out, const char* text, size_t n) {
  out.write(text, strnlen(text, n));
  out.put('\n');
}

}  // namespace

// Written without the formatter: every entry of most lists comes through here.
void writeNameColumn(OutFile& out, const char* name, std::string_view lead) {
  // A name of up to kNameColumn bytes fills the column, padded with blanks and with control bytes
  // shown as blanks. A longer name is written whole, as shownInList gives it, on a line of its
  // own. The next line then starts with lead and 12 blanks, so the columns that follow stay in
  // place.
  const size_t n = strnlen(name, names::kNameColumn + 1);
  if (n <= names::kNameColumn) {
    // "%-12s" of the name as lists show it (no line end left in it).
    char column[names::kNameColumn];
    for (size_t i = 0; i < n; ++i)
      column[i] = static_cast<unsigned char>(name[i]) < 0x20 ? ' ' : name[i];
    std::memset(column + n, ' ', names::kNameColumn - n);
    out.writePlain(column, sizeof column);
    return;
  }
  const std::string shown = names::shownInList(name);
  out.write(shown);
  out.write("\n");
  out.write(lead.data(), lead.size());
  out.printf("%12s", "");
}

// A null text, or one of only blanks, gives just a newline. Cut mode writes at most w1 bytes from
// the first non-blank character, and never more than the text holds, then drops the rest. Wrap
// mode writes the first segment at w1. Later segments are w2 wide and indented by 79 - w2 blanks,
// so with w2 = 50 they start after 29 blanks.
void writeDescription(OutFile& out, const char* text, int w1, int w2, const ListSpec& spec) {
  if (!text) {
    out.put('\n');
    return;
  }
  const char* end = lineEnd(text);
  Segment seg = wrapSegment(text, end, w1);
  if (seg.length == 0) {
    out.put('\n');
    return;
  }
  if (spec.descMode == DescMode::kCut) {
    size_t whole = std::strlen(text);
    size_t n = w1 < 0 ? 0 : static_cast<size_t>(w1);
    if (whole < n) n = whole;
    writeLine(out, seg.start, n);
    return;
  }
  out.writeLine(seg.start, seg.length);
  const int indent = 79 - w2;
  std::string blanks;
  for (;;) {
    seg = wrapSegment(seg.start + seg.length, end, w2);
    if (seg.length == 0) break;
    if (indent < -kPlainIndent || indent > kPlainIndent) {
      out.printf("%*s%-.*s\n", indent, "", static_cast<int>(seg.length), seg.start);
      continue;
    }
    // "%*s" of an empty text: as many blanks as the width says, either sign.
    if (blanks.empty()) blanks.assign(static_cast<size_t>(indent < 0 ? -indent : indent), ' ');
    out.writeLine(blanks.data(), blanks.size(), seg.start, seg.length);
  }
}

// Two double rules of 73, each following a two-blank indent, frame the credit line. The author is
// cut to 13 characters and the word size is shown as text.
void createdWithBlock(const RunContext& ctx, OutFile& out, const char* timeStamp) {
  const platform::SystemInfo system = ctx.host.systemInfo();
  const std::string bits = std::to_string(ctx.settings.wordBits);
  out.write("\n\n  ");
  ruleLine(out, kDoubleRule, {73});
  out.printf(
      "   This list was created with %s %c.%c%c (%s-bits)  -  by %.13s\n"
      "                  on %s under %s %d.%d\n  ",
      kProgramName, kVersionMajor, kVersionMinor, kVersionRevision, bits.c_str(), kAuthorName,
      timeStamp, system.name.c_str(), system.major, system.minor);
  ruleLine(out, kDoubleRule, {73});
  out.put('\n');
}

// ---------------------------------------------------------------- AVATAR

std::string avatarStrip(const char* text) {
  // Drops the bytes 07h, 08h, 09h and 0Ch. 19h followed by a character and a count becomes that
  // many copies of the character. 16h followed by a command byte listed in the switch drops the
  // fixed number of bytes given for it, the 16h included. The output is capped at 2047 bytes.
  std::string result;
  if (!text) return result;
  const size_t room = kAvatarOutputArea - 1;
  const size_t len = std::strlen(text);
  size_t i = 0;
  while (i < len && result.size() < room) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case 0x07:
      case 0x08:
      case 0x09:
      case 0x0C:
        ++i;
        continue;
      case 0x19: {
        if (i + 2 >= len) return result;  // repeat without its two bytes
        const char ch = text[i + 1];
        size_t count = static_cast<unsigned char>(text[i + 2]);
        // A repeat is clipped to the room that is left, so the cap holds.
        if (count > room - result.size()) count = room - result.size();
        result.append(count, ch);
        i += 3;
        continue;
      }
      case 0x16: {
        size_t drop = 0;
        const unsigned char cmd = i + 1 < len ? static_cast<unsigned char>(text[i + 1]) : 0;
        switch (cmd) {
          case 0x01:
            drop = 3;
            break;
          case 0x08:
            drop = 4;
            break;
          case 0x0A:
          case 0x0B:
            drop = 7;
            break;
          case 0x0C:
            drop = 5;
            break;
          case 0x0D:
            drop = 6;
            break;
          case 0x02:
          case 0x03:
          case 0x04:
          case 0x05:
          case 0x06:
          case 0x07:
          case 0x09:
          case 0x0E:
          case 0x19:
            drop = 2;
            break;
          default:
            break;
        }
        if (drop == 0) break;  // not a command: copy the 0x16 itself
        // A command cut off by the end of the text ends the result at that point.
        if (i + drop > len) return result;
        i += drop;
        continue;
      }
      default:
        break;
    }
    result.push_back(static_cast<char>(c));
    ++i;
  }
  return result;
}

// ---------------------------------------------------------------- list frame

ListFrame::ListFrame(RunContext& ctx, const ListSpec& spec)
    : ctx_(ctx), fileName_(listFileName(spec)), kind_(spec.kind) {}

// On success, output is converted from the code page to UTF-8 only when the setting asks for UTF-8
// and the list kind follows that setting. On failure file_ is dropped. kRcNotReplaced returns
// false quietly. Any other failure is reported with rcShown rather than rc, on stdout or stderr,
// unless quietOnQ is set and the run is quiet.
bool ListFrame::open(int rcShown, bool quietOnQ, bool onStdout) {
  const int rc = ctx_.host.beginReplace(fileName_, platform::ReplaceOptions{}, file_);
  if (rc == 0 && file_) {
    if (ctx_.settings.textListCharset == TextCharset::kUtf8 &&
        listKindRow(kind_).charset == ListCharset::kAsSetting)
      file_->out().convertCodePageToUtf8(ctx_.settings.countryInfo.codePage);
    return true;
  }
  file_.reset();
  if (rc == platform::kRcNotReplaced) return false;
  if (!(quietOnQ && ctx_.settings.quiet())) {
    platform::Console& stream = onStdout ? ctx_.out : ctx_.err;
    stream.printf("\tCould not open outputfile: %s, rc=%d\n", fileName_.c_str(), rcShown);
  }
  return false;
}

void ListFrame::announceSort() {
  if (ctx_.settings.verbose())
    ctx_.out.printf("Sorting %lu entries from %hu areas for %s\n",
                    static_cast<unsigned long>(ctx_.settings.entryCount),
                    static_cast<unsigned short>(ctx_.settings.areaCount), fileName_.c_str());
}

void ListFrame::announceResort(uint32_t count) {
  if (ctx_.settings.verbose())
    ctx_.out.printf("Re-sorting first %lu entries on filename\n",
                    static_cast<unsigned long>(count));
}

void ListFrame::announceWriting() {
  if (ctx_.settings.quiet()) return;
  ctx_.out.printf("Writing %s\n", fileName_.c_str());
  // The label ends in a carriage return, so the counts that countEntry prints overwrite the line
  // in front of it.
  if (ctx_.settings.verbose()) ctx_.out.write(" \tFile entries written\r");
}

// Counts every call. With every set to zero, no progress is printed.
void ListFrame::countEntry(unsigned every) {
  ++count_;
  if (ctx_.settings.verbose() && every != 0 && count_ % every == 0) {
    ctx_.out.printf("%6lu\r", static_cast<unsigned long>(count_));
    ctx_.out.flush();
  }
}

void ListFrame::finishCount() {
  if (ctx_.settings.verbose()) ctx_.out.printf("%6lu\n", static_cast<unsigned long>(count_));
}

// Returns 0 for a frame that never opened. A kRcNotReplaced result is returned but not reported.
int ListFrame::close() {
  if (!file_) return 0;
  const int rc = file_->commit();
  file_.reset();
  // A list cut short (a full disk, say) is not a list written: the old one
  // stays.
  if (rc && rc != platform::kRcNotReplaced)
    ctx_.err.printf("\tCould not write outputfile: %s, rc=%d\n", fileName_.c_str(), rc);
  return rc;
}

}  // namespace kv::lists
