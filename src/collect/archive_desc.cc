// Descriptions from archives: the member search over libarchive, the text
// clean-up and the collection step.
#include "collect/archive_desc.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>

#include "platform/ascii.h"

namespace kv::collect {

using platform::equalIgnoringCase;

namespace {

// Pieces handed to the library per read: small, so that the time limit is
// looked at often even while a decompressor works through a bomb.
constexpr size_t kReadPiece = 16 * 1024;

// The formats read. Not enabled on purpose: mtree (it reads the files that
// its entries name), xar and warc (not uploads a BBS gets), raw and empty
// (every file would be an "archive").
using FormatSupport = int (*)(struct archive*);
constexpr FormatSupport kFormats[] = {
    archive_read_support_format_zip, archive_read_support_format_7zip,
    archive_read_support_format_rar, archive_read_support_format_rar5,
    archive_read_support_format_lha, archive_read_support_format_cab,
    archive_read_support_format_tar, archive_read_support_format_iso9660,
};

// The compressions around a tar archive. A filter that this build of the
// library could only run through an external program is left out.
constexpr FormatSupport kFilters[] = {
    archive_read_support_filter_gzip, archive_read_support_filter_bzip2,
    archive_read_support_filter_xz,   archive_read_support_filter_lzma,
    archive_read_support_filter_lzip, archive_read_support_filter_zstd,
    archive_read_support_filter_lz4,  archive_read_support_filter_compress,
};

// The filters that register without an external program, found once.
const std::vector<FormatSupport>& builtInFilters() {
  static const std::vector<FormatSupport> filters = [] {
    std::vector<FormatSupport> ok;
    for (FormatSupport f : kFilters) {
      struct archive* probe = archive_read_new();
      if (!probe) break;
      if (f(probe) == ARCHIVE_OK) ok.push_back(f);
      archive_read_free(probe);
    }
    return ok;
  }();
  return filters;
}

// The library's callbacks read the file through the host layer.
struct Source {
  Source(platform::HostReadFile& f, const platform::Clock& c, int64_t endMs)
      : file(f), clock(c), deadlineMs(endMs) {}

  platform::HostReadFile& file;
  const platform::Clock& clock;
  uint64_t pos = 0;
  int64_t deadlineMs;
  bool timedOut = false;
  bool readFailed = false;
  char buffer[kReadPiece];  // what the last read handed out; filled before use

