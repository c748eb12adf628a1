/*
 * Writes the overview page and the per-area pieces of the IPF documents. Each area page heading
 * carries the identifier A$ plus the first eight bytes of the area name. The overview rows and the
 * continue links point at that identifier with the same eight-byte cut. writeAreaHeading picks one
 * of two layouts and adds the newest-file line, and free text goes through escapeIpf before it is
 * written.
 */
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "ipf/ipf.h"
#include "ipf/ipf_pages.h"
#include "lists/banner.h"
#include "lists/format.h"
#include "sorting/sorting.h"

namespace kv::ipf {
namespace {

constexpr const char* kRed = ":color fc=red.";
constexpr const char* kDefault = ":color fc=default.";
constexpr int kOverviewLetters = 8;     // "Overview" as a banner
constexpr int kAreaBannerLetters = 20;  // an area name as a banner
constexpr int kBesideLetters = 3;       // short area names beside the information
constexpr int kBesideRows = 4;
constexpr size_t kContinueWidth = 45;

using lists::kIpfTotalSize;
using lists::kSummarySize;
using lists::shownSize;
using lists::ShownSize;

// The overview table's sizes: kilobytes only.
unsigned long long overviewKilobytes(uint64_t totalBytes) {
  // Only the value is kept; the caller prints the K after it.
  return shownSize(totalBytes, kSummarySize).value;
}

void writeNewest(RunContext& ctx, OutFile& out, const AreaEntry& area) {
  const FileEntry* newest = area.newest;
  // No newest file, or one whose write date and time are both zero, writes nothing.
  if (!newest || (newest->writeDate == 0 && newest->writeTime == 0)) return;
  const platform::CountryInfo& country = ctx.settings.countryInfo;
  out.printf(" :hp2.Newest:");
  out.printf(" %s", escapeIpf(names::shownInList(newest->name)).c_str());
  out.printf(" %s", escapeIpf(dateText(country, newest->writeDate)).c_str());
  out.printf(" (avail: %s):ehp2.\n", escapeIpf(dateText(country, newest->arrivalDate)).c_str());
}

// Short area names: four rows of block letters in red at the left of the
// information lines.
void writeBesideLayout(RunContext& ctx, OutFile& out, const AreaEntry& area, const ListSpec& spec,
                       const std::string& desc) {
  const int codePage = ctx.settings.countryInfo.codePage;
  auto row = [&](int n) {
    return lists::blockLetterRow(area.name, kBesideLetters, spec.titleFont, n, codePage);
  };
  const ShownSize size = shownSize(area.totalBytes, kIpfTotalSize);
  out.printf("%s%s%s \xBA :hp2.%s:ehp2.\n", kRed, row(0).c_str(), kDefault, desc.c_str());
  out.printf("%s%s%s \xBA :hp2.Available: %lu files (%llu %cB):ehp2.\n", kRed, row(1).c_str(),
             kDefault, static_cast<unsigned long>(area.fileCount), size.value, size.unit);
  out.printf("%s%s%s \xBA", kRed, row(2).c_str(), kDefault);
  // With the privilege left out, the third row just ends.
  if (spec.noPrivilegeInfo == PrivilegeInfo::kLeftOut)
    out.printf("\n");
  else
    out.printf(" :hp2.Privilege: %-.9s:ehp2.\n", privilegeName(area.privilege));
  static_assert(kBesideRows == 4, "the fourth row carries the newest file");
  // The fourth row ends without a line end, so writeNewest continues it; with no newest file, the
  // :ecgraphic. line follows on the same line.
  out.printf("%s%s%s \xBA", kRed, row(3).c_str(), kDefault);
}

// Longer area names: the name as a banner above the information lines.
void writeBannerLayout(RunContext& ctx, OutFile& out, const AreaEntry& area, const ListSpec& spec,
                       const std::string& desc) {
  out.printf("%s\n", kRed);
  lists::blockLetterBanner(out, kAreaBannerLetters, "", area.name, spec,
                           ctx.settings.countryInfo.codePage);
  out.printf("%s\n\n", kDefault);
  const ShownSize size = shownSize(area.totalBytes, kIpfTotalSize);
  out.printf(" :hp2.%s:ehp2.\n", desc.c_str());
  out.printf(" :hp2.Available: %lu files (%llu %cB):ehp2.\n",
             static_cast<unsigned long>(area.fileCount), size.value, size.unit);
  if (spec.noPrivilegeInfo == PrivilegeInfo::kShown)
    out.printf(" :hp2.Privilege: %-.9s:ehp2.\n", privilegeName(area.privilege));
}

}  // namespace

void writeContinueLink(OutFile& out, const AreaEntry& area) {
  const std::string desc = escapeIpf(area.description);
  out.printf(":p.Continue with filearea:link reftype=hd refid=A$%.8s. %s :elink.&colon. ",
             area.name, area.name);
  // The description is cut to 45 bytes without splitting a symbol, then padded to 45 when shorter.
  out.printf("%-45s\n", cutEscaped(desc, kContinueWidth).c_str());
}

void writeAreaHeading(RunContext& ctx, OutFile& out, const AreaEntry& area, const ListSpec& spec) {
  const std::string desc = escapeIpf(area.description);
  out.printf("%s id=A$%.8s.%s - %s\n%s\n", ":h2", area.name, area.name, desc.c_str(), ":cgraphic.");
  // The test reads ctx.areaNameWidth rather than this area's name, so every heading of a run takes
  // the same layout; a width of three or less gives the beside layout.
  if (ctx.areaNameWidth <= kBesideLetters)
    writeBesideLayout(ctx, out, area, spec, desc);
  else
    writeBannerLayout(ctx, out, area, spec, desc);
  writeNewest(ctx, out, area);
  out.printf("%s\n", ":ecgraphic.");
}

void writeOverviewPage(RunContext& ctx, OutFile& out, const ListSpec& spec,
                       const std::set<std::string>& headed) {
  RunSettings& s = ctx.settings;
  if (s.verbose()) ctx.out.printf("Writing %s\n", "Overview");

  // A copy is sorted, so ctx.areas keeps its order; the totals below read ctx.areas, and order
  // does not change a sum.
  std::vector<AreaEntry> areas = ctx.areas;
  sorting::sortAreasByAreaOrder(s, areas);

  out.printf("%s%s\n", ":h1.", "Overview");
  out.printf("%s\n%s\n", ":cgraphic.", kRed);
  lists::blockLetterBanner(out, kOverviewLetters, "", "Overview", spec, s.countryInfo.codePage);
  out.printf("%s\n%s\n", kDefault, ":ecgraphic.");

  // runTimeText is refreshed here and read again by the epilog.
  ctx.refreshTimeText();
  out.printf("%s\nlist creation date: %s\n", ":lines align=center.",
             escapeIpf(s.runTimeText).c_str());
  if (spec.noPrivilegeInfo == PrivilegeInfo::kShown)
    out.printf("%s%s\n", "Maximum privilege shown: ", privilegeName(spec.privilege));
  out.printf("%s%s\n:hp2.\n%-8s %-35s %5s %8s\n", ":elines.\n", ":cgraphic.", "Area", "Description",
             "Files", "Bytes");
  // The rule widths follow the columns: 8 bytes of name, a blank and 35 of description make 44,
  // then 5 for files, and 8 digits plus K make 9.
  lists::ruleLine(out, lists::kSingleRule, {44, 5, 9});

  for (const AreaEntry& a : areas) {
    if (a.fileCount == 0) continue;
    // An area gets a link only when its name is in headed, so no link names a page the document
    // lacks.
    if (headed.count(a.name))
      out.printf(":link reftype=hd refid=A$%.8s.%-8.8s:elink.", a.name, a.name);
    else
      out.printf("%-8.8s", a.name);
    char row[160];
    // The row is formatted before escaping, so each symbol such as &colon. stands for one shown
    // character and the columns keep their width in the compiled view; a description longer than
    // 35 bytes is cut.
    std::snprintf(row, sizeof row, " %-35.35s %5lu %8lluK", a.description,
                  static_cast<unsigned long>(a.fileCount), overviewKilobytes(a.totalBytes));
    out.printf("%s\n", escapeIpf(row).c_str());
  }

  lists::ruleLine(out, lists::kSingleRule, {44, 5, 9});
  // The total label is right-aligned in the 44 columns of name and description.
  out.printf("%44s %5lu %8lluK\n:ehp2.\n%s\n",
             "Total:", static_cast<unsigned long>(sorting::sumAreaFiles(ctx.areas)),
             overviewKilobytes(sorting::sumAreaBytes(ctx.areas)), ":ecgraphic.");
}

}  // namespace kv::ipf
