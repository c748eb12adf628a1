// The description-file rewrite: a fresh FILES.BBS for every area, written
// after every other list. Each file starts with header lines behind the
// generated-line prefix, which the description reader drops, so a rewritten
// file reads back as the same collection.
//
// A description file is often the only copy of an area's descriptions, so a
// new one replaces it only when written whole, the old file is kept under
// its backup name by a link, never moved away, and a file that was not read
// whole, changed since, or went missing beside a backup is left alone
// (platform/replace.h). A run stopped at any moment leaves the old file or
// the new one.
#include "filesbbs/files_bbs.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "collect/archive_desc.h"
#include "lists/banner.h"
#include "lists/format.h"
#include "sorting/sorting.h"

namespace kv::filesbbs {
namespace {

using namespace lists;  // the shared list helpers: frame, banner, descriptions

// The reader takes a continuation line in one piece when its text, indent
// included, stays below this length (its buffer of 2032 bytes holds the
// line end too).
constexpr size_t kContinuationLine = 2031;

// The backup of a description file: its extension (a "." among the last
// four characters, not the first character of the path and not before a
// directory separator) replaced by ".BAK", or ".BAK" appended.
std::string backupPathFor(const std::string& path) {
  const size_t n = path.size();
  for (size_t back = 1; back <= 4 && back <= n; ++back) {
    const size_t pos = n - back;
    const char c = path[pos];
    if (c == '\\' || c == '/' || c == ':') break;
    if (c == '.' && pos > 0) return path.substr(0, pos) + ".BAK";
  }
  return path + ".BAK";
}

struct AreaPaths {
  std::string output;
  std::string backup;  // empty: no backup is made
};

AreaPaths pathsFor(const RunContext& ctx, const AreaEntry& area, const ListSpec& spec) {
  const RunSettings& s = ctx.settings;
  AreaPaths p;
  if (s.filesBbsDir[0] != '\0') {
    if (ctx.areaNameWidth > 3)
      p.output = std::string(s.filesBbsDir) + area.name + "." + spec.fileExt;
    else
      p.output =
          std::string(s.filesBbsDir) + spec.fileName + "." + std::string(area.name).substr(0, 3);
    return p;
  }
  if (area.filesBbsPath[0] != '\0') {
    p.output = area.filesBbsPath;
    p.backup = backupPathFor(p.output);
  } else {
    p.output = std::string(area.downloadPath) + spec.fileName + "." + spec.fileExt;
    p.backup = std::string(area.downloadPath) + spec.fileName + ".BAK";
  }
  // A description file that already carries the backup name keeps no backup:
  // removing the "old backup" would remove the file itself.
  if (sorting::compareNames(p.backup.c_str(), p.output.c_str()) == 0) p.backup.clear();
  return p;
}

// One new description file, put in place with the old file kept under its
// backup name (platform/replace.h).
class NewDescriptionFile {
 public:
  NewDescriptionFile(RunContext& ctx, AreaPaths paths) : ctx_(ctx), paths_(std::move(paths)) {}

  // Creates the temporary file; on failure reports the output path with the
  // number 3 (or the reason it was refused) and leaves every file untouched.
  bool open(const AreaEntry& area) {
    platform::ReplaceOptions opt;
    opt.backup = paths_.backup;
    opt.owner = area.name;
    opt.compareLines = true;
    // Where the new file replaces the one that was read, it must still be
    // that file, and a lost one is not replaced by one without its lines.
    if (ctx_.settings.filesBbsDir[0] == '\0') {
      opt.asRead = area.descriptionRead;
      opt.refuseWhenMissingWithLeftovers = true;
    }
    const int rc = ctx_.host.beginReplace(paths_.output, opt, file_);
    if (rc == 0 && file_) return true;
    file_.reset();
    if (rc != platform::kRcNotReplaced)
      ctx_.err.printf("\tCould not open outputfile: %s, rc=%d\n", paths_.output.c_str(), 3);
    return false;
  }

  OutFile& out() { return file_->out(); }

  // Puts the new file in place; a failure is reported with the host's
  // return code and leaves the old file and its backup as they were.
  void commit() {
    const int rc = file_->commit();
    file_.reset();
    if (rc != 0 && rc != platform::kRcNotReplaced)
      ctx_.err.printf("\tCould not write outputfile: %s, rc=%d\n", paths_.output.c_str(), rc);
  }

 private:
  RunContext& ctx_;
  AreaPaths paths_;
  std::unique_ptr<platform::Replacement> file_;
};

bool hasNewestDate(const AreaEntry& area) {
  return area.newest && (area.newest->writeDate != 0 || area.newest->writeTime != 0);
}

class FilesBbsWriter {
 public:
  FilesBbsWriter(RunContext& ctx, const ListSpec& spec)
      : ctx_(ctx), s_(ctx.settings), spec_(spec) {}

