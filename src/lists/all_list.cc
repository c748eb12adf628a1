// The ALL list: every admitted file, grouped by area under an area header,
// optionally only the newest files of a period, closed by a summary table of
// all areas.
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "lists/all_selection.h"
#include "lists/banner.h"
#include "lists/format.h"
#include "lists/newest_window.h"
#include "lists/writers.h"

namespace kv::lists {
namespace {

using ull = unsigned long long;

// Width of a description's first line. Continuation lines are kDescWidth - spec_.wrapIndent wide,
// indented by 79 minus that width, so a wrapIndent of 2 gives 48-wide lines after 31 blanks.
constexpr int kDescWidth = 50;

// Writes one ALL list in the order run() fixes. The clock is taken once, at construction, so
// filtering, counting and every new mark judge file age against the same moment.
class AllListWriter {
 public:
  AllListWriter(RunContext& ctx, ListSpec& spec)
      : ctx_(ctx),
        spec_(spec),
        frame_(ctx, spec),
        clock_(selectionClock(ctx)),
        codePage_(ctx.settings.countryInfo.codePage) {}

  void run();

 private:
  OutFile& out() { return frame_.out(); }
  uint32_t selectAndSort();
  void heading(uint32_t fileCount);
  void entries(uint32_t selected);
  void areaHeader(const AreaEntry& area);
  void privilegePart(const AreaEntry& area);
  void newestPart(const AreaEntry& area);
  void summary();

