// The HTML list: what the ALL list of the same line shows, as one
// self-contained UTF-8 HTML5 page for the web. Title lines, the summary, an
// index of the areas with links, and per area its facts and a table of its
// files. The page loads nothing: its style and its one small script are
// inline, and a Content-Security-Policy forbids every other source, so even
// a name that slipped past the escaping could run nothing. It reads the
// same with scripting off; the script only adds a filter box (which a
// "#q=word" fragment fills) and column headers that sort.
//
// Every text that comes from the BBS (names, descriptions, title lines, the
// include file) passes web::appendHtml: names and descriptions are uploads,
// and anyone who can upload a file must not be able to put markup into the
// sysop's web page.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "lists/all_selection.h"
#include "lists/format.h"
#include "lists/web_text.h"
#include "lists/writers.h"
#include "platform/local_time.h"
#include "platform/system_info.h"
#include "platform/text_stream.h"

namespace kv::lists {
namespace {

using ull = unsigned long long;

constexpr size_t kCutWidth = 50;  // /T cuts descriptions here, as the ALL list

// The page's only script, on one line so that the hash in the policy below
// is the hash of exactly these characters (tests recompute it).
constexpr const char kScript[] =
    R"JS((function(){"use strict";var d=document,q=d.getElementById("q"),box=d.getElementById("filter"),shown=d.getElementById("shown");if(!q||!box)return;var rows=[].slice.call(d.querySelectorAll("table.files tbody tr")),texts=rows.map(function(r){return r.textContent.toLowerCase();}),parts=[].slice.call(d.querySelectorAll("section.area"));function apply(){var w=q.value.trim().toLowerCase(),n=0,f=0;rows.forEach(function(r,i){var hit=!w||texts[i].indexOf(w)>=0;r.hidden=!hit;if(!r.classList.contains("c")){f++;if(hit)n++;}});parts.forEach(function(s){s.hidden=!!w&&!s.querySelector("tbody tr:not([hidden])");});shown.textContent=w?n+" of "+f+" files":"";}function fromHash(){var h=location.hash;if(h.indexOf("#q=")!==0)return;var v=h.slice(3).replace(/\+/g," ");try{v=decodeURIComponent(v);}catch(e){}q.value=v;apply();}q.addEventListener("input",function(){apply();try{history.replaceState(null,"",q.value?"#q="+encodeURIComponent(q.value):location.pathname+location.search);}catch(e){}});window.addEventListener("hashchange",fromHash);function key(c){var k=c.getAttribute("data-k");return k===null?c.textContent.toLowerCase():+k;}function sortBy(t,col,th){var dir=th.getAttribute("aria-sort")==="ascending"?-1:1,b=t.tBodies[0],all=[].slice.call(b.rows),fr=all.filter(function(r){return r.cells.length>col;}),rest=all.filter(function(r){return r.cells.length<=col;});[].forEach.call(t.tHead.rows[0].cells,function(c){c.removeAttribute("aria-sort");});th.setAttribute("aria-sort",dir>0?"ascending":"descending");var ks=fr.map(function(r,i){return[key(r.cells[col]),i,r];});ks.sort(function(a,z){return a[0]<z[0]?-dir:a[0]>z[0]?dir:a[1]-z[1];});ks.forEach(function(k){b.appendChild(k[2]);});rest.forEach(function(r){b.appendChild(r);});}[].forEach.call(d.querySelectorAll("table.files"),function(t){[].forEach.call(t.tHead.rows[0].cells,function(th,col){var bt=d.createElement("button");bt.type="button";bt.textContent=th.textContent;th.textContent="";th.appendChild(bt);bt.addEventListener("click",function(){sortBy(t,col,th);});});});box.hidden=false;fromHash();})();)JS";
constexpr const char kScriptHash[] = "sha256-9M+1LgP2FYQ7QLGXByrHbDAUB7S3OXwdO59q5BhtB14=";

constexpr const char kStyle[] =
    ":root{color-scheme:light dark;--fg:#1c1c1c;--bg:#fff;--mute:#595959;--line:#d9d9d9;"
    "--head:#f3f4f6;--acc:#1d4ed8;--warn:#9a3412}\n"
    "@media (prefers-color-scheme:dark){:root{--fg:#e6e6e6;--bg:#151515;--mute:#a3a3a3;"
    "--line:#383838;--head:#222;--acc:#93b4ff;--warn:#fdba74}}\n"
    "*{box-sizing:border-box}\n"
    "body{margin:0 auto;max-width:74rem;padding:.75rem 1rem 2rem;color:var(--fg);"
    "background:var(--bg);font:15px/1.45 system-ui,-apple-system,\"Segoe UI\",Roboto,"
    "\"DejaVu Sans\",sans-serif}\n"
    "a{color:var(--acc)}\n"
    "header{text-align:center}\n"
    "header p{margin:.15rem 0}\n"
    ".t{color:var(--mute)}\n"
    "h1{margin:.3rem 0 .4rem;font-size:1.8rem;letter-spacing:.02em}\n"
    "h2{margin:0;font-size:1.25rem}\n"
    "pre.inc{text-align:left;overflow-x:auto;margin:.6rem 0;padding:.5rem .7rem;"
    "background:var(--head);border-radius:6px;font:13px/1.25 \"DejaVu Sans Mono\",monospace}\n"
    ".sum{font-weight:600;margin-top:.5rem}\n"
    "nav{margin:1.2rem 0}\n"
    "table{border-collapse:collapse;width:100%}\n"
    "th,td{padding:.3rem .5rem;border-bottom:1px solid var(--line);text-align:left;"
    "vertical-align:top}\n"
    "thead th{background:var(--head);font-weight:600;white-space:nowrap}\n"
    ".r{text-align:right;white-space:nowrap;font-variant-numeric:tabular-nums}\n"
    "tfoot td{font-weight:600}\n"
    "#filter{position:sticky;top:0;z-index:1;display:flex;flex-wrap:wrap;gap:.5rem;"
    "align-items:center;padding:.5rem 0;background:var(--bg)}\n"
    "#filter[hidden]{display:none}\n"
    "#q{flex:1 1 14rem;font:inherit;padding:.35rem .5rem;border:1px solid var(--line);"
    "border-radius:6px;background:var(--bg);color:var(--fg)}\n"
    "#shown{color:var(--mute)}\n"
    "section.area{margin:1.6rem 0}\n"
    "section.area>p{margin:.2rem 0}\n"
    ".facts{color:var(--mute);font-size:.93em}\n"
    "td.n{font-family:\"DejaVu Sans Mono\",monospace;overflow-wrap:anywhere}\n"
    "td.m{text-align:center;font-weight:700;color:var(--acc)}\n"
    "td.d{overflow-wrap:anywhere}\n"
    "tr.off td.s{color:var(--warn);font-style:italic}\n"
    "tr.orp td.n{font-style:italic}\n"
    "tr.c td{white-space:pre-wrap;font-family:\"DejaVu Sans Mono\",monospace;color:var(--mute)}\n"
    "th button{font:inherit;color:inherit;background:none;border:0;padding:0;cursor:pointer;"
    "text-align:inherit}\n"
    "table.files{table-layout:fixed}\n"
    "table.files th:nth-child(1){width:24%}table.files th:nth-child(2){width:8%}"
    "table.files th:nth-child(3){width:9%}table.files th:nth-child(4){width:6%}\n"
    "th button::after{content:\" \\2195\";color:var(--mute)}\n"
    "th[aria-sort=ascending] button::after{content:\" \\2191\"}\n"
    "th[aria-sort=descending] button::after{content:\" \\2193\"}\n"
    "footer{margin-top:2rem;padding-top:.6rem;border-top:1px solid var(--line);"
    "color:var(--mute);font-size:.9em;text-align:center}\n"
    "footer p{margin:.15rem 0}\n"
    "@media (max-width:40rem){body{padding:.5rem .6rem 1.5rem;font-size:14px}"
    "h1{font-size:1.45rem}"
    "table.files,table.files tbody{display:block}"
    "table.files thead tr{display:flex;flex-wrap:wrap}"
    "table.files thead th{border:0;padding:.25rem .4rem;width:auto!important}"
    "table.files tbody tr{display:grid;grid-template-columns:1fr auto auto 1.4rem;"
    "border-bottom:1px solid var(--line);padding:.2rem 0}"
    "table.files tbody tr[hidden]{display:none}"
    "table.files td{border:0;padding:.1rem .4rem}"
    "table.files td.d{grid-column:1/-1;width:auto}"
    "table.files tr.c td{grid-column:1/-1}"
    "nav .d{display:none}}\n"
    "@media print{body{max-width:none;font-size:10pt;padding:0}#filter{display:none}"
    "a{color:inherit;text-decoration:none}tr{break-inside:avoid}"
    "thead{display:table-header-group}section.area{break-before:auto}"
    "th button::after{content:none}}\n";

// Sizes of areas and of the whole list, with or without a period.
ShownSize areaSize(uint64_t bytes) { return shownSize(bytes, kTotalSize); }

std::string sizeText(ShownSize s) { return std::to_string(s.value) + ' ' + s.unit + 'B'; }

std::string trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return s.substr(a, b - a);
}

class HtmlListWriter {
 public:
  HtmlListWriter(RunContext& ctx, ListSpec& spec)
      : ctx_(ctx),
        spec_(spec),
        frame_(ctx, spec),
        clock_(selectionClock(ctx)),
        codePage_(ctx.settings.countryInfo.codePage),
        offlineText_(trimmed(ctx.settings.offlineDesc)) {}

