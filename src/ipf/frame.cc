/*
 * Writes the frame of an IPF document. writeProlog sorts the pointer array when the list's sort
 * option names an order, runs the counting pass, opens the document with :userdoc. and writes the
 * title page and the about page. writeEpilog writes the last page and closes the document with
 * :euserdoc., so it must come after every other page.
 */
#include <cstdio>

#include "ipf/ipf.h"
#include "ipf/ipf_pages.h"
#include "lists/banner.h"
#include "lists/format.h"
#include "sorting/sorting.h"

namespace kv::ipf {
namespace {

constexpr int kTitleLetters = 20;

void sortForList(RunContext& ctx, const ListSpec& spec) {
  // Without a file order for the spec, the array keeps the order it already has.
  if (const std::optional<FileOrder> order = fileOrderFor(spec))
    sorting::sortShared(ctx, ctx.entries.size(), *order);
}

}  // namespace

void writeProlog(RunContext& ctx, OutFile& out, const ListSpec& spec) {
  sortForList(ctx, spec);
  // The counting pass covers the whole array, after the sort, with the list's selection clock.
  sorting::countingPass(ctx.areas, ctx.entries.data(), static_cast<uint32_t>(ctx.entries.size()),
                        spec, lists::selectionClock(ctx));

  const RunSettings& s = ctx.settings;
  const std::string title = escapeIpf(s.title);
  const int codePage = s.countryInfo.codePage;

  // Title page: the escaped title as document title and heading, the
  // configured lines around the title in block letters.
  out.printf("%s\n%s%s\n%s\n", ":userdoc.", ":title.", title.c_str(), ":docprof toc=123.");
  out.printf("%s%s\n%s\n", ":h1.", title.c_str(), ":lines align=center.");
  lists::textLines(out, s.preTitleLines, escapeIpf);
  // The first :elines. closes the centered block opened after the heading.
  out.printf("%s%s\n%s\n", ":elines.\n", ":cgraphic.", ":color fc=red.");
  lists::blockLetterBanner(out, kTitleLetters, "", s.title, spec, codePage);
  out.printf("%s\n%s\n", ":color fc=default.", ":ecgraphic.");
  out.printf("%s\n", ":color fc=default.");
  out.printf("%s\n", ":lines align=center.");
  lists::textLines(out, s.subTitleLines, escapeIpf);

  // About page.
  out.printf("%s%s%s%s%s\n", ":elines.\n", ":h1.", "About ", kProgramName, " program");
  out.printf("\n%s\n", ":artwork align=center name='KORVENTA.BMP'.");
  out.printf("\n%s\n%s  Version %c.%c%c\n", ":lines align=center.", kProgramName, kVersionMajor,
             kVersionMinor, kVersionRevision);
  out.printf("\nby %s\n\n%s\n", kAuthorName, kAuthorTown);
  char contact[256];
  std::snprintf(contact, sizeof contact, "\n%s\n%s\n", kAuthorPhone, kAuthorNetAddress);
  // The contact text is escaped as a whole, line ends included, after snprintf has cut it to at
  // most 255 bytes.
  out.printf("%s\n", escapeIpf(contact).c_str());
  out.printf("%s", ":elines.\n");
}

void writeEpilog(RunContext& ctx, OutFile& out) {
  out.printf("%s%s\n%s\n\n", ":h1.", "Epilog", ":lines align=center.");
  lists::createdWithBlock(ctx, out, escapeIpf(ctx.settings.runTimeText).c_str());
  lists::textLines(out, ctx.settings.bottomLines, escapeIpf);
  out.printf("%s%s", ":elines.\n", ":euserdoc.\n");
}

}  // namespace kv::ipf
