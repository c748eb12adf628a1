// The FILES.BBS reader: privilege lines, file lines with their continuation
// lines and flag words, and comment lines, merged into the collection.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "collect/collect.h"
#include "model/file_name.h"
#include "model/short_name.h"
#include "platform/ascii.h"
#include "platform/file_info.h"
#include "platform/text_stream.h"
#include "sorting/sorting.h"

namespace kv::collect {

using platform::upper;

namespace {

// Line buffers: the main loop reads with 2048 bytes, the description
// gathering with 2032; a longer line arrives in pieces.
constexpr size_t kMainBuffer = 2048;
constexpr size_t kDescriptionBuffer = 2032;
constexpr size_t kFirstLineText = 2030;    // description text of the file line
constexpr size_t kDescriptionText = 2031;  // with continuation lines
constexpr size_t kCommentText = 2031;      // a kept comment line
constexpr size_t kNameWord = 255;          // the name buffer: the longest host name
constexpr uint16_t kFirstFileLine = 8;     // the counter at a file line is at least this

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// True when `col` (15 bytes) is the size-and-date column of a file that was
// present: "%4lu%c " with unit K or M, an 8-character date text with one
// separator used twice, and a new mark.
bool isSizeDateColumn(const char* col) {
  int i = 0;
  while (i < 3 && col[i] == ' ') ++i;
  for (int k = i; k < 4; ++k)
    if (!isDigit(col[k])) return false;
  if ((col[4] != 'K' && col[4] != 'M') || col[5] != ' ') return false;
  const char* date = col + 6;  // "%2u" sep "%02u" sep "%02u"
  const char sep = date[2];
  if ((date[0] != ' ' && !isDigit(date[0])) || !isDigit(date[1])) return false;
  if (sep == ' ' || isDigit(sep) || sep != date[5]) return false;
  if (!isDigit(date[3]) || !isDigit(date[4]) || !isDigit(date[6]) || !isDigit(date[7]))
    return false;
  const char mark = col[14];
  return mark == ' ' || mark == '*' || mark == '+' || mark == '-';
}

// A rewritten description file in long form puts the size-and-date column
// (or the offline text right-aligned in its 15 places) between a file's name
// and its flag words and description, in fixed places: two blanks after the
// name padded to 12 characters (after a longer name), or three blanks after
// a name with a path. The column is what the list shows anyway, not part of the description, so
// a file line whose name word ends at `nameEnd` skips it: the result is
// where the description starts, or `nameEnd` when the line has no column.
size_t skipLongFormColumn(const std::string& line, size_t nameEnd, bool withPath,
                          const char* offlineDesc) {
  const size_t start = withPath ? nameEnd + 3 : std::max<size_t>(14, nameEnd + 2);
  for (size_t i = nameEnd; i < start; ++i)
    if (i >= line.size() || line[i] != ' ') return nameEnd;
  char offline[32];
  std::snprintf(offline, sizeof offline, "%15s", offlineDesc);
  size_t width = 0;
  if (line.compare(start, std::strlen(offline), offline) == 0)
    width = std::strlen(offline);
  else if (line.size() >= start + 15 && isSizeDateColumn(line.c_str() + start))
    width = 15;
  else
    return nameEnd;
  // The writer always puts a blank after the column.
  if (line.size() <= start + width || line[start + width] != ' ') return nameEnd;
  return start + width;
}

// End of a line's text: its first carriage return or line feed.
size_t textEnd(const std::string& s, size_t from) {
  for (size_t i = from; i < s.size(); ++i)
    if (s[i] == '\r' || s[i] == '\n') return i;
  return s.size();
}

struct NameWord {
  // Upper case, at most kNameWord characters: a longer word names no file
  // of the host, and its first kNameWord characters are kept.
  std::string full;
  size_t directoryLength = 0;
  std::string fileName;  // the whole name after the directory part
};

// Everything one description file changes, and the reading state.
class Reader {
 public:
  Reader(RunContext& ctx, AreaEntry& area, DirectoryRegion& region, std::string data)
      : ctx_(ctx),
        area_(area),
        region_(region),
        stream_(std::move(data)),
        current_(area.privilege) {}