  void run();

 private:
  OutFile& out() { return frame_.out(); }
  void text(std::string_view cpText) { web::appendHtml(buf_, cpText, codePage_); }
  void raw(std::string_view s) { buf_.append(s); }
  void emit() {
    out().write(buf_);
    buf_.clear();
  }
  void findSections(uint32_t selected);
  void head();
  void heading(uint32_t fileCount);
  void includeBlock();
  void index();
  void entries(uint32_t selected);
  void sectionStart(const AreaEntry& area);
  void fileRow(const FileEntry& e, size_t cut);
  void footer();
  // The id of an area's section: its place in the area table, as area
  // names may hold any byte.
  std::string anchor(const AreaEntry& area) const {
    return "area-" + std::to_string(&area - ctx_.areas.data() + 1);
  }

  RunContext& ctx_;
  ListSpec& spec_;
  ListFrame frame_;
  sorting::SelectionClock clock_;
  int codePage_;
  std::string buf_;             // the text being built, written in pieces
  std::string timeStamp_;       // the list time, as the text lists show it
  std::string offlineText_;     // offlineDesc without its padding blanks
  std::vector<uint8_t> shown_;  // per area of the table: 1 when it gets a section
};

void HtmlListWriter::run() {
  if (!frame_.open()) return;
  frame_.announceSort();
  const uint32_t selected = detail::selectLikeAllList(ctx_, spec_, frame_, clock_);
  const uint32_t fileCount = sorting::countingPass(
      ctx_.areas, ctx_.entries.data(), static_cast<uint32_t>(ctx_.entries.size()), spec_, clock_);
  frame_.announceWriting();
  findSections(selected);
  head();
  heading(fileCount);
  index();
  raw("<main>\n");
  entries(selected);
  raw("</main>\n");
  frame_.finishCount();
  footer();
  emit();
  frame_.close();
}

// The areas that get a section: those whose admitted entries the walk
// meets (with a period an area may count files but show none).
void HtmlListWriter::findSections(uint32_t selected) {
  shown_.assign(ctx_.areas.size(), 0);
  for (uint32_t i = 0; i < selected; ++i) {
    const FileEntry& e = *ctx_.entries[i];
    if (e.area->fileCount == 0 || !sorting::entryFilter(e, spec_, true, clock_)) continue;
    shown_[static_cast<size_t>(e.area - ctx_.areas.data())] = 1;
  }
}

void HtmlListWriter::head() {
  const RunSettings& s = ctx_.settings;
  raw("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n");
  raw("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n");
  raw("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'; script-src '");
  raw(kScriptHash);
  raw("'; base-uri 'none'; form-action 'none'\">\n");
  raw("<meta name=\"generator\" content=\"");
  raw(kProgramName);
  raw(std::string(" ") + kVersionMajor + '.' + kVersionMinor + kVersionRevision);
  raw("\">\n<title>");
  text(s.title);
  raw("</title>\n<style>\n");
  raw(kStyle);
  raw("</style>\n</head>\n<body>\n");
}

void HtmlListWriter::heading(uint32_t fileCount) {
  const RunSettings& s = ctx_.settings;
  raw("<header>\n");
  for (const std::string& line : s.preTitleLines) {
    const std::string t = trimmed(line);
    if (t.empty()) continue;
    raw("<p class=\"t\">");
    text(t);
    raw("</p>\n");
  }
  raw("<h1>");
  text(s.title);
  raw("</h1>\n");
  for (const std::string& line : s.subTitleLines) {
    const std::string t = trimmed(line);
    if (t.empty()) continue;
    raw("<p class=\"t\">");
    text(t);
    raw("</p>\n");
  }

  timeStamp_ = ctx_.refreshTimeText();
  const std::string iso = platform::isoLocalTime(ctx_.host.now());
  const ShownSize size = areaSize(sorting::sumAreaBytes(ctx_.areas));
  raw("<p class=\"sum\">");
  if (spec_.limitUnit == LimitUnit::kFiles) {
    raw("Available: " + std::to_string(fileCount) + " files in " +
        std::to_string(sorting::countShownAreas(ctx_.areas, spec_.privilege)) + " areas (" +
        sizeText(size) + ")");
  } else {
    raw("Last " + std::to_string(spec_.limit) + " " + web::periodUnit(spec_.limitUnit) +
        ": newest of a total of " + std::to_string(fileCount) + " files (" + sizeText(size) + ")");
  }
  raw("</p>\n<p>List date: <time datetime=\"" + iso + "\">");
  text(timeStamp_);
  raw("</time></p>\n");
  if (spec_.noPrivilegeInfo == PrivilegeInfo::kShown) {
    raw("<p>Maximum privilege shown: ");
    raw(privilegeName(spec_.privilege));
    raw("</p>\n");
  }
  raw("<p class=\"t\">New on this system since: * = 1 week, + = 1 month</p>\n");
  includeBlock();
  raw("</header>\n");
  emit();
}

// The /I include file, as preformatted text: it is usually the banner of the
// text lists, and taken as text it keeps its alignment and can carry no
// markup or script into the page.
void HtmlListWriter::includeBlock() {
  if (!spec_.includeFile) return;
  std::string data;
  if (ctx_.host.readFile(*spec_.includeFile, data) != 0) {
    if (ctx_.settings.verbose())
      ctx_.out.printf("\tWarning: Include-file - %s - not found!\n", spec_.includeFile->c_str());
    return;
  }
  platform::TextStream in(std::move(data));
  std::string line;
  raw("<pre class=\"inc\">");
  bool first = true;
  while (in.getLine(line, 2048)) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (!first) raw("\n");
    first = false;
    const std::string shown =
        ctx_.settings.avatarStrip == AvatarStrip::kStrip ? avatarStrip(line.c_str()) : line;
    text(shown);
  }
  raw("</pre>\n");
}