  bool late() {
    if (!timedOut && clock.monotonicMs() > deadlineMs) timedOut = true;
    return timedOut;
  }
};

la_ssize_t readCallback(struct archive* a, void* client, const void** data) {
  Source& s = *static_cast<Source*>(client);
  if (s.late()) {
    archive_set_error(a, ETIMEDOUT, "time limit reached");
    return -1;
  }
  size_t got = 0;
  if (s.file.readAt(s.pos, s.buffer, sizeof s.buffer, got) != platform::kRcOk) {
    s.readFailed = true;
    archive_set_error(a, EIO, "read error");
    return -1;
  }
  s.pos += got;
  *data = s.buffer;
  return static_cast<la_ssize_t>(got);
}

la_int64_t seekCallback(struct archive*, void* client, la_int64_t offset, int whence) {
  Source& s = *static_cast<Source*>(client);
  const int64_t size = static_cast<int64_t>(s.file.size());
  int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<int64_t>(s.pos);
  if (whence == SEEK_END) base = size;
  int64_t target = base + offset;
  if (target < 0) return ARCHIVE_FATAL;
  if (target > size) target = size;
  s.pos = static_cast<uint64_t>(target);
  return target;
}

la_int64_t skipCallback(struct archive*, void* client, la_int64_t request) {
  Source& s = *static_cast<Source*>(client);
  if (request <= 0 || s.late()) return 0;
  const uint64_t left = s.file.size() > s.pos ? s.file.size() - s.pos : 0;
  const uint64_t step = std::min<uint64_t>(left, static_cast<uint64_t>(request));
  s.pos += step;
  return static_cast<la_int64_t>(step);
}

// ---------------------------------------------------------------- quick rejection

// A file up to this size is looked at whole before the library is started.
constexpr size_t kQuickLook = 32 * 1024;

bool startsWith(std::string_view data, size_t at, std::string_view magic) {
  return data.size() >= at + magic.size() && data.compare(at, magic.size(), magic) == 0;
}

uint32_t le32(std::string_view d, size_t at) {
  auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(d[at + k])); };
  return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

// False only when no enabled format or compression could take `data`, a
// whole file of at most kQuickLook bytes: none of their signatures at the
// start (a self-extracting program, MZ or ELF, may hold any of them), no
// end record of a ZIP anywhere, no tar header checksum field, no lzma
// dictionary size. Too small for an ISO image. Most uploads are larger and
// always go to the library; this spares it the small text files and the like.
bool mayBeArchive(std::string_view d) {
  static constexpr std::string_view kMagics[] = {
      "PK",                  // ZIP
      "7z\xBC\xAF\x27\x1C",  // 7-Zip
      "Rar!\x1A\x07",        // RAR, RAR5
      "MSCF",                // CAB
      "MZ",
      "\x7F"
      "ELF",  // self-extracting programs
      "\x1F\x8B",
      "\x1F\x9D",  // gzip, compress
      "BZh",       // bzip2
      "\xFD"
      "7zXZ",              // xz
      "LZIP",              // lzip
      "\x28\xB5\x2F\xFD",  // zstd
      "\x04\x22\x4D\x18",
      "\x02\x21\x4C\x18",  // lz4
  };
  for (std::string_view magic : kMagics)
    if (startsWith(d, 0, magic)) return true;
  // Skippable frames of zstd and lz4: 5x 2A 4D 18.
  if (d.size() >= 4 && (static_cast<unsigned char>(d[0]) & 0xF0) == 0x50 &&
      startsWith(d, 1, "\x2A\x4D\x18"))
    return true;
  // LHA: "-lh5-" and its kin after two header bytes.
  if (d.size() >= 7 && d[2] == '-' && d[3] == 'l' && d[6] == '-') return true;
  // The end record of a ZIP, wherever it stands.
  if (d.find("PK\x05\x06") != std::string_view::npos) return true;
  // tar: a header block whose checksum field starts (after blanks) with an
  // octal digit, or a block of zeros (an empty archive).
  if (d.size() >= 512) {
    size_t i = 148;
    while (i < 155 && d[i] == ' ') ++i;
    if (d[i] >= '0' && d[i] <= '7') return true;
    if (d.find_first_not_of('\0') >= 512) return true;
  }
  // lzma: properties below 225 and a dictionary of 2^n or 3 * 2^(n-1) bytes.
  if (d.size() >= 13 && static_cast<unsigned char>(d[0]) < 225) {
    uint32_t dict = le32(d, 1);
    while (dict != 0 && !(dict & 1)) dict >>= 1;
    if (dict == 1 || dict == 3) return true;
  }
  return false;
}

struct ArchiveDeleter {
  void operator()(struct archive* a) const { archive_read_free(a); }
};

// The position of `path` in the wanted list when it names a file of the top
// folder; -1 otherwise.
int wantedIndex(const char* path, const std::vector<std::string>& wanted) {
  if (!path) return -1;
  std::string_view name(path);
  while (name.size() > 2 && name[0] == '.' && name[1] == '/') name.remove_prefix(2);
  if (name.find_first_of("/\\") != std::string_view::npos) return -1;
  for (size_t i = 0; i < wanted.size(); ++i)
    if (equalIgnoringCase(name, wanted[i])) return static_cast<int>(i);
  return -1;
}

// Skipping a member costs a seek in these formats when nothing is
// compressed around them; elsewhere (solid 7-Zip, RAR and CAB blocks, a
// compressed tar) it means decompressing, which is done piece by piece so
// that the time limit can stop it.
bool skipIsCheap(struct archive* a) {
  if (archive_filter_count(a) > 1) return false;
  switch (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) {
    case ARCHIVE_FORMAT_ZIP:
    case ARCHIVE_FORMAT_TAR:
    case ARCHIVE_FORMAT_ISO9660:
    case ARCHIVE_FORMAT_LHA:
      return true;
    default:
      return false;
  }
}

std::string errorText(struct archive* a, const Source& s) {
  if (s.timedOut) return "time limit reached";
  const char* text = archive_error_string(a);
  return text && *text ? text : "damaged archive";
}

class MemberSearch {
 public:
  MemberSearch(platform::HostReadFile& file, const std::vector<std::string>& wanted,
               const platform::Clock& clock, const ArchiveLimits& limits)
      : source_(file, clock, clock.monotonicMs() + limits.time.count()),
        wanted_(wanted),
        limits_(limits) {}

