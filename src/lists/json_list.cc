// The JSON list: what the ALL list of the same line shows, as a catalogue
// for scripts. Schema 1 (docs/korventa-list.schema.json): the generator, the
// list time, the list's own settings, the title lines, the summary and the
// areas in the list's order, each with its facts and its files. Texts are
// Unicode (converted from the code page); times are ISO 8601 local times
// with their offset from UTC.
//
// The document is written as a stream through RapidJSON's writer, which
// escapes every string; nothing of it is held in memory but the current
// entry, whatever the size of the collection.
#include <rapidjson/writer.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "lists/all_selection.h"
#include "lists/format.h"
#include "lists/web_text.h"
#include "lists/writers.h"
#include "platform/local_time.h"

namespace kv::lists {
namespace {

// The schema version this writer produces. A change that drops or changes
// a member raises it; members may be added without a change.
constexpr int kSchemaVersion = 1;

}  // namespace

// RapidJSON's output stream over a list file, in 64 KiB pieces. The writer
// emits no line ends, so the list file's CR LF rule never touches it.
class JsonOutput {
 public:
  using Ch = char;
  explicit JsonOutput(OutFile& out) : out_(out), piece_(kPiece) {}
  void Put(char c) {
    if (used_ == piece_.size()) Flush();
    piece_[used_++] = c;
  }
  // The writer asks for room before it writes a value, then puts its
  // characters without a check each.
  void Reserve(size_t n) {
    if (piece_.size() - used_ >= n) return;
    Flush();
    if (n > piece_.size()) piece_.resize(n);
  }
  void PutUnsafe(char c) { piece_[used_++] = c; }
  void PutBlock(const char* data, size_t n) {
    Reserve(n);
    std::memcpy(piece_.data() + used_, data, n);
    used_ += n;
  }
  void Flush() {
    out_.write(piece_.data(), used_);
    used_ = 0;
  }

 private:
  static constexpr size_t kPiece = 64 * 1024;
  OutFile& out_;
  size_t used_ = 0;
  std::vector<char> piece_;
};

}  // namespace kv::lists

namespace rapidjson {
template <>
inline void PutReserve(kv::lists::JsonOutput& stream, size_t count) {
  stream.Reserve(count);
}
template <>
inline void PutUnsafe(kv::lists::JsonOutput& stream, char c) {
  stream.PutUnsafe(c);
}
}  // namespace rapidjson

namespace kv::lists {
namespace {

using Writer = rapidjson::Writer<JsonOutput>;

class JsonListWriter {
 public:
  JsonListWriter(RunContext& ctx, ListSpec& spec)
      : ctx_(ctx),
        spec_(spec),
        frame_(ctx, spec),
        clock_(selectionClock(ctx)),
        codePage_(ctx.settings.countryInfo.codePage) {}

  void run();

 private:
  // A code-page text as a JSON string.
  void text(Writer& w, std::string_view cpText) {
    if (web::plainAsciiForJson(cpText)) {  // most texts: straight to the stream
      plain(w, cpText);
      return;
    }
    scratch_.clear();
    if (web::appendUnicodeForJson(scratch_, cpText, codePage_))
      w.String(scratch_.data(), static_cast<rapidjson::SizeType>(scratch_.size()));
    else
      plain(w, scratch_);
  }
  // A UTF-8 text as a JSON string.
  void ascii(Writer& w, std::string_view s) {
    if (web::needsJsonEscape(s))
      w.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
    else
      plain(w, s);
  }
  // A member name, written with its quotes ("\"name\"").
  void key(Writer& w, std::string_view quotedName) {
    w.RawValue("", 0, rapidjson::kStringType);
    stream_->PutBlock(quotedName.data(), quotedName.size());
  }
  // A string that needs no escape: most names, descriptions and every time.
  // The writer places it (the comma or colon before it) as a value of its
  // own; its characters go to the stream in one piece.
  void plain(Writer& w, std::string_view s) {
    w.RawValue("", 0, rapidjson::kStringType);
    stream_->Put('"');
    stream_->PutBlock(s.data(), s.size());
    stream_->Put('"');
  }
  void time(Writer& w, PackedDate date, PackedTime t) {
    scratch_.clear();
    if (iso_.format(date, t, scratch_))
      plain(w, scratch_);
    else
      w.Null();
  }
  void textList(Writer& w, const char* quotedName, const std::vector<std::string>& lines) {
    key(w, quotedName);
    w.StartArray();
    for (const std::string& line : lines) text(w, line);
    w.EndArray();
  }
  void listMembers(Writer& w, uint32_t fileCount);
  void areaStart(Writer& w, const AreaEntry& area);
  void file(Writer& w, const FileEntry& e);