// The index: every area that counted files, in the configured area order,
// as the ALL list's summary; an area with a section on the page is a link.
void HtmlListWriter::index() {
  std::vector<const AreaEntry*> areas;
  for (const AreaEntry& a : ctx_.areas)
    if (a.fileCount != 0) areas.push_back(&a);
  const RunSettings& s = ctx_.settings;
  std::stable_sort(areas.begin(), areas.end(), [&s](const AreaEntry* x, const AreaEntry* y) {
    return sorting::compareAreas(s, *x, *y) < 0;
  });

  raw("<nav aria-label=\"Areas\">\n<h2>Areas</h2>\n<table>\n<thead><tr><th>Area</th>"
      "<th class=\"d\">Description</th><th class=\"r\">Files</th><th class=\"r\">Size</th>"
      "</tr></thead>\n<tbody>\n");
  uint64_t bytes = 0;
  uint64_t files = 0;
  for (const AreaEntry* a : areas) {
    bytes += a->totalBytes;
    files += a->fileCount;
    raw("<tr><td>");
    const size_t slot = static_cast<size_t>(a - ctx_.areas.data());
    if (shown_[slot]) {
      raw("<a href=\"#" + anchor(*a) + "\">");
      text(a->name);
      raw("</a>");
    } else {
      text(a->name);
    }
    raw("</td><td class=\"d\">");
    text(a->description);
    raw("</td><td class=\"r\">" + std::to_string(a->fileCount) + "</td><td class=\"r\">" +
        sizeText(areaSize(a->totalBytes)) + "</td></tr>\n");
  }
  raw("</tbody>\n<tfoot><tr><td>Total</td><td class=\"d\"></td><td class=\"r\">" +
      std::to_string(files) + "</td><td class=\"r\">" + sizeText(areaSize(bytes)) +
      "</td></tr></tfoot>\n</table>\n</nav>\n");
  raw("<div id=\"filter\" hidden><label for=\"q\">Filter</label><input id=\"q\" type=\"search\" "
      "placeholder=\"name or words of the description\" autocomplete=\"off\">"
      "<span id=\"shown\" aria-live=\"polite\"></span></div>\n");
  emit();
}