  ArchiveMember run();

 private:
  bool skipData(struct archive* a);
  bool readData(struct archive* a, std::string& out);

  Source source_;
  const std::vector<std::string>& wanted_;
  const ArchiveLimits& limits_;
};

bool MemberSearch::skipData(struct archive* a) {
  if (skipIsCheap(a)) return archive_read_data_skip(a) >= ARCHIVE_WARN;
  const void* block = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  for (;;) {
    if (source_.late()) return false;
    const int r = archive_read_data_block(a, &block, &size, &offset);
    if (r == ARCHIVE_EOF) return true;
    if (r < ARCHIVE_WARN) return false;
  }
}

bool MemberSearch::readData(struct archive* a, std::string& out) {
  // Filled by the reads below only; a description is mostly a few hundred
  // bytes of the 64 KiB.
  std::unique_ptr<char[]> buffer(new char[limits_.memberBytes]);
  size_t have = 0;
  while (have < limits_.memberBytes) {
    if (source_.late()) return false;
    const la_ssize_t n = archive_read_data(a, buffer.get() + have, limits_.memberBytes - have);
    if (n < 0) return false;
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  out.assign(buffer.get(), have);
  return true;
}

ArchiveMember MemberSearch::run() {
  ArchiveMember result;
  std::unique_ptr<struct archive, ArchiveDeleter> holder(archive_read_new());
  struct archive* a = holder.get();
  if (!a) throw std::bad_alloc();
  for (FormatSupport f : kFormats) f(a);
  for (FormatSupport f : builtInFilters()) f(a);
  archive_read_set_read_callback(a, readCallback);
  archive_read_set_seek_callback(a, seekCallback);
  archive_read_set_skip_callback(a, skipCallback);
  archive_read_set_callback_data(a, &source_);
  if (archive_read_open1(a) != ARCHIVE_OK) {
    // No format took the file (the library reports that as EILSEQ): an
    // ordinary upload that is no archive, or one of a format that is not
    // read. Anything else is damage, such as a compressed stream cut short.
    const bool noFormat = !source_.timedOut && !source_.readFailed && archive_errno(a) == EILSEQ;
    result.status = noFormat ? ArchiveMember::Status::kNotArchive : ArchiveMember::Status::kFailed;
    if (result.status == ArchiveMember::Status::kFailed) result.reason = errorText(a, source_);
    return result;
  }

  int best = -1;
  bool encrypted = false;
  uint32_t headers = 0;
  struct archive_entry* entry = nullptr;
  for (;;) {
    if (headers >= limits_.headers) {
      result.reason = "too many members";
      break;
    }
    if (source_.late()) {
      result.reason = "time limit reached";
      break;
    }
    const int r = archive_read_next_header(a, &entry);
    if (r == ARCHIVE_EOF) break;
    if (r < ARCHIVE_WARN) {
      result.reason = errorText(a, source_);
      break;
    }
    ++headers;
    const int index = archive_entry_filetype(entry) == AE_IFREG && !archive_entry_hardlink(entry)
                          ? wantedIndex(archive_entry_pathname(entry), wanted_)
                          : -1;
    const bool better = index >= 0 && (best < 0 || index < best);
    if (better && archive_entry_is_encrypted(entry)) encrypted = true;
    if (better && !archive_entry_is_encrypted(entry)) {
      std::string data;
      if (!readData(a, data)) {
        result.reason = errorText(a, source_);
        break;
      }
      best = index;
      result.data = std::move(data);
      if (best == 0) break;  // nothing can be preferred to the first name
      continue;
    }
    if (!skipData(a)) {
      result.reason = errorText(a, source_);
      break;
    }
  }

  if (best >= 0) {
    result.status = ArchiveMember::Status::kFound;
    result.reason.clear();
  } else if (!result.reason.empty()) {
    result.status = ArchiveMember::Status::kFailed;
  } else if (encrypted) {
    result.status = ArchiveMember::Status::kFailed;
    result.reason = "description member is encrypted";
  } else {
    result.status = ArchiveMember::Status::kNoMember;
  }
  return result;
}

// ---------------------------------------------------------------- clean-up

constexpr unsigned char kEsc = 0x1b;

bool inRange(unsigned char c, unsigned char low, unsigned char high) {
  return c >= low && c <= high;
}

// Length of the escape sequence at raw[i] (raw[i] is ESC): a control
// sequence ESC [ with parameter and intermediate bytes and a final byte, or
// ESC with intermediate bytes and a final byte. A sequence cut short by a
// byte that cannot continue it ends before that byte.
size_t escapeLength(std::string_view raw, size_t i) {
  size_t j = i + 1;
  auto at = [&](size_t k) { return static_cast<unsigned char>(raw[k]); };
  if (j < raw.size() && raw[j] == '[') {
    ++j;
    while (j < raw.size() && inRange(at(j), 0x30, 0x3f)) ++j;
    while (j < raw.size() && inRange(at(j), 0x20, 0x2f)) ++j;
    if (j < raw.size() && inRange(at(j), 0x40, 0x7e)) ++j;
    return j - i;
  }
  while (j < raw.size() && inRange(at(j), 0x20, 0x2f)) ++j;
  if (j < raw.size() && inRange(at(j), 0x30, 0x7e)) ++j;
  return j - i;
}

void trimLine(std::string& line) {
  const size_t end = line.find_last_not_of(' ');
  line.erase(end == std::string::npos ? 0 : end + 1);
  const size_t start = line.find_first_not_of(' ');
  line.erase(0, start == std::string::npos ? line.size() : start);
}

// A line longer than this is split, so that every line stands in one piece
// in a rewritten description file, however wide the name and columns in
// front of it are.
constexpr size_t kLongestLine = 1000;

// Splits at the last single blank within the limit (that blank becomes the
// join, so the joined text stays the same), or else right at the limit.
void splitLongLines(std::vector<std::string>& lines) {
  for (size_t n = 0; n < lines.size(); ++n) {
    std::string& line = lines[n];
    if (line.size() <= kLongestLine) continue;
    size_t cut = kLongestLine;
    size_t rest = kLongestLine;
    for (size_t i = kLongestLine; i > 0; --i) {
      if (line[i] == ' ' && line[i - 1] != ' ' && i + 1 < line.size() && line[i + 1] != ' ') {
        cut = i;
        rest = i + 1;
        break;
      }
    }
    std::string tail = line.substr(rest);
    line.resize(cut);
    trimLine(line);
    trimLine(tail);
    lines.insert(lines.begin() + static_cast<long>(n) + 1, std::move(tail));
  }
}

}  // namespace

ArchiveMember readArchiveMember(platform::HostReadFile& file,
                                const std::vector<std::string>& wanted,
                                const platform::Clock& clock, const ArchiveLimits& limits) {
  const uint64_t size = file.size();
  if (size <= kQuickLook) {
    // Small: read whole at once and handed to the library from memory.
    std::string data(static_cast<size_t>(size), '\0');
    size_t have = 0;
    while (have < data.size()) {
      size_t got = 0;
      if (file.readAt(have, data.data() + have, data.size() - have, got) != platform::kRcOk) {
        ArchiveMember failed;
        failed.status = ArchiveMember::Status::kFailed;
        failed.reason = "read error";
        return failed;
      }
      if (got == 0) break;
      have += got;
    }
    data.resize(have);
    if (!mayBeArchive(data)) {
      ArchiveMember none;
      none.status = ArchiveMember::Status::kNotArchive;
      return none;
    }
    auto memory = platform::memoryReadFile(std::move(data));
    return MemberSearch(*memory, wanted, clock, limits).run();
  }
  return MemberSearch(file, wanted, clock, limits).run();
}

std::vector<std::string> cleanDescriptionText(std::string_view raw) {
  std::vector<std::string> lines;
  std::string line;
  auto endLine = [&] {
    trimLine(line);
    if (lines.empty()) {
      // Slashes would start flag words at the head of a description.
      while (!line.empty() && line[0] == '/') {
        line.erase(0, 1);
        trimLine(line);
      }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    line.clear();
  };
  for (size_t i = 0; i < raw.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(raw[i]);
    if (c == kEsc) {
      i += escapeLength(raw, i) - 1;
    } else if (c == '\r') {
      endLine();
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      endLine();
    } else if (c >= 0x20) {
      line.push_back(static_cast<char>(c));
    }
  }
  endLine();
  splitLongLines(lines);

  // The joined text holds at most kArchiveDescriptionText bytes.
  size_t used = 0;
  for (size_t n = 0; n < lines.size(); ++n) {
    const size_t blank = n > 0 ? 1 : 0;
    if (used + blank + lines[n].size() <= kArchiveDescriptionText) {
      used += blank + lines[n].size();
      continue;
    }
    const size_t room =
        kArchiveDescriptionText > used + blank ? kArchiveDescriptionText - used - blank : 0;
    lines[n].resize(room);
    trimLine(lines[n]);
    lines.resize(lines[n].empty() ? n : n + 1);
    break;
  }
  return lines;
}

std::string joinDescriptionLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text.push_back(' ');
    text += line;
  }
  return text;
}

