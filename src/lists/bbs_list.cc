// The BBS list: a display file of the newest files for the callers of the
// BBS, with colour codes and a privilege control at the start of every line,
// framed by the sysop's KORVENTA.HDR and KORVENTA.TRL.
//
// The BBS interprets control bytes of a display file while callers read it
// (privilege controls, questionnaire commands, commands that start external
// programs). Descriptions, file names and area names come from outside -
// often from what uploaders supplied - so every byte below 20h taken from
// them is written as a blank. Line breaks and cuts are still decided on the
// original text; the list's own codes and the header and trailer files are
// written unchanged.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "lists/format.h"
#include "lists/newest_window.h"
#include "lists/writers.h"

namespace kv::lists {
namespace {

// Display codes of the BBS: colour change 16h 01h attr, privilege control 10h.
constexpr char kPrivilegeControl = 0x10;
enum Colour : char {
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
};

constexpr int kDescWidth = 41;
constexpr int kDescColumn = 38;

// Control bytes of [p, end) as blanks.
void blankControls(char* p, const char* end) {
  for (; p < end; ++p)
    if (static_cast<unsigned char>(*p) < 0x20) *p = ' ';
}

// At most `length` bytes of `start` (up to its end), control bytes blanked.
void writePiece(OutFile& out, const char* start, size_t length) {
  char piece[256];
  length = strnlen(start, length);
  while (length > 0) {
    const size_t n = std::min(length, sizeof piece);
    std::memcpy(piece, start, n);
    blankControls(piece, piece + n);
    out.writePlain(piece, n);
    start += n;
    length -= n;
  }
}

char lineLetter(Privilege p) { return p > 10 ? 'S' : privilegeLetter(p); }

void writeHeading(RunContext& ctx, OutFile& out, const ListSpec& spec,
                  const detail::NewestWindow& w) {
  const char* stamp = ctx.refreshTimeText();
  const ShownSize total = shownSize(sorting::sumAreaBytes(ctx.areas), kTotalSize);
  out.printf(
      "\n\x16\x01%c(%s) Last \x16\x01%c%lu %s\x16\x01%cnewest of a total of \x16\x01%c%lu"
      "\x16\x01%c files (\x16\x01%c%llu\x16\x01%c %cB)",
      kCyan, stamp, kYellow, detail::headingCount(spec, w.admitted),
      detail::unitWord(spec.limitUnit), kCyan, kYellow, static_cast<unsigned long>(w.admitted),
      kCyan, kLightMagenta, total.value, kCyan, total.unit);

  const FileEntry* e = w.newest;
  if (detail::showsNewestLine(spec) && e && e->writeDate != 0) {
    const platform::CountryInfo& c = ctx.settings.countryInfo;
    out.printf("\n%19sNewest: \x16\x01%c%s \x16\x01%c%8s", "", kYellow,
               names::shownInList(e->name).c_str(), kGreen, dateText(c, e->writeDate).c_str());
    out.printf(" \x16\x01%c(avail: \x16\x01%c%8s\x16\x01%c)", kCyan, kGreen,
               dateText(c, e->arrivalDate).c_str(), kCyan);
  }
  detail::dateFlagLegend(out);
  if (spec.noPrivilegeInfo == PrivilegeInfo::kShown)
    out.printf(
        "\n\n\x16\x01%c(Your privilege-level may limit the number of files actually shown"
        " to you!)\x16\x01%c",
        kRed, kCyan);
  out.printf(
      "\n\n\x16\x01%c%s       \x16\x01%c%s    \x16\x01%c%s   \x16\x01%c%s    \x16\x01%c%s\n\n",
      kYellow, "Filename", kLightRed, "Area", kMagenta, "Size", kGreen, "Date", kCyan,
      "Description");
}

char* putColour(char* p, Colour colour) {
  *p++ = '\x16';
  *p++ = '\x01';
  *p++ = colour;
  return p;
}

// The area column, and the size and date rounded to the nearest kilobyte
// or the offline text: " \x16\x01%c%-8.8s " (control bytes blanked), then
// "\x16\x01%c%4llu%c \x16\x01%c%s%c \x16\x01%c" or "\x16\x01%c%15s \x16\x01%c".
void writeAreaSizeAndDate(RunContext& ctx, OutFile& out, const FileEntry& e,
                          const sorting::SelectionClock& clock) {
  char columns[96];
  char* p = columns;
  *p++ = ' ';
  p = putColour(p, kLightRed);
  char* name = p;
  p = putField(p, e.area->name, 8, 8, true);
  blankControls(name, p);
  *p++ = ' ';
  p = putColour(p, kMagenta);
  if (dateDay(e.writeDate) == 0) {
    p = putField(p, ctx.settings.offlineDesc, sizeof ctx.settings.offlineDesc, 15, false);
    *p++ = ' ';
  } else {
    const ShownSize size = shownSize(e.size, kBbsEntrySize);
    p = putNumber(p, size.value, 4);
    *p++ = size.unit;
    *p++ = ' ';
    p = putColour(p, kGreen);
    p = putDate(p, ctx.settings.countryInfo, e.writeDate);
    *p++ = newMark(e, clock);
    *p++ = ' ';
  }
  p = putColour(p, kCyan);
  out.write(columns, static_cast<size_t>(p - columns));
}

// The description in cyan: one line cut at the column width, or wrapped with
// a privilege control at the start of every continuation line.
void writeBbsDescription(OutFile& out, const char* text, char letter, const ListSpec& spec) {
  Segment piece = wrapSegment(text, kDescWidth);
  if (piece.length == 0) {
    out.printf("\n");
    return;
  }
  if (spec.descMode == DescMode::kCut) {
    writePiece(out, piece.start, std::min<size_t>(kDescWidth, std::strlen(text)));
    out.put('\n');
    return;
  }
  const char* end = lineEnd(text);
  writePiece(out, piece.start, piece.length);
  out.put('\n');
  for (;;) {
    piece = wrapSegment(piece.start + piece.length, end, kDescWidth - spec.wrapIndent);
    if (piece.length == 0) break;
    out.printf("%cL%c", kPrivilegeControl, letter);
    out.printf("%*s", kDescColumn + spec.wrapIndent, "");
    writePiece(out, piece.start, piece.length);
    out.put('\n');
  }
}

uint32_t writeEntries(RunContext& ctx, OutFile& out, const ListSpec& spec, uint32_t windowSize) {
  const sorting::SelectionClock clock = selectionClock(ctx);
  uint32_t written = 0;
  for (uint32_t i = 0; i < windowSize; ++i) {
    sorting::prefetchAhead(ctx.entries.data(), i, windowSize);
    const FileEntry& e = *ctx.entries[i];
    if (!sorting::entryFilter(e, spec, true, clock)) continue;
    detail::showProgress(ctx, written, true);
    ++written;
    const char letter = lineLetter(e.privilege);
    // A long name's next line is a line of the list too: it needs its own
    // privilege control, and the colour of the name column.
    char lead[6] = {kPrivilegeControl, 'L', letter, '\x16', '\x01', kYellow};
    out.write(lead, sizeof lead);
    writeNameColumn(out, e.name, std::string_view(lead, sizeof lead));
    writeAreaSizeAndDate(ctx, out, e, clock);
    writeBbsDescription(out, e.description ? e.description : "", letter, spec);
  }
  return written;
}

}  // namespace

void writeBbsList(RunContext& ctx, ListSpec& spec) {
  ListFrame frame(ctx, spec);
  if (!frame.open()) return;
  frame.announceSort();
  const detail::NewestWindow window = detail::selectNewest(ctx, spec, frame, fileOrderFor(spec));
  frame.announceWriting();

  OutFile& out = frame.out();
  // The list is always framed by these two files; a configured include file
  // of a BBS list is replaced by them.
  spec.includeFile = "KORVENTA.HDR";
  includeFileCopy(ctx, out, spec);
  writeHeading(ctx, out, spec, window);
  const uint32_t written = writeEntries(ctx, out, spec, window.size);
  detail::showFinalCount(ctx, written);

  createdWithBlock(ctx, out, ctx.settings.runTimeText);
  spec.includeFile = "KORVENTA.TRL";
  includeFileCopy(ctx, out, spec);
  frame.close();
}

}  // namespace kv::lists