void HtmlListWriter::entries(uint32_t selected) {
  const AreaEntry* current = nullptr;
  bool open = false;
  const size_t cut = spec_.descMode == DescMode::kWrapped ? 0 : kCutWidth;
  for (uint32_t i = 0; i < selected; ++i) {
    const FileEntry& e = *ctx_.entries[i];
    if (!sorting::entryFilter(e, spec_, true, clock_)) continue;
    const AreaEntry& area = *e.area;
    if (&area != current) {
      current = &area;
      if (open) raw("</tbody>\n</table>\n</section>\n");
      open = area.fileCount != 0;
      if (open) sectionStart(area);
    }
    if (!open) continue;
    if (!web::entryName(e).empty()) {
      frame_.countEntry(25);
      fileRow(e, cut);
    } else {
      // A comment line of the description file (/K only).
      const char* t = e.description ? e.description : "";
      raw("<tr class=\"c\"><td colspan=\"5\">");
      if (ctx_.settings.avatarStrip == AvatarStrip::kStrip)
        web::appendHtml(buf_, avatarStrip(t), codePage_, true);
      else
        web::appendHtml(buf_, t, codePage_, true);
      raw("</td></tr>\n");
    }
    if (buf_.size() >= 16 * 1024) emit();
  }
  if (open) raw("</tbody>\n</table>\n</section>\n");
  emit();
}

