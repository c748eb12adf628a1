// Whole IPF and IP2 documents for small collections, checked byte for byte
// against reviewed files and for the structure the IPF compiler needs.
#include <gtest/gtest.h>

#include <string>

#include "ipf_fixture.h"
#include "support/expect_bytes.h"
#include "support/ipf_structure.h"

namespace kv::test {
namespace {

// ASSERT_FALSE returns only from this helper, and each structural problem is reported as its own
// failure.
void expectSoundIpf(const std::string& doc) {
  ASSERT_FALSE(doc.empty());
  for (const std::string& problem : checkIpfStructure(doc)) ADD_FAILURE() << problem;
}

size_t count(const std::string& doc, const std::string& what) {
  size_t n = 0;
  // The search resumes one byte after each match, so overlapping matches are counted: "aa" in
  // "aaa" counts 2.
  for (size_t pos = doc.find(what); pos != std::string::npos; pos = doc.find(what, pos + 1)) ++n;
  return n;
}

// Two areas with short names (block letters beside the information): a new
// file with a colon, grave accents and an ampersand in its description, an
// offline entry, a present file of zero bytes, a file from last month and a
// Sysop file the Normal list leaves out (position 2 of the array).
void smallCollection(IpfCollection& c) {
  // The colon and ampersand in the area description must come out escaped in the document.
  AreaEntry& utl = c.area("UTL", "Utilities: tools & more");
  AreaEntry& gam = c.area("GAM", "Games");
  c.file(utl, "ZIP.EXE", 120000, packDate(2024, 6, 14), "Packer: the `best` one");
  // Date 0 also leaves the fixture's time at 0; this entry has no file present.
  c.file(utl, "ARJ.EXE", 0, 0, "Offline packer");
  // The Normal spec leaves this Sysop file out, which tests that footnote ids skip its position.
  c.file(utl, "SECRET.ZIP", 5000, packDate(2024, 6, 1), "Sysop only", kPrivSysop);
  c.file(gam, "EMPTY.DAT", 0, packDate(2023, 1, 10), "Zero bytes, still here");
  // A description of blanks only.
  c.file(gam, "DOOM.ZIP", 2400000, packDate(2024, 5, 20), "   ");
}

TEST(IpfList, SmallDocument) {
  IpfCollection c;
  smallCollection(c);
  const std::string doc = c.write(kIpf);
  EXPECT_TRUE(matchesDataFile(doc, "ipf/small.ipf"));
  expectSoundIpf(doc);
  // Normal progress prints only the name of the list being written.
  EXPECT_EQ(c.out.text, "Writing KORVENTA.I~N\n");
  EXPECT_EQ(c.err.text, "");
}

TEST(Ip2List, SmallDocument) {
  IpfCollection c;
  smallCollection(c);
  // The spec is rebuilt from IP2 defaults, and its privilege is set to Normal to match the IPF
  // case.
  c.spec = defaultListSpec(kIp2);
  c.spec.privilege = kPrivNormal;
  const std::string doc = c.write(kIp2);
  EXPECT_TRUE(matchesDataFile(doc, "ipf/small.ip2"));
  expectSoundIpf(doc);
}

TEST(IpfList, FootnoteIdsFollowArrayPositions) {
  IpfCollection c;
  smallCollection(c);
  const std::string doc = c.write(kIpf);
  // Sorted by area then name: DOOM 0, EMPTY 1, ARJ 2, SECRET 3 (left out), ZIP 4.
  EXPECT_NE(doc.find(":link refid=F$0 reftype=fn.DOOM.ZIP:elink."), std::string::npos);
  EXPECT_NE(doc.find(":link refid=F$2 reftype=fn.ARJ.EXE:elink."), std::string::npos);
  EXPECT_NE(doc.find(":link refid=F$4 reftype=fn.ZIP.EXE:elink."), std::string::npos);
  // Ids follow array positions, so a left-out entry leaves a gap instead of shifting later ids.
  EXPECT_EQ(doc.find("F$3"), std::string::npos);
  EXPECT_EQ(doc.find("SECRET"), std::string::npos);
}

// One area with a nine-character name (banner layout, identifiers cut to
// eight characters), five files in parts of two, privilege texts left out.
void longNameInThreeParts(IpfCollection& c) {
  // Five files at two per part make three parts: 2, 2 and 1.
  c.spec.limit = 2;
  c.spec.noPrivilegeInfo = PrivilegeInfo::kLeftOut;
  // A nine-character name: identifiers built from it are cut to eight characters (AREA1234).
  AreaEntry& a = c.area("AREA12345", "Long name & three parts");
  const char* names[] = {"A.ZIP", "B.ZIP", "C.ZIP", "D.ZIP", "E.ZIP"};
  for (const char* n : names) c.file(a, n, 2048, packDate(2022, 3, 4), "A file");
}

TEST(IpfList, LongAreaNameInThreeParts) {
  IpfCollection c;
  longNameInThreeParts(c);
  const std::string doc = c.write(kIpf);
  EXPECT_TRUE(matchesDataFile(doc, "ipf/long_parts.ipf"));
  expectSoundIpf(doc);
}

TEST(Ip2List, LongAreaNameInThreeParts) {
  IpfCollection c;
  longNameInThreeParts(c);
  const std::string doc = c.write(kIp2);
  expectSoundIpf(doc);
  // There is one table per part, so three tables in all.
  EXPECT_EQ(count(doc, ":table cols='12 15 38' frame=box rules=both."), 3u);
  EXPECT_EQ(count(doc, ":etable."), 3u);
  EXPECT_NE(doc.find(":h3 id=AREA1234P3.AREA12345 - (part 3 of 3)"), std::string::npos);
  // IP2 lays files out in tables and never in a definition list.
  EXPECT_EQ(doc.find(":dl"), std::string::npos);
}

TEST(IpfList, AnnouncesThePartsItWrites) {
  struct Case {
    int16_t limit;
    int files;
    const char* announced;  // nullptr: no part announcement at all
  };
  // Parts are announced only when files exceed a positive limit: 4 at limit 2 gives 2 parts, 5
  // gives 3 (5/2 rounded up), and limit 0 or -1 gives no parts.
  const Case cases[] = {{2, 2, nullptr},         {2, 4, "(part 1 of 2)"}, {2, 5, "(part 1 of 3)"},
                        {3, 4, "(part 1 of 2)"}, {0, 5, nullptr},         {-1, 3, nullptr}};
  for (const Case& k : cases) {
    IpfCollection c;
    c.spec.limit = k.limit;
    AreaEntry& a = c.area("ONE", "One area");
    for (int i = 0; i < k.files; ++i) {
      const std::string name = "F" + std::to_string(i) + ".ZIP";
      c.file(a, name.c_str(), 10, packDate(2020, 1, 1), "x");
    }
    const std::string doc = c.write(kIpf);
    SCOPED_TRACE("limit " + std::to_string(k.limit) + ", files " + std::to_string(k.files));
    expectSoundIpf(doc);
    if (k.announced) {
      EXPECT_NE(doc.find(std::string(":p.") + k.announced), std::string::npos);
    } else {
      EXPECT_EQ(doc.find("(part "), std::string::npos);
      // Without parts every file appears as exactly one term.
      EXPECT_EQ(count(doc, ":dt."), static_cast<size_t>(k.files));
    }
  }
}

// In K order comment lines are written as they stand, yellow and left
// aligned; those of an area without files for the list are left out.
void keptOrder(IpfCollection& c) {
  c.spec.sortOrder = SortOrder::kKept;
  AreaEntry& a = c.area("DOC", "Documents");
  AreaEntry& none = c.area("NIX", "No files");
  // The control bytes are stripped in the IPF output but kept in IP2 when avatarStrip is kKeep.
  c.text(a, "== Docs \x16\x01\x0Fheader ==", 1);
  c.file(a, "READ.ME", 300, packDate(2021, 2, 3), "Read me").sequence = 2;
  c.text(a, "-- more --", 3);
  // A placeholder in an area that has no files.
  c.text(none, " ", -1);
}

TEST(IpfList, TextEntriesInKeptOrder) {
  IpfCollection c;
  keptOrder(c);
  const std::string doc = c.write(kIpf);
  expectSoundIpf(doc);
  // The first comment line comes right after the column headings and before the first term.
  EXPECT_NE(doc.find(":hp6.:dthd.Filename:ddhd.Description:ehp6.\r\n"
                     ":lines align=left.:color fc=yellow.== Docs header ==:color fc=default."
                     ":elines.\r\n:dt."),
            std::string::npos);
  EXPECT_NE(doc.find(":dd.Read me\r\n:lines align=left.:color fc=yellow.-- more --"),
            std::string::npos);
  EXPECT_EQ(count(doc, ":lines align=left."), 2u);  // the empty area's placeholder is left out
  // An area with nothing to list gets no page id.
  EXPECT_EQ(doc.find("A$NIX"), std::string::npos);
}

TEST(Ip2List, TextEntryAheadOfTheFirstRowStandsBeforeTheTable) {
  IpfCollection c;
  keptOrder(c);
  c.ctx.settings.avatarStrip = AvatarStrip::kKeep;
  const std::string doc = c.write(kIp2);
  expectSoundIpf(doc);
  EXPECT_NE(
      doc.find(":ecgraphic.\r\n:lines align=left.:color fc=yellow.== Docs \x16\x01\x0Fheader =="
               ":color fc=default.:elines.\r\n:table cols='12 15 38' frame=box rules=both.\r\n"
               ":row.:c.READ.ME:c.   1K  2-03-21 :c.Read me\r\n"
               ":lines align=left.:color fc=yellow.-- more --:color fc=default.:elines.\r\n"
               ":etable.\r\n"),
      std::string::npos);
}

TEST(IpfList, AreaOutsideTheDateWindowGetsNoPageAndNoLink) {
  IpfCollection c;
  c.spec.limit = 10;
  // The limit of 10 is counted in days, so the 2020 file falls outside it and the 2024 one inside.
  c.spec.limitUnit = LimitUnit::kDays;
  AreaEntry& fresh = c.area("NEW", "Fresh files");
  AreaEntry& old = c.area("OLD", "Old files");
  c.file(fresh, "NEW.ZIP", 100, packDate(2024, 6, 12), "New");
  c.file(old, "OLD.ZIP", 100, packDate(2020, 6, 12), "Old");
  const std::string doc = c.write(kIpf);
  expectSoundIpf(doc);
  // The old area still has an overview row, but its name is not a link.
  EXPECT_NE(doc.find("\r\nOLD      Old files"), std::string::npos);  // row without link
  EXPECT_NE(doc.find(":link reftype=hd refid=A$NEW.NEW     :elink."), std::string::npos);
  EXPECT_EQ(doc.find("A$OLD"), std::string::npos);
}

TEST(IpfList, NothingToListStillMakesASoundDocument) {
  for (ListKind kind : {kIpf, kIp2}) {
    IpfCollection c;
    // Everything is Sysop-level, so a Normal list has nothing to show.
    AreaEntry& a = c.area("SYS", "Sysop area", kPrivSysop);
    c.file(a, "X.ZIP", 1, packDate(2024, 1, 1), "x", kPrivSysop);
    const std::string doc = c.write(kind);
    expectSoundIpf(doc);
    // No empty definition list or table is opened, yet the main heading is still written.
    EXPECT_EQ(doc.find(":edl."), std::string::npos);
    EXPECT_EQ(doc.find(":etable."), std::string::npos);
    EXPECT_NE(doc.find(":h1.File List per Area"), std::string::npos);
  }
}

TEST(IpfList, VerboseProgress) {
  IpfCollection c;
  smallCollection(c);
  c.ctx.settings.progressLevel = ProgressLevel::kVerbose;
  c.write(kIpf);
  // Sorting counts all five entries, including SECRET, while only four file entries are written;
  // the carriage return lets the counter overwrite its line.
  EXPECT_EQ(c.out.text,
            "Sorting 5 entries from 2 areas for KORVENTA.I~N\n"
            "Writing KORVENTA.I~N\n"
            "Writing Overview\n"
            " \tFile entries written\r"
            "     4\n");
}

TEST(IpfList, OpenFailureIsReportedPerKind) {
  struct Case {
    ListKind kind;
    ProgressLevel level;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {kIpf, ProgressLevel::kNormal, "", "\tCould not open outputfile: KORVENTA.I~N, rc=0\n"},
      {kIp2, ProgressLevel::kNormal, "\tCould not open outputfile: KORVENTA.I~N, rc=0\n", ""},
      {kIpf, ProgressLevel::kQuiet, "", ""},
      {kIp2, ProgressLevel::kQuiet, "", ""},
  };
  for (const Case& k : cases) {
    IpfCollection c;
    smallCollection(c);
    c.ctx.settings.progressLevel = k.level;
    c.fs.failOpenWrite("/KORVENTA.I~N", 5);
    c.write(k.kind);
    SCOPED_TRACE(std::string(k.kind == kIpf ? "IPF" : "IP2") +
                 (k.level == ProgressLevel::kQuiet ? " quiet" : " normal"));
    EXPECT_EQ(c.out.text, k.out);
    EXPECT_EQ(c.err.text, k.err);
    // A failed open leaves no output file behind.
    EXPECT_FALSE(c.fs.has("/KORVENTA.I~N"));
  }
}

}  // namespace
}  // namespace kv::test