  RunContext& ctx_;
  ListSpec& spec_;
  ListFrame frame_;
  sorting::SelectionClock clock_;
  int codePage_;
  JsonOutput* stream_ = nullptr;  // the stream of the writer, during run()
  std::string scratch_;
  platform::IsoTimeFormatter iso_;
};

void JsonListWriter::run() {
  if (!frame_.open()) return;
  frame_.announceSort();
  const uint32_t selected = detail::selectLikeAllList(ctx_, spec_, frame_, clock_);
  const uint32_t fileCount = sorting::countingPass(
      ctx_.areas, ctx_.entries.data(), static_cast<uint32_t>(ctx_.entries.size()), spec_, clock_);
  frame_.announceWriting();

  JsonOutput stream(frame_.out());
  stream_ = &stream;
  Writer w(stream);
  w.StartObject();
  listMembers(w, fileCount);
  key(w, "\"areas\"");
  w.StartArray();
  const AreaEntry* current = nullptr;
  bool open = false;
  for (uint32_t i = 0; i < selected; ++i) {
    const FileEntry& e = *ctx_.entries[i];
    if (!sorting::entryFilter(e, spec_, true, clock_)) continue;
    const AreaEntry& area = *e.area;
    if (&area != current) {
      current = &area;
      if (open) {
        w.EndArray();
        w.EndObject();
      }
      open = area.fileCount != 0;
      if (open) areaStart(w, area);
    }
    // Comment lines of description files are not files; they stay out.
    if (!open || web::entryName(e).empty()) continue;
    frame_.countEntry(25);
    file(w, e);
  }
  if (open) {
    w.EndArray();
    w.EndObject();
  }
  w.EndArray();
  w.EndObject();
  stream.Put('\n');
  stream.Flush();
  frame_.finishCount();
  frame_.close();
}

void JsonListWriter::listMembers(Writer& w, uint32_t fileCount) {
  const RunSettings& s = ctx_.settings;
  key(w, "\"schema\"");
  w.Int(kSchemaVersion);
  key(w, "\"generator\"");
  w.StartObject();
  key(w, "\"name\"");
  w.String(kProgramName);
  key(w, "\"version\"");
  ascii(w, std::string{kVersionMajor, '.', kVersionMinor, kVersionRevision});
  w.EndObject();

  ctx_.refreshTimeText();
  key(w, "\"created\"");
  ascii(w, platform::isoLocalTime(ctx_.host.now()));

  key(w, "\"list\"");
  w.StartObject();
  key(w, "\"file\"");
  text(w, frame_.fileName());
  key(w, "\"privilege\"");
  w.String(privilegeName(spec_.privilege));
  key(w, "\"privilegeLevel\"");
  w.Int(spec_.privilege);
  key(w, "\"groups\"");
  ascii(w, web::groupText(spec_.groupMask));
  key(w, "\"order\"");
  // The sort option as the configuration line writes it.
  ascii(w, std::string(1, config::sortOrderLetter(spec_.sortOrder)));
  key(w, "\"period\"");
  if (spec_.limitUnit == LimitUnit::kFiles) {
    w.Null();
  } else {
    w.StartObject();
    key(w, "\"length\"");
    w.Int(spec_.limit);
    key(w, "\"unit\"");
    w.String(web::periodUnit(spec_.limitUnit));
    w.EndObject();
  }
  w.EndObject();

  key(w, "\"title\"");
  text(w, s.title);
  textList(w, "\"preTitle\"", s.preTitleLines);
  textList(w, "\"subTitle\"", s.subTitleLines);
  textList(w, "\"bottomLines\"", s.bottomLines);

  key(w, "\"summary\"");
  w.StartObject();
  key(w, "\"files\"");
  w.Uint(fileCount);
  key(w, "\"areas\"");
  w.Uint(sorting::countShownAreas(ctx_.areas, spec_.privilege));
  key(w, "\"bytes\"");
  w.Uint64(sorting::sumAreaBytes(ctx_.areas));
  w.EndObject();
}

void JsonListWriter::areaStart(Writer& w, const AreaEntry& area) {
  w.StartObject();
  key(w, "\"name\"");
  text(w, area.name);
  key(w, "\"description\"");
  text(w, area.description);
  key(w, "\"privilege\"");
  w.String(privilegeName(area.privilege));
  key(w, "\"privilegeLevel\"");
  w.Int(area.privilege);
  key(w, "\"groups\"");
  ascii(w, web::groupText(area.groupMask));
  key(w, "\"fileCount\"");
  w.Uint(area.fileCount);
  key(w, "\"bytes\"");
  w.Uint64(area.totalBytes);
  key(w, "\"newest\"");
  const FileEntry* newest = area.newest;
  if (newest && newest->writeDate != 0) {
    w.StartObject();
    key(w, "\"name\"");
    text(w, web::entryName(*newest));
    key(w, "\"written\"");
    time(w, newest->writeDate, newest->writeTime);
    key(w, "\"arrival\"");
    time(w, newest->arrivalDate, newest->arrivalTime);
    w.EndObject();
  } else {
    w.Null();
  }
  key(w, "\"files\"");
  w.StartArray();
}

void JsonListWriter::file(Writer& w, const FileEntry& e) {
  const bool offline = e.isOffline();
  w.StartObject();
  key(w, "\"name\"");
  text(w, web::entryName(e));
  key(w, "\"size\"");
  if (offline)
    w.Null();
  else
    w.Uint64(e.size);
  key(w, "\"written\"");
  time(w, e.writeDate, e.writeTime);
  key(w, "\"arrival\"");
  time(w, e.arrivalDate, e.arrivalTime);
  key(w, "\"description\"");
  text(w, e.description ? std::string_view(e.description) : std::string_view());
  key(w, "\"offline\"");
  w.Bool(offline);
  key(w, "\"orphan\"");
  w.Bool(e.isOrphan());
  w.EndObject();
}

}  // namespace

void writeJsonList(RunContext& ctx, ListSpec& spec) { JsonListWriter(ctx, spec).run(); }

}  // namespace kv::lists