  RunContext& ctx_;
  ListSpec& spec_;
  ListFrame frame_;
  sorting::SelectionClock clock_;
  int codePage_;
  // Set by heading() and read again by the closing createdWithBlock, so heading() must run first;
  // the heading and the footer then show the same time.
  std::string timeStamp_;
};

// Writes nothing when the frame cannot be opened. The heading's file count comes from a counting
// pass over the whole array, not over the selected front. So with a period the heading states a
// total taken from the whole array, while entries() walks only the window.
void AllListWriter::run() {
  if (!frame_.open()) return;
  frame_.announceSort();
  const uint32_t selected = selectAndSort();
  const uint32_t fileCount = sorting::countingPass(
      ctx_.areas, ctx_.entries.data(), static_cast<uint32_t>(ctx_.entries.size()), spec_, clock_);
  frame_.announceWriting();
  heading(fileCount);
  entries(selected);
  frame_.finishCount();
  summary();
  createdWithBlock(ctx_, out(), timeStamp_.c_str());
  textLines(out(), ctx_.settings.bottomLines);
  frame_.close();
}

// Sorts the array and returns how many entries at its front the list walks.
uint32_t AllListWriter::selectAndSort() {
  return detail::selectLikeAllList(ctx_, spec_, frame_, clock_);
}

// Writes the title block, then one of two summary lines. Without a period (limitUnit kFiles) it
// gives the files, the areas shown at the list's privilege and the total size. With a period it
// gives the limit and its unit word against the counted total.
void AllListWriter::heading(uint32_t fileCount) {
  const RunSettings& s = ctx_.settings;
  textLines(out(), s.preTitleLines);
  blockLetterBanner(out(), 20, "", s.title, spec_, codePage_);
  includeFileCopy(ctx_, out(), spec_);
  textLines(out(), s.subTitleLines);

  timeStamp_ = ctx_.refreshTimeText();
  const uint64_t totalBytes = sorting::sumAreaBytes(ctx_.areas);
  if (spec_.limitUnit == LimitUnit::kFiles) {
    const ShownSize size = shownSize(totalBytes, kTotalSize);
    out().printf("\n(%s) Available: %llu files in %hu areas (%llu %cB)\n", timeStamp_.c_str(),
                 static_cast<ull>(fileCount),
                 static_cast<unsigned short>(sorting::countShownAreas(ctx_.areas, spec_.privilege)),
                 size.value, size.unit);
  } else {
    const ShownSize size = shownSize(totalBytes, kNewestTotalSize);
    out().printf("\n(%s) Last %hu %snewest of a total of %llu files (%llu %cB)\n",
                 timeStamp_.c_str(), static_cast<unsigned short>(spec_.limit),
                 detail::unitWord(spec_.limitUnit), static_cast<ull>(fileCount), size.value,
                 size.unit);
  }
  if (spec_.noPrivilegeInfo == PrivilegeInfo::kShown)
    out().printf("%19s%s%s\n", "", "Maximum privilege shown: ", privilegeName(spec_.privilege));
  out().printf("%19s%s %c%s, %c%s\n", "", "Date flag: new on this system since:", '*', " = 1 week",
               '+', " = 1 month");
}

// Walks the sorted front of the array and writes each entry the filter admits. A header goes out
// whenever an admitted entry's area name differs from the previous admitted entry's. So an area
// whose entries are split up by the sort order gets a header each time it comes back.
void AllListWriter::entries(uint32_t selected) {
  // No area yet: the first admitted entry always starts a header.
  std::optional<std::string> lastArea;
  for (uint32_t i = 0; i < selected; ++i) {
    sorting::prefetchAhead(ctx_.entries.data(), i, selected);
    const FileEntry& e = *ctx_.entries[i];
    if (!sorting::entryFilter(e, spec_, true, clock_)) continue;
    const AreaEntry& area = *e.area;
    if (!lastArea || *lastArea != area.name) {
      lastArea = area.name;
      // An area with a zero file count still becomes lastArea, but gets no header and none of its
      // entries are written.
      if (area.fileCount != 0) areaHeader(area);
    }
    if (area.fileCount == 0) continue;
    // An entry without a name is a text line: its description goes out whole, with AVATAR codes
    // removed when the settings ask for it.
    if (!e.name.empty()) {
      // Only named entries are counted, and progress shows every 25 of them at the verbose level.
      frame_.countEntry(25);
      writeNameColumn(out(), e.name);
      // One blank either side of putSizeDate's column, which is padded to 15 positions.
      char columns[kSizeDateRoom + 2];  // " %15s "
      char* p = columns;
      *p++ = ' ';
      p = putSizeDate(p, ctx_, e, clock_);
      *p++ = ' ';
      out().write(columns, static_cast<size_t>(p - columns));
      writeDescription(out(), e.description, kDescWidth, kDescWidth - spec_.wrapIndent, spec_);
    } else {
      const char* text = e.description ? e.description : "";
      if (ctx_.settings.avatarStrip == AvatarStrip::kStrip)
        out().printf("%-s\n", avatarStrip(text).c_str());
      else
        out().printf("%-s\n", text);
    }
  }
}

// Leaves the whole part out under kLeftOut. Otherwise it writes the privilege name cut to 9
// characters. A nonzero group mask adds '/' and one character per set bit: bits 0-7 as '1'-'8' and
// bits 8-31 as 'A'-'X', so 0x101 gives "/1A".
void AllListWriter::privilegePart(const AreaEntry& area) {
  if (spec_.noPrivilegeInfo == PrivilegeInfo::kLeftOut) return;
  out().printf(" Privilege: %-.9s", privilegeName(area.privilege));
  if (area.groupMask == 0) return;
  out().put('/');
  for (int bit = 0; bit < 32; ++bit) {
    if ((area.groupMask & (GroupMask{1} << bit)) == 0) continue;
    out().put(bit < 8 ? static_cast<char>('1' + bit) : static_cast<char>('A' + bit - 8));
  }
}

// Writes nothing for an area without a newest entry, or whose newest entry has a zero write date.
void AllListWriter::newestPart(const AreaEntry& area) {
  const FileEntry* newest = area.newest;
  if (!newest || newest->writeDate == 0) return;
  const platform::CountryInfo& c = ctx_.settings.countryInfo;
  out().printf(" Newest: %s %8s ", names::shownInList(newest->name).c_str(),
               dateText(c, newest->writeDate).c_str());
  out().printf(" (avail: %8s)", dateText(c, newest->arrivalDate).c_str());
}

// Picks the layout by ctx_.areaNameWidth. Above 3, the name is a full banner of up to 8 characters
// with the information lines below it. Otherwise up to 3 characters of the name stand in block
// letters, one font row to the left of each information line.
void AllListWriter::areaHeader(const AreaEntry& area) {
  out().write("\n\n");
  ruleLine(out(), kDoubleRule, {79});
  const ShownSize size = shownSize(area.totalBytes, kTotalSize);
  const ull files = area.fileCount;
  if (ctx_.areaNameWidth > 3) {
    blockLetterBanner(out(), 8, "", area.name, spec_, codePage_);
    ruleLine(out(), kSingleRule, {79});
    out().printf(" %-.78s\n", area.description);
    out().printf(" Available: %llu files (%llu %cB)\n", files, size.value, size.unit);
    // Here the privilege has a line of its own, left out whole with /X.
    if (spec_.noPrivilegeInfo == PrivilegeInfo::kShown) {
      privilegePart(area);
      out().put('\n');
    }
    newestPart(area);
    out().put('\n');
  } else {
    // The area name in block letters left of the four information lines.
    const char bar = static_cast<char>(kDoubleBar);
    // Row n of the name in the list's title font; rows past the font's row count come out as blank
    // cells of the same width.
    auto row = [&](int n) { return blockLetterRow(area.name, 3, spec_.titleFont, n, codePage_); };
    out().printf("%s %c %-.60s\n", row(0).c_str(), bar, area.description);
    out().printf("%s %c Available: %llu files (%llu %cB)\n", row(1).c_str(), bar, files, size.value,
                 size.unit);
    out().printf("%s %c", row(2).c_str(), bar);
    privilegePart(area);
    out().put('\n');
    out().printf("%s %c", row(3).c_str(), bar);
    newestPart(area);
    out().put('\n');
  }
  ruleLine(out(), kSingleRule, {79});
  out().printf("%s      %s   %s    %s\n", "Filename", "Size", "Date", "Description");
  ruleLine(out(), kSingleRule, {12, 5, 9, 50});
}

// Sorts a copy, so the order of ctx_.areas stays as it was. If the copy cannot be allocated, the
// summary is skipped with a message unless the run is quiet, and run() still writes the closing
// blocks.
void AllListWriter::summary() {
  std::vector<AreaEntry> areas;
  try {
    areas = ctx_.areas;  // the summary's private copy, sorted by the area order
  } catch (const std::bad_alloc&) {
    if (!ctx_.settings.quiet()) ctx_.err.printf("Not enough memory for summary report, skipped.\n");
    return;
  }
  sorting::sortAreasByAreaOrder(ctx_.settings, areas);
  if (ctx_.settings.verbose()) ctx_.out.printf("Writing %s\n", " Summary");

  out().write("\n\n");
  ruleLine(out(), kDoubleRule, {79});
  blockLetterBanner(out(), 12, "", " Summary", spec_, codePage_);
  ruleLine(out(), kDoubleRule, {79});
  out().printf("%-8s %-54s %5s %8s\n", "Area", "Description", "Files", "Bytes");
  ruleLine(out(), kSingleRule, {8, 54, 5, 9});
  for (const AreaEntry& area : areas) {
    // Areas without files get no row; names are cut to 8 characters and descriptions to 54 to
    // match the rule's columns.
    if (area.fileCount == 0) continue;
    out().printf("%-8.8s %-54.54s %5llu %8lluK\n", area.name, area.description,
                 static_cast<ull>(area.fileCount), shownSize(area.totalBytes, kSummarySize).value);
  }
  // Runs of 63, 5 and 9 put the rule's gaps where the total line's "%63s %5llu %8lluK" has its
  // blanks.
  ruleLine(out(), kSingleRule, {63, 5, 9});
  out().printf("%63s %5llu %8lluK\n", "Total:", static_cast<ull>(sorting::sumAreaFiles(areas)),
               shownSize(sorting::sumAreaBytes(areas), kSummarySize).value);
}

}  // namespace

// Each call builds a fresh writer, so no state carries over from one list to the next.
void writeAllList(RunContext& ctx, ListSpec& spec) { AllListWriter(ctx, spec).run(); }

}  // namespace kv::lists