  void run() {
    if (s_.verbose())
      ctx_.out.printf("Sorting %lu entries from %hu areas for %s\n",
                      static_cast<unsigned long>(s_.entryCount),
                      static_cast<unsigned short>(s_.areaCount), "FILES.BBS-files");
    FileEntry** entries = ctx_.entries.data();
    const long count = static_cast<long>(ctx_.entries.size());
    sortForOrder();
    if (!s_.quiet()) ctx_.out.printf("Writing %s\n", "new FILES.BBS files");
    clock_ = selectionClock(ctx_);
    sorting::countingPass(ctx_.areas, entries, static_cast<uint32_t>(count), spec_, clock_);

    for (long i = 0; i < count; ++i) {
      const FileEntry& e = *entries[i];
      if (!area_ || std::strcmp(area_->name, e.area->name) != 0) startArea(*e.area);
      if (file_) writeEntry(e);
    }
    finishArea();
  }

 private:
  void sortForOrder() {
    if (const std::optional<FileOrder> order = fileOrderFor(spec_))
      sorting::sortShared(ctx_, ctx_.entries.size(), *order);
  }

  void finishArea() {
    if (file_) file_->commit();
    file_.reset();
  }

  void startArea(const AreaEntry& area) {
    finishArea();
    area_ = &area;
    currentPrivilege_ = area.privilege;
    AreaPaths paths = pathsFor(ctx_, area, spec_);
    if (s_.verbose()) {
      ctx_.out.printf("Writing %s\n", paths.output.c_str());
    } else if (!s_.quiet()) {
      ctx_.out.write(".");
      ctx_.out.flush();
    }
    // A description file that could not be read is not replaced by one
    // without its descriptions (nor, in the next run, its backup by that).
    if (area.descriptionUnreadable && s_.filesBbsDir[0] == '\0') {
      ctx_.err.printf("\tDescription file not rewritten, it could not be read: %s\n",
                      paths.output.c_str());
      ctx_.host.noteUnwritten();
      return;
    }
    auto file = std::make_unique<NewDescriptionFile>(ctx_, std::move(paths));
    if (!file->open(area)) return;
    file_ = std::move(file);
    writeHeader(file_->out(), area);
  }

  void writeHeader(OutFile& out, const AreaEntry& area) {
    if (ctx_.areaNameWidth > 3)
      writeLongNameHeader(out, area);
    else
      writeShortNameHeader(out, area);
    out.write(kGeneratedLinePrefix);
    ruleLine(out, kSingleRule, {78});
    includeFileCopy(ctx_, out, spec_);
    out.printf("%s%s      %s    %s     %s\n%s", kGeneratedLinePrefix, "Filename", "Size", "Date",
               "Description", kGeneratedLinePrefix);
    ruleLine(out, kSingleRule, {11, 7, 9, 47});
  }

  void writeLongNameHeader(OutFile& out, const AreaEntry& area) {
    const char* p = kGeneratedLinePrefix;
    const ShownSize size = shownSize(area.totalBytes, kTotalSize);
    out.printf("%s\f\n", p);
    blockLetterBanner(out, 8, p, area.name, spec_, s_.countryInfo.codePage);
    out.write(p);
    ruleLine(out, kSingleRule, {78});
    out.printf("%s %-.77s\n", p, area.description);
    out.printf("%s Available: %lu files (%llu %cB)\n", p,
               static_cast<unsigned long>(area.fileCount), size.value, size.unit);
    if (spec_.noPrivilegeInfo == PrivilegeInfo::kShown)
      out.printf("%s Privilege: %-.9s\n", p, privilegeName(area.privilege));
    if (hasNewestDate(area)) {
      out.printf("%s Newest: %s %8s", p, names::shownInList(area.newest->name).c_str(),
                 dateText(s_.countryInfo, area.newest->writeDate).c_str());
      out.printf(" (avail: %8s)\n", dateText(s_.countryInfo, area.newest->arrivalDate).c_str());
    }
  }

