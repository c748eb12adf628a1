// The IPF and IP2 list writers: one driver walks the sorted pointer array,
// opens an area page at each area change, cuts a long area into parts of at
// most the list's limit of entries and hands each entry to the form's entry
// writer.
//
// In the IPF form each file's size and date is a footnote. The IPF compiler
// takes no footnote inside a definition list: it ends the list there and
// drops every later entry of the page. It also ends the page's text at a
// footnote, dropping any paragraph between the footnote and the next
// heading. So the footnotes of a list are held back and written after its
// :edl. and the paragraph that closes the page (the link onward), right
// before the next heading, in the order they were referenced; a footnote is
// a pop-up of its page wherever the page defines it, so a reader sees the
// same document.
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ipf/ipf.h"
#include "ipf/ipf_pages.h"
#include "lists/format.h"
#include "sorting/sorting.h"

namespace kv::ipf {
namespace {

enum class Form { kDefinitionList, kTable };

constexpr unsigned kProgressEvery = 25;

// How many entries a part of an area holds: the list's limit. Without a
// limit (below 1) an area stays in one part, however long.
uint32_t partSize(const ListSpec& spec) {
  return spec.limit > 0 ? static_cast<uint32_t>(spec.limit) : 0;
}

bool fileCountZero(const FileEntry& e) { return e.area->fileCount == 0; }

const char* entryText(const RunContext& ctx, const FileEntry& e, std::string& stripped) {
  const char* text = e.description ? e.description : "";
  if (ctx.settings.avatarStrip == AvatarStrip::kKeep) return text;
  stripped = lists::avatarStrip(text);
  return stripped.c_str();
}

class IpfDocument {
 public:
  IpfDocument(RunContext& ctx, const ListSpec& spec, Form form, OutFile& out)
      : ctx_(ctx),
        spec_(spec),
        form_(form),
        out_(out),
        clock_(lists::selectionClock(ctx)),
        size_(partSize(spec)) {}

  // Counts, per area name, the entries the walk will handle: admitted by the
  // entry filter with the date window (text entries in K order included),
  // in areas that have files for this list.
  void planParts() {
    // Counted per area record first, then gathered by name.
    std::unordered_map<const AreaEntry*, uint32_t> perArea;
    const AreaEntry* last = nullptr;
    uint32_t* count = nullptr;
    for (size_t i = 0; i < ctx_.entries.size(); ++i) {
      sorting::prefetchAhead(ctx_.entries.data(), i, ctx_.entries.size());
      const FileEntry& e = *ctx_.entries[i];
      if (!admitted(e)) continue;
      if (e.area != last) {
        last = e.area;
        count = &perArea[last];
      }
      ++*count;
    }
    for (const auto& [area, n] : perArea) handled_[area->name] += n;
  }
  std::set<std::string> headedAreas() const {
    std::set<std::string> names;
    for (const auto& [name, count] : handled_) names.insert(name);
    return names;
  }

  // Writes the "File List per Area" page and every area; returns the
  // number of file entries written.
  uint32_t writeAreas() {
    out_.printf("%s%s\n", ":h1.", "File List per Area");
    out_.printf("%s\n%s :hp8.%c:ehp8.%s, :hp8.%c:ehp8.%s\n%s\n", ":lines align=center.",
                "Date flag: new on this system since:", '*', " = 1 week", '+', " = 1 month",
                ":elines.\n");
    for (size_t i = 0; i < ctx_.entries.size(); ++i) {
      sorting::prefetchAhead(ctx_.entries.data(), i, ctx_.entries.size());
      const FileEntry& e = *ctx_.entries[i];
      if (!admitted(e)) continue;
      if (!current_ || std::strcmp(current_->name, e.area->name) != 0) startArea(*e.area);
      if (size_ == 0 ? n_ == 0 : n_ % size_ == 0) startPart();
      ++n_;
      written_ += writeEntry(e, i);
      if (ctx_.settings.verbose() && written_ % kProgressEvery == 0) {
        ctx_.out.printf("%6lu\r", static_cast<unsigned long>(written_));
        ctx_.out.flush();
      }
    }
    closeList();
    writeFootnotes();
    return written_;
  }

 private:
  bool admitted(const FileEntry& e) const {
    // Text entries of an area without files would have no page of their own.
    return sorting::entryFilter(e, spec_, true, clock_) && !fileCountZero(e);
  }

  void startArea(const AreaEntry& area) {
    current_ = &area;
    closeList();
    writeContinueLink(out_, area);
    writeFootnotes();
    writeAreaHeading(ctx_, out_, area, spec_);
    n_ = 0;
    p_ = 0;
    const uint32_t count = handled_[area.name];
    parts_ = size_ == 0 ? 1 : (count + size_ - 1) / size_;
    if (parts_ < 1) parts_ = 1;
  }

  void startPart() {
    const char* name = current_->name;
    if (n_ == 0) {
      if (parts_ > 1) out_.printf(":p.(part %d of %d)\n", ++p_, parts_);
    } else {
      closeList();
      ++p_;
      out_.printf(":p.Jump to: :link reftype=hd refid=%.8sP%d.\npart %d of %d:elink.", name, p_, p_,
                  parts_);
      out_.printf("\n");
      writeFootnotes();
      out_.printf("%s id=%.8sP%d.%s - (part %d of %d)\n", ":h3", name, p_, name, p_, parts_);
      out_.printf(":p.%s (part %d of %d)\n", escapeIpf(current_->description).c_str(), p_, parts_);
    }
    if (form_ == Form::kDefinitionList) openList();
  }