void HtmlListWriter::sectionStart(const AreaEntry& area) {
  const platform::CountryInfo& c = ctx_.settings.countryInfo;
  raw("<section class=\"area\" id=\"" + anchor(area) + "\">\n<h2>");
  text(area.name);
  raw("</h2>\n<p>");
  text(area.description);
  raw("</p>\n<p class=\"facts\">Available: " + std::to_string(area.fileCount) + " files (" +
      sizeText(areaSize(area.totalBytes)) + ")");
  if (spec_.noPrivilegeInfo == PrivilegeInfo::kShown) {
    raw(" \xc2\xb7 Privilege: ");
    raw(privilegeName(area.privilege));
    if (area.groupMask != 0) raw("/" + web::groupText(area.groupMask));
  }
  const FileEntry* newest = area.newest;
  if (newest && newest->writeDate != 0) {
    raw(" \xc2\xb7 Newest: ");
    text(web::entryName(*newest));
    raw(" ");
    text(dateText(c, newest->writeDate));
    raw(" (avail: ");
    text(dateText(c, newest->arrivalDate));
    raw(")");
  }
  raw("</p>\n<table class=\"files\">\n<thead><tr><th>Name</th><th class=\"r\">Size</th>"
      "<th class=\"r\">Date</th><th title=\"new on this system\">New</th>"
      "<th>Description</th></tr></thead>\n<tbody>\n");
}

