// Descriptions from archives: the member search over real archives made
// with libarchive's writer, the text clean-up, and the collection step.
#include "collect/archive_desc.h"

#include <archive.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "collect/collect_fixture.h"
#include "platform/posix_fs.h"
#include "support/archive_builder.h"

namespace kv::collect {
namespace {

using test::ArchiveMemberSpec;
using test::makeArchive;
using Status = ArchiveMember::Status;

// Wanted member names in priority order: a FILE_ID.DIZ is taken over a DESC.SDI wherever the two
// stand in the archive.
const std::vector<std::string> kDefault = {"FILE_ID.DIZ", "DESC.SDI"};
// CR LF line ends are kept, since ArchiveMember data is compared as the raw member bytes.
const std::string kDiz = "Great tool v1.0\r\nfor everyone\r\n";

// Moves on a millisecond at every reading, so a time limit is reached
// after as many readings, however fast the machine.
class TickingClock : public platform::FixedClock {
 public:
  TickingClock() : FixedClock(0) {}
  // ticks_ is mutable so the const reading can advance it. With a 0 ms limit, the second reading
  // already lies past the first.
  int64_t monotonicMs() const override { return ticks_++; }

 private:
  mutable int64_t ticks_ = 0;
};

// Reads with a clock that stands still (no time limit is ever reached)
// unless another is given.
ArchiveMember read(const std::string& bytes, const std::vector<std::string>& wanted = kDefault,
                   const ArchiveLimits& limits = {}, const platform::Clock* clock = nullptr) {
  auto file = platform::memoryReadFile(bytes);
  const platform::FixedClock still(0);
  // The member search takes the clock by reference, so the stand-still default must outlive the
  // call, as this local does.
  return readArchiveMember(*file, wanted, clock ? *clock : still, limits);
}

std::string zip(const std::vector<ArchiveMemberSpec>& members) {
  return makeArchive(ARCHIVE_FORMAT_ZIP, {}, members);
}

// ---------------------------------------------------------------- formats

struct FormatCase {
  const char* name;
  int format;
  std::vector<int> filters;
};

// Each archive holds a deeper DOCS/FILE_ID.DIZ and a lower-case file_id.diz at the top. Only the
// top one, matched regardless of case, may be returned.
TEST(ArchiveMember, EveryReadFormatGivesTheDizOfItsTopFolder) {
  const std::vector<FormatCase> cases = {
      {"zip", ARCHIVE_FORMAT_ZIP, {}},
      {"7-zip", ARCHIVE_FORMAT_7ZIP, {}},
      {"tar", ARCHIVE_FORMAT_TAR_USTAR, {}},
      {"tar.gz", ARCHIVE_FORMAT_TAR_PAX_RESTRICTED, {ARCHIVE_FILTER_GZIP}},
      {"tar.bz2", ARCHIVE_FORMAT_TAR_USTAR, {ARCHIVE_FILTER_BZIP2}},
      {"tar.xz", ARCHIVE_FORMAT_TAR_GNUTAR, {ARCHIVE_FILTER_XZ}},
      {"iso", ARCHIVE_FORMAT_ISO9660, {}},
      // Small files pass a quick look at their signatures before the
      // library is asked; every compression must get through it.
      {"tar.lzma", ARCHIVE_FORMAT_TAR_USTAR, {ARCHIVE_FILTER_LZMA}},
      {"tar.lz", ARCHIVE_FORMAT_TAR_USTAR, {ARCHIVE_FILTER_LZIP}},
      {"tar.zst", ARCHIVE_FORMAT_TAR_USTAR, {ARCHIVE_FILTER_ZSTD}},
      {"tar.lz4", ARCHIVE_FORMAT_TAR_USTAR, {ARCHIVE_FILTER_LZ4}},
      {"tar.Z", ARCHIVE_FORMAT_TAR_USTAR, {ARCHIVE_FILTER_COMPRESS}},
      {"v7 tar", ARCHIVE_FORMAT_TAR, {}},
  };
  for (const FormatCase& c : cases) {
    const std::string bytes = makeArchive(c.format, c.filters,
                                          {{"README.TXT", "read me\n"},
                                           {"DOCS/FILE_ID.DIZ", "not this one\n"},
                                           {"file_id.diz", kDiz}});
    const ArchiveMember m = read(bytes);
    // The reason text is printed with the format name, so a failure shows why the library gave up.
    EXPECT_EQ(m.status, Status::kFound) << c.name << ": " << m.reason;
    EXPECT_EQ(m.data, kDiz) << c.name;
  }
}

TEST(ArchiveMember, FormatsThatAreNotReadAndPlainFilesAreNoArchives) {
  const std::string cpio = makeArchive(ARCHIVE_FORMAT_CPIO_POSIX, {}, {{"FILE_ID.DIZ", kDiz}});
  EXPECT_EQ(read(cpio).status, Status::kNotArchive);
  EXPECT_EQ(read("Just a text file that happens to be an upload.\r\n").status, Status::kNotArchive);
  EXPECT_EQ(read("").status, Status::kNotArchive);
  std::string noise;
  // Fixed bytes below 251 from a simple formula, so the input is the same on every run and shows
  // no archive signature.
  for (int i = 0; i < 3000; ++i) noise.push_back(static_cast<char>((i * 7919 + 13) % 251));
  EXPECT_EQ(read(noise).status, Status::kNotArchive);
  // A ZIP behind a program (self-extracting) is found by its end record.
  const std::string sfx = "#!/bin/sh\nexit 0\n" + zip({{"FILE_ID.DIZ", kDiz}});
  EXPECT_EQ(read(sfx).data, kDiz);
  // A compressed file that holds no archive inside.
  EXPECT_EQ(read(makeArchive(ARCHIVE_FORMAT_RAW, {ARCHIVE_FILTER_GZIP}, {{"x", kDiz}})).status,
            Status::kNotArchive);
}

// Tiny fixtures of formats that libarchive cannot write, made with Debian
// tools: LHA (level-2 header, -lh5-) with jlha-utils ("lha a diz.lzh
// FILE_ID.DIZ"), CAB (MSZIP) with gcab ("gcab -c -z diz.cab FILE_ID.DIZ").
TEST(ArchiveMember, LhaAndCabFixtures) {
  std::string lhaText = "LHA test archive\r\n";
  // Five CR LF lines, so the LHA fixture checks that more than one line comes through unchanged.
  for (int i = 0; i < 4; ++i) lhaText += "second line\r\n";
  const std::pair<const char*, std::string> fixtures[] = {
      {"diz.lzh", lhaText},
      {"diz.cab", "CAB test archive\r\nsecond line\r\n"},
  };
  for (const auto& [name, text] : fixtures) {
    std::string bytes;
    // readAll returns 0 on success; the fixture folder comes from KV_TEST_DATA_DIR at build time.
    ASSERT_EQ(platform::PosixFs().readAll(std::string(KV_TEST_DATA_DIR "/archives/") + name, bytes),
              0);
    const ArchiveMember m = read(bytes);
    ASSERT_EQ(m.status, Status::kFound) << name << ": " << m.reason;
    EXPECT_EQ(m.data, text) << name;
  }
}

// ---------------------------------------------------------------- which member

TEST(ArchiveMember, TheFirstListedNameWinsWhereverItStands) {
  const std::string both = zip({{"DESC.SDI", "sdi text"}, {"FILE_ID.DIZ", "diz text"}});
  // Reordering the wanted list flips the result, so the choice follows the list and not the order
  // of the members.
  EXPECT_EQ(read(both).data, "diz text");
  EXPECT_EQ(read(both, {"DESC.SDI", "FILE_ID.DIZ"}).data, "sdi text");

  const std::string sdiOnly = zip({{"README", "x"}, {"desc.sdi", "sdi text"}});
  EXPECT_EQ(read(sdiOnly).status, Status::kFound);
  EXPECT_EQ(read(sdiOnly).data, "sdi text");

  // A stream format cannot go back: the later, better member still wins.
  const std::string tgz = makeArchive(ARCHIVE_FORMAT_TAR_USTAR, {ARCHIVE_FILTER_GZIP},
                                      {{"DESC.SDI", "sdi text"}, {"FILE_ID.DIZ", "diz text"}});
  EXPECT_EQ(read(tgz).data, "diz text");
}

TEST(ArchiveMember, OnlyRegularFilesOfTheTopFolderCount) {
  struct Case {
    const char* what;
    std::vector<ArchiveMemberSpec> members;
    Status status;
  };
  // A backslash is not taken as a folder separator that opens the top folder, and a folder or link
  // with the wanted name is not a regular file. A leading "./" still counts as the top folder.
  const std::vector<Case> cases = {
      {"sub-folder", {{"SUB/FILE_ID.DIZ", kDiz}}, Status::kNoMember},
      {"deeper", {{"A/B/FILE_ID.DIZ", kDiz}}, Status::kNoMember},
      {"backslash path", {{"SUB\\FILE_ID.DIZ", kDiz}}, Status::kNoMember},
      {"no member", {{"README.TXT", kDiz}, {"PROG.EXE", "MZ"}}, Status::kNoMember},
      {"folder of that name", {{"FILE_ID.DIZ", "", true}}, Status::kNoMember},
      {"link of that name", {{"FILE_ID.DIZ", "/etc/passwd", false, true}}, Status::kNoMember},
      {"dot slash", {{"./FILE_ID.DIZ", kDiz}}, Status::kFound},
  };
  for (const Case& c : cases) {
    const std::string bytes = makeArchive(ARCHIVE_FORMAT_TAR_PAX_RESTRICTED, {}, c.members);
    EXPECT_EQ(read(bytes).status, c.status) << c.what;
  }
}

TEST(ArchiveMember, EncryptedMembersArePassedOver) {
  const std::string locked =
      makeArchive(ARCHIVE_FORMAT_ZIP, {}, {{"FILE_ID.DIZ", kDiz}}, "zip:encryption=zipcrypt", "pw");
  const ArchiveMember m = read(locked);
  EXPECT_EQ(m.status, Status::kFailed);
  EXPECT_EQ(m.reason, "description member is encrypted");
}

// ---------------------------------------------------------------- damage and bombs

TEST(ArchiveMember, DamagedAndTruncatedArchivesFail) {
  const std::string text(20000, 'x');
  // 20000 bytes of x make the deflate data long enough that the bytes inverted below fall inside
  // it.
  const std::string good = makeArchive(ARCHIVE_FORMAT_ZIP, {}, {{"FILE_ID.DIZ", text + kDiz}},
                                       "zip:compression=deflate");
  ASSERT_EQ(read(good).status, Status::kFound);

  std::string corrupt = good;
  // Inverts bytes 60 to 89, at most up to the end of the data.
  for (size_t i = 60; i < 90 && i < corrupt.size(); ++i)
    corrupt[i] = static_cast<char>(~corrupt[i]);
  EXPECT_EQ(read(corrupt).status, Status::kFailed) << "corrupt zip";

  const std::string tgz = makeArchive(ARCHIVE_FORMAT_TAR_USTAR, {ARCHIVE_FILTER_GZIP},
                                      {{"README", std::string(50000, 'r')}, {"FILE_ID.DIZ", kDiz}});
  ASSERT_EQ(read(tgz).status, Status::kFound);
  // Cuts at half the file and 40 bytes short of its end; both must fail with a non-empty reason,
  // not pass as no member.
  for (size_t cut : {tgz.size() / 2, tgz.size() - 40}) {
    const ArchiveMember m = read(tgz.substr(0, cut));
    EXPECT_EQ(m.status, Status::kFailed) << "tar.gz cut at " << cut << ": " << m.reason;
    EXPECT_FALSE(m.reason.empty());
  }
  const std::string z7 = makeArchive(ARCHIVE_FORMAT_7ZIP, {}, {{"FILE_ID.DIZ", kDiz}});
  EXPECT_EQ(read(z7.substr(0, z7.size() - 20)).status, Status::kFailed) << "7-zip cut short";
}

TEST(ArchiveMember, ABombStopsAtTheMemberLimitQuickly) {
  // 256 MiB of one byte: a few hundred KiB compressed.
  const std::string bomb =
      makeArchive(ARCHIVE_FORMAT_ZIP, {}, {{"FILE_ID.DIZ", std::string(256u << 20, 'A')}},
                  "zip:compression=deflate");
  // The archive must stay under 2 MiB, so the test measures the limit on the output and not a
  // large input.
  ASSERT_LT(bomb.size(), 2u << 20);
  const auto start = std::chrono::steady_clock::now();
  const ArchiveMember m = read(bomb);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(m.status, Status::kFound);
  // The member is cut at 64 KiB and still reported as found, and the walk must stop reading there,
  // well within a second.
  EXPECT_EQ(m.data.size(), 64u * 1024);
  EXPECT_LT(took, std::chrono::seconds(1));
}

TEST(ArchiveMember, TheWalkGivesUpAtItsLimits) {
  std::vector<ArchiveMemberSpec> many;
  for (int i = 0; i < 30; ++i) many.push_back({"FILE" + std::to_string(i), "x"});
  many.push_back({"FILE_ID.DIZ", kDiz});
  const std::string bytes = zip(many);
  ArchiveLimits fewHeaders;
  fewHeaders.headers = 10;
  // Thirty fillers come before FILE_ID.DIZ, so the walk hits 10 headers first and fails with no
  // fallback to keep.
  ArchiveMember m = read(bytes, kDefault, fewHeaders);
  EXPECT_EQ(m.status, Status::kFailed);
  EXPECT_EQ(m.reason, "too many members");

  // A second choice found before the limit is kept.
  many.insert(many.begin(), {"DESC.SDI", "sdi"});
  // DESC.SDI is now first and is taken before the header limit; the failure is then replaced by
  // the second choice.
  m = read(zip(many), kDefault, fewHeaders);
  EXPECT_EQ(m.status, Status::kFound);
  EXPECT_EQ(m.data, "sdi");

  // A large member to decompress before the wanted one, and no time for it.
  const std::string slow = makeArchive(ARCHIVE_FORMAT_TAR_USTAR, {ARCHIVE_FILTER_GZIP},
                                       {{"BIG", std::string(64u << 20, 0)}, {"FILE_ID.DIZ", kDiz}});
  ArchiveLimits noTime;
  noTime.time = std::chrono::milliseconds(0);
  TickingClock ticking;
  m = read(slow, kDefault, noTime, &ticking);
  EXPECT_EQ(m.status, Status::kFailed);
  EXPECT_EQ(m.reason, "time limit reached");
  // The limit is on the clock given: while it stands still, none is reached.
  EXPECT_EQ(read(slow, kDefault, noTime).status, Status::kFound);
}

// ---------------------------------------------------------------- clean-up

TEST(DescriptionText, IsCleanedIntoLines) {
  struct Case {
    const char* what;
    std::string raw;
    std::vector<std::string> lines;
  };
  // Escape sequences go whole, even when cut short. Control bytes vanish, among them NUL, tab and
  // 0x1A, so "A\x01\x07g\x00o\tod" is "Agood". Bytes above 127 stay. Lines are trimmed and empty
  // ones dropped. A leading slash goes, and a line of nothing but slashes disappears.
  const std::vector<Case> cases = {
      {"CR LF", "First line\r\nSecond line\r\n", {"First line", "Second line"}},
      {"LF", "First line\nSecond line\n", {"First line", "Second line"}},
      {"lone CR", "First\rSecond", {"First", "Second"}},
      {"ANSI colours", "\x1b[1;33mBright\x1b[0m tool\x1b[K\r\n", {"Bright tool"}},
      {"ANSI cursor and charset",
       "\x1b[2J\x1b[10;20HAt\x1b(B home\x1b"
       "7",
       {"At home"}},
      {"escape cut short", "Tail\x1b[12", {"Tail"}},
      {"control bytes", std::string("A\x01\x07g\x00o\tod\x1a\x1a", 11), {"Agood"}},
      {"code-page bytes kept", "\xc9\xcd\xbb Box \xb0\xb1\xb2", {"\xc9\xcd\xbb Box \xb0\xb1\xb2"}},
      {"blanks at both ends", "   Indented   \r\n      more   \r\n", {"Indented", "more"}},
      {"empty lines", "\r\n  \r\n\r\nTop\r\n\r\n   \r\nBottom\r\n\r\n\r\n", {"Top", "Bottom"}},
      {"flag-like start", "/bt Free for all\r\nnext", {"bt Free for all", "next"}},
      {"slash line", "//////\r\n/ Name /\r\n", {"Name /"}},
      {"nothing left", "\x1b[0m\r\n\x01\r\n   \r\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(cleanDescriptionText(c.raw), c.lines) << c.what;
}

TEST(DescriptionText, HoldsAtMost2030BytesJoined) {
  std::string raw;
  // One hundred lines of 44 letters, each line a different letter in turn, so the line that is cut
  // shows which one it is.
  for (int i = 0; i < 100; ++i) raw += std::string(44, 'a' + i % 26) + "\r\n";
  const std::vector<std::string> lines = cleanDescriptionText(raw);
  const std::string joined = joinDescriptionLines(lines);
  // 45 full lines joined with single blanks are 1980 + 44 = 2024 bytes; a blank and 5 letters of
  // the 46th line (letter t) reach 2030.
  EXPECT_EQ(joined.size(), 2030u);  // 45 lines of 44 with 44 blanks, a blank and 5 bytes
  EXPECT_EQ(lines.size(), 46u);
  EXPECT_EQ(lines.back(), std::string(5, 'a' + 45 % 26));

  // A line cut at the limit loses its blanks at the end.
  std::vector<std::string> cut = cleanDescriptionText(std::string(2026, 'x') + "\r\na cd");
  EXPECT_EQ(cut, (std::vector<std::string>{std::string(1000, 'x'), std::string(1000, 'x'),
                                           std::string(26, 'x'), "a"}));
  EXPECT_EQ(joinDescriptionLines(cut).size(), 2030u);
}

TEST(DescriptionText, LongLinesAreSplitAtASingleBlank) {
  // The single blank after the 990 w is the last split point within 1000 characters; the two
  // blanks after "more" come after it and are not used.
  const std::string words = std::string(990, 'w') + " more  words " + std::string(500, 'z');
  const std::vector<std::string> lines = cleanDescriptionText(words);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(990, 'w'));  // the double blank is no place to split
  // Joining with one blank restores the input exactly, so the split dropped only the one blank it
  // split at.
  EXPECT_EQ(joinDescriptionLines(lines), words);
  // One word longer than a line is cut where the line ends.
  EXPECT_EQ(cleanDescriptionText(std::string(1500, 'q')),
            (std::vector<std::string>{std::string(1000, 'q'), std::string(500, 'q')}));
}

// ---------------------------------------------------------------- collection

struct ArchiveCollect : ::testing::Test, test::CollectFixture {
  // A verbose area with archive descriptions on, so the messages and the summary counts below are
  // printed.
  ArchiveCollect() {
    fs.addDir("/c/FILES/UTIL");
    addArea("UTIL", "C:\\FILES\\UTIL\\", kPrivNormal);
    ctx.settings.archiveDescMembers = kDefault;
    ctx.settings.progressLevel = ProgressLevel::kVerbose;
  }
};

TEST_F(ArchiveCollect, AnOrphanTakesItsDizAndTheAreasPrivilege) {
  fs.addFile("/c/FILES/UTIL/FILES.BBS", "\x10S\r\nKNOWN.ZIP  Known tool\r\n");
  fs.addFile("/c/FILES/UTIL/KNOWN.ZIP", zip({{"FILE_ID.DIZ", "not used"}}));
  fs.addFile("/c/FILES/UTIL/NEW.ZIP",
             zip({{"FILE_ID.DIZ", "\x1b[1mNew\x1b[0m tool\r\n  v2  \r\n"}}));
  fs.addFile("/c/FILES/UTIL/PLAIN.TXT", "no archive");
  fs.addFile("/c/FILES/UTIL/BROKEN.ZIP", zip({{"FILE_ID.DIZ", "x"}}).substr(0, 30));
  // PLAIN.TXT is no archive and is dropped without a message. BROKEN.ZIP (30 bytes) fails with
  // one. FILES.BBS is counted among the three dropped orphans.
  EXPECT_EQ(collect(), 2u);  // KNOWN and NEW; PLAIN, BROKEN and FILES.BBS are dropped
  const FileEntry* e = find("UTIL", "NEW.ZIP");
  ASSERT_NE(e, nullptr);
  // The diz lines are cleaned and joined with a blank for the description, while
  // archiveDescriptionLines keeps them on separate lines.
  EXPECT_STREQ(e->description, "New tool v2");
  EXPECT_STREQ(archiveDescriptionLines(*e), "New tool\nv2");
  EXPECT_EQ(e->privilege, kPrivNormal);
  EXPECT_FALSE(e->isOrphan());
  EXPECT_STREQ(find("UTIL", "KNOWN.ZIP")->description, "Known tool");
  // A file listed in FILES.BBS keeps its listed description; its archive is not read, so it has no
  // archive lines.
  EXPECT_EQ(archiveDescriptionLines(*find("UTIL", "KNOWN.ZIP")), nullptr);
  EXPECT_NE(out.text.find("\tNo description read from C:\\FILES\\UTIL\\BROKEN.ZIP: "),
            std::string::npos)
      << out.text;
  EXPECT_EQ(out.text.find("PLAIN.TXT"), std::string::npos);
  EXPECT_NE(out.text.find("     1\tdescriptions taken from archives\n"), std::string::npos);
  EXPECT_NE(out.text.find("     3\torphans detected and dropped in total\n"), std::string::npos)
      << out.text;
  EXPECT_EQ(err.text, "");
}

TEST_F(ArchiveCollect, UnreadableArchivesAreReportedInVerboseModeOnly) {
  fs.addFile("/c/FILES/UTIL/BROKEN.ZIP", zip({{"FILE_ID.DIZ", "x"}}).substr(0, 30));
  ctx.settings.progressLevel = ProgressLevel::kNormal;
  // Orphans are kept in a list here, so BROKEN.ZIP stays as an orphan; at normal progress its
  // failure prints nothing.
  withOrphanList();
  EXPECT_EQ(collect(), 1u);
  EXPECT_EQ(out.text.find("No description"), std::string::npos);
  EXPECT_TRUE(find("UTIL", "BROKEN.ZIP")->isOrphan());
}

TEST_F(ArchiveCollect, WithoutTheKeywordNothingIsRead) {
  ctx.settings.archiveDescMembers.clear();
  fs.addFile("/c/FILES/UTIL/NEW.ZIP", zip({{"FILE_ID.DIZ", "New tool"}}));
  // A read of NEW.ZIP would fail with code 5. Without archive member names, the file stays a plain
  // orphan with no description and no archive summary line.
  fs.failOn(test::FakeFs::Op::Read, "/c/FILES/UTIL/NEW.ZIP", 5);
  withOrphanList();
  EXPECT_EQ(collect(), 1u);
  EXPECT_TRUE(find("UTIL", "NEW.ZIP")->isOrphan());
  EXPECT_EQ(find("UTIL", "NEW.ZIP")->description, nullptr);
  EXPECT_EQ(out.text.find("archives"), std::string::npos);
}

}  // namespace
}  // namespace kv::collect