  // The definition list opens with its part; a table opens before its first
  // row, so that text entries ahead of it stand outside (a table holds rows
  // only).
  void openList() {
    if (listOpen_) return;
    if (form_ == Form::kDefinitionList) {
      out_.printf(":dl tsize=20 compact.\n");
      out_.printf(":hp6.:dthd.%s:ddhd.%s:ehp6.\n", "Filename", "Description");
    } else {
      out_.printf(":table cols='12 15 38' frame=box rules=both.\n");
    }
    listOpen_ = true;
  }

  void closeList() {
    if (!listOpen_) return;
    out_.printf(form_ == Form::kDefinitionList ? ":edl.\n" : ":etable.\n");
    listOpen_ = false;
  }

  // Called where a page ends, just before the next heading.
  void writeFootnotes() {
    out_.write(footnotes_);
    footnotes_.clear();
  }

  int writeEntry(const FileEntry& e, size_t position) {
    if (e.name.empty()) {
      writeTextEntry(e);
      return 0;
    }
    if (form_ == Form::kDefinitionList)
      writeDefinitionEntry(e, position);
    else
      writeTableEntry(e);
    return 1;
  }

  // Each entry is put together in line_ and written at once, its numbers
  // and columns without a format string:
  //   ":dt.:link refid=F$%lu reftype=fn.%-s:elink." [":hp8.%c:ehp8."] "\n:dd."
  //   [":hp1.%s:ehp1.\n" or "%s\n"], and ":fn id=F$%lu.%s:efn.\n" held back.
  void writeDefinitionEntry(const FileEntry& e, size_t position) {
    char number[24];
    const std::string_view pos(number,
                               static_cast<size_t>(lists::putNumber(number, position, 0) - number));
    line_.assign(":dt.:link refid=F$");
    line_ += pos;
    line_ += " reftype=fn.";
    appendShownName(e.name);
    line_ += ":elink.";
    const char mark = lists::newMark(e, clock_);
    if (mark != ' ') {
      line_ += ":hp8.";
      line_ += mark;
      line_ += ":ehp8.";
    }
    line_ += "\n:dd.";
    const char* d = e.description ? e.description : "";
    while (*d == ' ') ++d;
    if (*d != '\0' && *d != '\r' && *d != '\n') {
      if (e.size == 0) line_ += ":hp1.";
      appendEscapedIpf(line_, d);
      if (e.size == 0) line_ += ":ehp1.";
      line_ += '\n';
    }
    out_.write(line_);
    char column[lists::kSizeDateRoom];
    footnotes_ += ":fn id=F$";
    footnotes_ += pos;
    footnotes_ += '.';
    footnotes_.append(column, lists::putSizeDateText(column, ctx_, e, clock_));
    footnotes_ += ":efn.\n";
  }

  //   ":row.:c.%s:c.%s" and ":c.:hp1.%s:ehp1.\n" or ":c.%s\n"
  void writeTableEntry(const FileEntry& e) {
    openList();
    line_.assign(":row.:c.");
    appendShownName(e.name);
    line_ += ":c.";
    char column[lists::kSizeDateRoom];
    line_.append(column, lists::putSizeDateText(column, ctx_, e, clock_));
    line_ += e.size == 0 ? ":c.:hp1." : ":c.";
    appendEscapedIpf(line_, e.description ? e.description : "");
    if (e.size == 0) line_ += ":ehp1.";
    line_ += '\n';
    out_.write(line_);
  }

  // The escaped name as lists show it (bytes below 20h as blanks).
  void appendShownName(const char* name) {
    const size_t from = line_.size();
    appendEscapedIpf(line_, name);
    for (size_t i = from; i < line_.size(); ++i)
      if (static_cast<unsigned char>(line_[i]) < 0x20) line_[i] = ' ';
  }

  // Text entries (comment lines, placeholders) are shown only in K order, as
  // left-aligned yellow lines; their text is written as it stands.
  void writeTextEntry(const FileEntry& e) {
    if (spec_.sortOrder != SortOrder::kKept) return;
    std::string stripped;
    out_.printf("%s%s%-s%s%s", ":lines align=left.", ":color fc=yellow.",
                entryText(ctx_, e, stripped), ":color fc=default.", ":elines.\n");
  }

  RunContext& ctx_;
  const ListSpec& spec_;
  const Form form_;
  OutFile& out_;
  const sorting::SelectionClock clock_;
  const uint32_t size_;
  std::map<std::string, uint32_t> handled_;

  const AreaEntry* current_ = nullptr;
  uint32_t n_ = 0;  // entries handled in the current area
  int p_ = 0;       // current part
  int parts_ = 1;   // parts announced for the current area
  uint32_t written_ = 0;
  bool listOpen_ = false;
  std::string footnotes_;  // footnotes of the current page, written where it ends
  std::string line_;       // the entry being put together
};

void writeList(RunContext& ctx, const ListSpec& spec, Form form) {
  lists::ListFrame frame(ctx, spec);
  if (!frame.open(0, true, form == Form::kTable)) return;
  frame.announceSort();
  OutFile& out = frame.out();
  writeProlog(ctx, out, spec);
  if (!ctx.settings.quiet()) ctx.out.printf("Writing %s\n", frame.fileName().c_str());

  IpfDocument doc(ctx, spec, form, out);
  doc.planParts();
  writeOverviewPage(ctx, out, spec, doc.headedAreas());
  if (ctx.settings.verbose()) ctx.out.write(" \tFile entries written\r");
  const uint32_t written = doc.writeAreas();
  if (ctx.settings.verbose()) ctx.out.printf("%6lu\n", static_cast<unsigned long>(written));
  writeEpilog(ctx, out);
  frame.close();
}

}  // namespace

void writeIpfList(RunContext& ctx, ListSpec& spec) { writeList(ctx, spec, Form::kDefinitionList); }

void writeIp2List(RunContext& ctx, ListSpec& spec) { writeList(ctx, spec, Form::kTable); }

}  // namespace kv::ipf