  void writeShortNameHeader(OutFile& out, const AreaEntry& area) {
    const char* p = kGeneratedLinePrefix;
    const char bar = static_cast<char>(kDoubleBar);
    const int font = spec_.titleFont;
    const int cp = s_.countryInfo.codePage;
    std::string rows[4];
    for (int r = 0; r < 4; ++r) rows[r] = blockLetterRow(area.name, 3, font, r, cp);
    const ShownSize size = shownSize(area.totalBytes, kTotalSize);

    out.printf("%s\f\n%s%s %c %-.*s\n", p, p, rows[0].c_str(), bar,
               76 - static_cast<int>(rows[0].size()), area.description);
    out.printf("%s%s %c Available: %lu files (%llu %cB)\n", p, rows[1].c_str(), bar,
               static_cast<unsigned long>(area.fileCount), size.value, size.unit);
    out.printf("%s%s %c", p, rows[2].c_str(), bar);
    if (spec_.noPrivilegeInfo == PrivilegeInfo::kShown)
      out.printf(" Privilege: %-.9s", privilegeName(area.privilege));
    out.write("\n");
    out.printf("%s%s %c ", p, rows[3].c_str(), bar);
    if (hasNewestDate(area)) {
      out.printf("Newest: %s %8s", names::shownInList(area.newest->name).c_str(),
                 dateText(s_.countryInfo, area.newest->writeDate).c_str());
      out.printf(" (avail: %8s)", dateText(s_.countryInfo, area.newest->arrivalDate).c_str());
    }
    out.write("\n");
  }

  void writeEntry(const FileEntry& e) {
    if (e.privilege > spec_.privilege) return;
    // A name that the next run would read back as another name, a path, a
    // comment or several lines is left out, or the catalogue would describe
    // files that do not exist.
    if (!e.name.empty() && !names::writableInDescriptionFile(e.name)) return reportLeftOut(e);
    OutFile& out = file_->out();
    if (e.privilege > currentPrivilege_) {
      currentPrivilege_ = e.privilege;
      const char letter = e.privilege <= kPrivSysop ? privilegeLetter(e.privilege) : 'S';
      out.printf("%c%c\n", kPrivilegeLineByte, letter);
    }
    const char* text = e.description ? e.description : "";
    if (e.name.empty()) {
      if (spec_.sortOrder == SortOrder::kKept) out.printf("%-s\n", text);
      return;
    }
    size_t column = 12;
    if (e.directory) {
      out.printf("%s%s ", e.directory, e.name.c_str());
      column = std::strlen(e.directory) + e.name.size() + 1;
    } else {
      out.printf("%-12s", e.name.c_str());
      column = std::max<size_t>(12, e.name.size());
    }
    if (spec_.longForm == ListForm::kLong) {
      char columns[2 + kSizeDateRoom] = {' ', ' '};  // "  %15s" of the column
      const char* end = putSizeDate(columns + 2, ctx_, e, clock_);
      out.write(columns, static_cast<size_t>(end - columns));
      column += 17;
    }
    if (e.flags & (kFlagB | kFlagT)) {
      out.write(" /");
      if (e.flags & kFlagB) out.write("b");
      if (e.flags & kFlagT) out.write("t");
    }
    if (const char* lines = collect::archiveDescriptionLines(e))
      writeArchiveLines(out, lines, column + 1);
    else
      out.printf(" %-s\n", text);
  }

  // A description taken from an archive keeps its lines: the first on the
  // file line, each further one as a continuation line (a blank first, as
  // the reader knows them) under the first line's text, so the next run
  // reads the same description back.
  static void writeArchiveLines(OutFile& out, const char* lines, size_t column) {
    const char* line = lines;
    for (bool first = true;; first = false) {
      const char* end = std::strchr(line, '\n');
      const size_t length = end ? static_cast<size_t>(end - line) : std::strlen(line);
      // A line too long to stand indented within the reader's line buffer
      // gets a single blank.
      const size_t indent = first ? 1 : (column + length < kContinuationLine ? column : 1);
      out.printf("%*s%.*s\n", static_cast<int>(indent), "", static_cast<int>(length), line);
      if (!end) break;
      line = end + 1;
    }
  }

  // Names each left-out file once per run on standard error.
  void reportLeftOut(const FileEntry& e) {
    const std::string path =
        std::string(e.directory ? e.directory : e.area->downloadPath) + e.name.c_str();
    if (!ctx_.namesLeftOut.insert(path).second) return;
    ctx_.err.printf("\tName cannot be written to a description file, left out: %s\n",
                    names::shownInMessage(path.c_str()).c_str());
  }

  RunContext& ctx_;
  const RunSettings& s_;
  const ListSpec& spec_;
  // The clock of the new marks, taken once for the whole rewrite.
  sorting::SelectionClock clock_{};
  const AreaEntry* area_ = nullptr;
  Privilege currentPrivilege_ = 0;
  std::unique_ptr<NewDescriptionFile> file_;
};

}  // namespace

void writeFilesBbs(RunContext& ctx, ListSpec& spec) { FilesBbsWriter(ctx, spec).run(); }

}  // namespace kv::filesbbs