  int32_t run();

 private:
  bool readLine(size_t buffer);
  void buildSearchArray();
  void privilegeLine();
  void fileLine();
  void commentLine();
  std::string gatherDescription(size_t from);
  const std::vector<FileEntry*>& merge(const char* name, const char* description, uint8_t flags);
  FileEntry* newEntry(const char* description, uint8_t flags);
  int comparePattern(size_t i, const char* name, bool pattern83, const names::Cells& cells) const;
  void lookUpPath(FileEntry& e, const NameWord& word);
  int32_t joinComments();

  RunContext& ctx_;
  AreaEntry& area_;
  DirectoryRegion& region_;
  platform::TextStream stream_;
  std::string line_;
  bool haveLine_ = false;
  uint16_t counter_ = 0;
  Privilege current_;
  std::vector<FileEntry*> search_;
  std::vector<names::Cells> searchCells_;  // the names of search_ in cell form
  std::vector<bool> searchFits83_;         // which names of search_ have the 8.3 form
  bool patternWild_ = false;               // the current line's name holds "*" or "?"
  int32_t added_ = 0;
  // Kept comment lines hold their text here until the end of the file, when
  // consecutive lines are joined and every text is stored once.
  std::deque<std::string> commentTexts_;
  std::vector<std::pair<FileEntry*, size_t>> comments_;
  const char* lastDirectory_ = nullptr;
  std::vector<FileEntry*> newEntries_;  // what merge() returns, reused per line
  NameWord word_;                       // the current file line's name word
  bool sawGeneratedLine_ = false;       // a header line of a rewritten file was read
};

bool Reader::readLine(size_t buffer) {
  haveLine_ = stream_.getLine(line_, buffer);
  // As C text handling sees it, a NUL byte ends the line's text.
  if (stream_.holdsNul()) {
    const size_t nul = line_.find('\0');
    if (nul != std::string::npos) line_.resize(nul);
  }
  return haveLine_;
}

void Reader::buildSearchArray() {
  size_t n = 0;
  for (FileEntry* e = region_.head; e; e = e->next) ++n;
  if (n == 0) return;
  search_.reserve(n);
  for (FileEntry* e = region_.head; e; e = e->next) search_.push_back(e);
  const RunSettings& s = ctx_.settings;
  std::stable_sort(search_.begin(), search_.end(), [&s](const FileEntry* a, const FileEntry* b) {
    return sorting::compareEntries(s, sorting::FileOrder::kExactNameThenArea, *a, *b) < 0;
  });
  searchCells_.reserve(n);
  for (const FileEntry* e : search_) {
    searchCells_.push_back(names::nameCellsOf(e->name));
    searchFits83_.push_back(names::fits83(e->name));
  }
}

int32_t Reader::run() {
  buildSearchArray();
  readLine(kMainBuffer);
  while (haveLine_) {
    ++counter_;
    const unsigned char first = static_cast<unsigned char>(line_.empty() ? '\0' : line_[0]);
    if (line_.size() >= 2 && first == kPrivilegeLineByte)
      privilegeLine();
    else if (line_.size() >= 2 && names::isFileNameStart(first))
      fileLine();
    else
      commentLine();
  }
  search_ = {};
  searchCells_ = {};
  searchFits83_ = {};
  return added_ - joinComments();
}

void Reader::privilegeLine() {
  const Privilege p = privilegeOfLetter(static_cast<unsigned char>(line_[1]));
  // A privilege line only ever raises the level above the area's own.
  if (p > area_.privilege) current_ = p;
  readLine(kMainBuffer);
}

void Reader::fileLine() {
  if (counter_ < kFirstFileLine) counter_ = kFirstFileLine;

  NameWord& word = word_;
  word.full.clear();
  size_t pos = 0;
  while (pos < line_.size() && line_[pos] != ' ' && line_[pos] != '\r' && line_[pos] != '\n') {
    if (word.full.size() < kNameWord) word.full.push_back(upper(line_[pos]));
    ++pos;
  }
  size_t cut = word.full.rfind('\\');
  if (cut == std::string::npos) cut = word.full.rfind(':');
  word.directoryLength = cut == std::string::npos ? 0 : cut + 1;
  word.fileName.assign(word.full, word.directoryLength);

  if (isExcluded(ctx_.settings, word.fileName.c_str())) {
    readLine(kMainBuffer);
    return;
  }

  // Only a file this program rewrote (its header lines carry the generated-
  // line prefix) can hold the long form's column.
  if (sawGeneratedLine_)
    pos = skipLongFormColumn(line_, pos, word.directoryLength > 0, ctx_.settings.offlineDesc);
  std::string text = gatherDescription(pos);

  // Flag words: a leading word that starts with '/' is dropped; a B or T as
  // its second or third character sets the flag.
  uint8_t flags = 0;
  size_t d = 0;
  while (d < text.size() && text[d] == '/') {
    const size_t look = d + 1 < text.size() ? 2 : 1;
    for (size_t i = 1; i <= look; ++i) {
      const char c = upper(text[d + i]);
      if (c == 'B') flags |= kFlagB;
      if (c == 'T') flags |= kFlagT;
    }
    while (d < text.size() && text[d] != ' ') ++d;
    while (d < text.size() && text[d] == ' ') ++d;
  }
  const char* description = ctx_.settings.notFoundDesc;
  if (d < text.size()) {
    description =
        storingText([&] { return ctx_.collection.newText(text.data() + d, text.size() - d); });
  }

  for (FileEntry* e : merge(word.fileName.c_str(), description, flags)) {
    ctx_.collection.append(&region_.head, e);
    ++added_;
    if (word.directoryLength > 0) lookUpPath(*e, word);
  }
}

// The description of a file line: its text after the name word, and the
// texts of the continuation lines that follow. Leaves the next line of the
// main loop in line_.
std::string Reader::gatherDescription(size_t from) {
  while (from < line_.size() && line_[from] == ' ') ++from;
  const size_t end = textEnd(line_, from);
  if (from >= end) {
    // No description: lines that begin with a blank are comment lines then.
    readLine(kDescriptionBuffer);
    return {};
  }
  std::string text = line_.substr(from, std::min(end - from, kFirstLineText));
  while (readLine(kDescriptionBuffer) && !line_.empty() && line_[0] == ' ') {
    const size_t start = line_.find_first_not_of(' ');
    const size_t stop = textEnd(line_, 0);
    if (start == std::string::npos || start >= stop) break;
    if (text.size() + 1 + (stop - start) <= kDescriptionText) {
      text.push_back(' ');
      text.append(line_, start, stop - start);
    }
  }
  return text;
}

// A new entry of this area for the current line; the caller names it.
FileEntry* Reader::newEntry(const char* description, uint8_t flags) {
  FileEntry* e = ctx_.collection.newEntry();
  e->area = &area_;
  e->description = description;
  e->privilege = current_;
  e->sequence = static_cast<int16_t>(counter_);
  e->flags = flags;
  return e;
}

// The line's name against entry i of the search array: the 8.3 cells when
// both have the 8.3 form, else the whole names.
int Reader::comparePattern(size_t i, const char* name, bool pattern83,
                           const names::Cells& cells) const {
  if (pattern83 && searchFits83_[i])
    return names::compare83(search_[i]->name, name, names::matchCells(searchCells_[i], cells),
                            patternWild_);
  return names::compareWithPattern(search_[i]->name, name);
}

// Binary search for the line's name pattern, then every matching neighbour of
// the entry found. Returns the entries to append: an offline entry, or the
// copies made for entries that another area already described.
const std::vector<FileEntry*>& Reader::merge(const char* name, const char* description,
                                             uint8_t flags) {
  std::vector<FileEntry*>& copies = newEntries_;
  copies.clear();
  const long n = static_cast<long>(search_.size());
  const names::Cells pattern = names::patternCellsOf(name);
  const bool pattern83 = names::fits83(name);
  patternWild_ = std::strpbrk(name, "*?") != nullptr;
  long low = 0, high = n - 1, middle = 0;
  int found = 1;
  while (low <= high) {
    middle = (low + high) / 2;
    found = comparePattern(static_cast<size_t>(middle), name, pattern83, pattern);
    if (found < 0)
      low = middle + 1;
    else if (found > 0)
      high = middle - 1;
    else
      break;
  }
  if (n == 0 || found != 0) {
    if (ctx_.settings.verbose())
      ctx_.out.printf(" \t%s  %s\n", ctx_.settings.offlineDesc,
                      names::shownInMessage(name).c_str());
    FileEntry* offline = newEntry(description, flags);
    ctx_.collection.setName(*offline, name);
    copies.push_back(offline);
    return copies;
  }

  // Equal names lie side by side in the search array, so a name already
  // copied for this line is the last copy made, or the middle entry's name.
  const char* middleName = search_[middle]->name;
  bool middleNameCopied = false;
  auto visit = [&](FileEntry* x) {
    // Comment lines and placeholders are no files a name can describe.
    if (x->isText()) return;
    if (!x->description) {
      x->description = description;
      x->area = &area_;
      x->privilege = current_;
      x->sequence = static_cast<int16_t>(counter_);
      x->flags = static_cast<uint8_t>((x->flags & kFlagText) | flags);
      return;
    }
    // The first description of a file wins within an area of one name.
    if (std::strcmp(x->area->name, area_.name) == 0) return;
    // One copy per file name and line, however many areas already hold it.
    const bool isMiddleName = std::strcmp(x->name, middleName) == 0;
    if (isMiddleName && middleNameCopied) return;
    if (!copies.empty() && std::strcmp(copies.back()->name, x->name) == 0) return;
    middleNameCopied = middleNameCopied || isMiddleName;
    FileEntry* copy = newEntry(description, flags);
    copy->name = x->name;
    copy->size = x->size;
    copy->writeDate = x->writeDate;
    copy->writeTime = x->writeTime;
    copy->arrivalDate = x->arrivalDate;
    copy->arrivalTime = x->arrivalTime;
    copies.push_back(copy);
  };
  auto matches = [&](long i) {
    return comparePattern(static_cast<size_t>(i), name, pattern83, pattern) == 0;
  };
  for (long i = middle; i >= 0 && matches(i); --i) visit(search_[i]);
  for (long i = middle + 1; i < n && matches(i); ++i) visit(search_[i]);
  return copies;
}

// A new entry of a line that names its file with a path takes size and dates
// from that file, when it exists.
void Reader::lookUpPath(FileEntry& e, const NameWord& word) {
  platform::FileInfo info;
  if (ctx_.host.fileInfo(word.full, info) != platform::kRcOk) {
    ctx_.err.printf("\tfile %s not found\n", names::shownInMessage(word.full.c_str()).c_str());
    return;
  }
  const std::string directory = word.full.substr(0, word.directoryLength);
  if (!lastDirectory_ || directory != lastDirectory_)
    lastDirectory_ = storingText([&] { return ctx_.collection.newText(directory); });
  e.directory = lastDirectory_;
  storingText([&] { ctx_.collection.setName(e, word.fileName); });
  e.size = info.size;
  e.writeDate = info.writeDate;
  e.writeTime = info.writeTime;
  setArrival(e, info.creationDate, info.creationTime);
}

void Reader::commentLine() {
  const bool generated = line_.size() >= kGeneratedLineMark &&
                         std::memcmp(line_.data(), kGeneratedLinePrefix, kGeneratedLineMark) == 0;
  if (generated) sawGeneratedLine_ = true;
  if (ctx_.settings.keepOrderNeeded && counter_ > kFirstFileLine && !generated) {
    storingText(
        [&] { commentTexts_.emplace_back(line_, 0, std::min(textEnd(line_, 0), kCommentText)); });
    FileEntry* e = newEntry(commentTexts_.back().c_str(), kFlagText);
    comments_.emplace_back(e, commentTexts_.size() - 1);
    ctx_.collection.append(&region_.head, e);
    ++added_;
  }
  readLine(kMainBuffer);
}

bool joinable(const FileEntry* e) { return e && e->name.empty() && e->isText(); }

// Joins runs of text entries with consecutive line numbers into their first
// entry, from the entry before the directory's entries on; stores the texts
// of this file's comment lines. Returns the entries joined away.
int32_t Reader::joinComments() {
  Collection& c = ctx_.collection;
  int32_t joins = 0;
  for (FileEntry* x = region_.before ? region_.before : c.head; x; x = x->next) {
    if (!joinable(x)) continue;
    FileEntry* y = x->next;
    uint16_t expect = static_cast<uint16_t>(x->sequence + 1);
    if (!joinable(y) || static_cast<uint16_t>(y->sequence) != expect) continue;
    const char* joined = nullptr;
    try {
      std::string text = x->description;
      for (; joinable(y) && static_cast<uint16_t>(y->sequence) == expect; y = y->next, ++expect) {
        text.push_back('\n');
        text.append(y->description);
      }
      joined = c.newText(text);
    } catch (const std::bad_alloc&) {
      continue;  // the entries stay apart
    }
    x->description = joined;
    while (x->next != y) {
      FileEntry* gone = c.unlinkAfter(x);
      // The next area of this directory starts its search from the joined entry.
      if (gone == region_.head) region_.head = x;
      gone->description = nullptr;
      c.release(gone);
      ++joins;
    }
  }
  for (auto& [e, index] : comments_) {
    if (e->description != commentTexts_[index].c_str()) continue;  // joined
    e->description = storingText([&] { return c.newText(commentTexts_[index]); });
  }
  return joins;
}

}  // namespace

Privilege privilegeOfLetter(unsigned char letter) {
  for (int p = kPrivTwit; p <= kPrivSysop; ++p)
    if (static_cast<unsigned char>(privilegeLetter(p)) == letter) return static_cast<Privilege>(p);
  return kPrivHidden;
}

std::string descriptionFileName(const AreaEntry& area) {
  if (area.filesBbsPath[0]) return area.filesBbsPath;
  const ListSpec fil = defaultListSpec(kFil);
  return std::string(area.downloadPath) + fil.fileName + "." + fil.fileExt;
}

DescriptionFile readDescriptionFile(platform::Host& host, const std::string& fileName) {
  DescriptionFile file;
  file.name = fileName;
  file.rc = host.readFile(file.name, file.data, &file.state);
  return file;
}

int32_t mergeDescriptions(RunContext& ctx, AreaEntry& area, DirectoryRegion& region,
                          DescriptionFile file) {
  area.descriptionRead = file.state;
  const int rc = file.rc;
  if (rc != platform::kRcOk) {
    ctx.err.printf("\tCould not open inputfile: %s, rc=%d\n", file.name.c_str(), rc);
    if (rc != platform::kRcFileNotFound && rc != platform::kRcPathNotFound &&
        rc != platform::kRcInvalidDrive)
      area.descriptionUnreadable = true;
    return 0;
  }
  Reader reader(ctx, area, region, std::move(file.data));
  return reader.run();
}

int32_t readDescriptions(RunContext& ctx, AreaEntry& area, DirectoryRegion& region) {
  return mergeDescriptions(ctx, area, region,
                           readDescriptionFile(ctx.host, descriptionFileName(area)));
}

}  // namespace kv::collect