// One file: name, size (bytes as the sort key), date (the packed date and
// time as the sort key), the new mark and the description. An offline file
// shows the offline text in place of size and date, as the ALL list does.
void HtmlListWriter::fileRow(const FileEntry& e, size_t cut) {
  const bool offline = e.isOffline();
  raw(offline ? "<tr class=\"off\">" : e.isOrphan() ? "<tr class=\"orp\">" : "<tr>");
  raw("<td class=\"n\">");
  text(web::entryName(e));
  if (offline) {
    raw("</td><td class=\"s r\" data-k=\"-1\">");
    text(offlineText_);
    raw("</td><td class=\"r\" data-k=\"0\"></td><td class=\"m\"></td><td class=\"d\">");
  } else {
    const ShownSize size = shownSize(e.size, kEntrySize);
    raw("</td><td class=\"s r\" data-k=\"");
    web::appendNumber(buf_, e.size);
    raw("\">");
    web::appendNumber(buf_, size.value);
    buf_.push_back(size.unit);
    raw("</td><td class=\"r\" data-k=\"");
    web::appendNumber(buf_, static_cast<uint32_t>(e.writeDate) << 16 | e.writeTime);
    raw("\">");
    text(dateText(ctx_.settings.countryInfo, e.writeDate));
    raw("</td><td class=\"m\">");
    const char mark = newMark(e, clock_);
    if (mark != ' ') buf_.push_back(mark);
    raw("</td><td class=\"d\">");
  }
  const std::string_view line = web::descriptionLine(e.description, cut);
  const size_t start = buf_.size();
  // Every AVATAR code is a control byte: only a line with one is stripped.
  if (web::appendHtml(buf_, line, codePage_) && ctx_.settings.avatarStrip == AvatarStrip::kStrip) {
    buf_.resize(start);
    text(avatarStrip(std::string(line).c_str()));
  }
  raw("</td></tr>\n");
}

void HtmlListWriter::footer() {
  const platform::SystemInfo system = ctx_.host.systemInfo();
  raw("<footer>\n<p>This list was created with ");
  raw(kProgramName);
  raw(std::string(" ") + kVersionMajor + '.' + kVersionMinor + kVersionRevision + " (" +
      std::to_string(ctx_.settings.wordBits) + "-bits) by ");
  text(kAuthorName);
  raw(" on ");
  text(timeStamp_);
  raw(" under ");
  text(system.name);
  raw(" " + std::to_string(system.major) + "." + std::to_string(system.minor) + "</p>\n");
  for (const std::string& line : ctx_.settings.bottomLines) {
    const std::string t = trimmed(line);
    if (t.empty()) continue;
    raw("<p>");
    text(t);
    raw("</p>\n");
  }
  raw("</footer>\n<script>");
  raw(kScript);
  raw("</script>\n</body>\n</html>\n");
}

}  // namespace

void writeHtmlList(RunContext& ctx, ListSpec& spec) { HtmlListWriter(ctx, spec).run(); }

}  // namespace kv::lists