int32_t describeFromArchives(RunContext& ctx, const DirectoryRegion& region) {
  const std::vector<std::string>& wanted = ctx.settings.archiveDescMembers;
  if (wanted.empty()) return 0;
  Collection& c = ctx.collection;
  int32_t taken = 0;
  // The download directory is translated once; its files are then opened
  // by name (a file named with a path of its own never is an orphan).
  const AreaEntry* dirArea = nullptr;
  std::string hostDir;
  int dirRc = platform::kRcOk;
  for (FileEntry* e = region.before ? region.before->next : c.head; e; e = e->next) {
    // Only a scanned file that no description line named is an orphan here;
    // a file of a hidden section has its description.
    if (e->description || e->isText() || e->privilege <= kPrivSysop || e->isOffline()) continue;
    if (e->area != dirArea) {
      dirArea = e->area;
      dirRc = ctx.host.translate(dirArea->downloadPath, hostDir);
    }
    const std::string path = std::string(e->area->downloadPath) + e->name.c_str();
    std::unique_ptr<platform::HostReadFile> file;
    ArchiveMember member;
    const int rc =
        dirRc != platform::kRcOk ? dirRc : ctx.host.openReadIn(hostDir, e->name.c_str(), file);
    if (rc != platform::kRcOk) {
      member.status = ArchiveMember::Status::kFailed;
      member.reason = "cannot open, rc=" + std::to_string(rc);
    } else {
      member = readArchiveMember(*file, wanted, ctx.host.clock());
    }
    if (member.status == ArchiveMember::Status::kFailed) {
      if (ctx.settings.verbose())
        ctx.out.printf("\tNo description read from %s: %s\n",
                       names::shownInMessage(path.c_str()).c_str(), member.reason.c_str());
      continue;
    }
    if (member.status != ArchiveMember::Status::kFound) continue;
    const std::vector<std::string> lines = cleanDescriptionText(member.data);
    if (lines.empty()) continue;

    // The joined text, then the same text with '\n' where lines meet.
    const std::string joined = joinDescriptionLines(lines);
    std::string both = joined;
    both.push_back('\0');
    for (size_t n = 0; n < lines.size(); ++n) {
      if (n > 0) both.push_back('\n');
      both += lines[n];
    }
    e->description = storingText([&] { return c.newText(both); });
    // As a file line at the top of the area's description file.
    e->privilege = e->area->privilege;
    e->sequence = 0;
    e->flags = static_cast<uint8_t>(e->flags | kFlagArchiveDesc);
    ++taken;
  }
  return taken;
}

}  // namespace kv::collect
