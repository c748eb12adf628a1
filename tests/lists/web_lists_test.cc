// The web lists (HTML and JSON) against small collections, their text
// escaping, and the UTF-8 form of the text lists (TextListCharset).
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "lists/format.h"
#include "lists/web_text.h"
#include "lists/writers.h"
#include "platform/code_page.h"
#include "platform/console.h"
#include "platform/local_time.h"
#include "support/list_fixture.h"

namespace kv::lists {
namespace {

using test::FileSpec;
using test::ListFixture;

// Today is Saturday 15 June 2024, 12:00 UTC.
constexpr PackedDate kToday = packDate(2024, 6, 15);

// Counts occurrences, overlapping ones included, since each search restarts one byte after the
// last hit: "aa" is found twice in "aaa".
size_t countOf(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// ---------------------------------------------------------------- text

TEST(WebText, HtmlTextCannotOpenMarkupAndKeepsEveryCharacter) {
  struct Case {
    const char* in;
    const char* html;
  };
  // Each case pairs code-page input with the expected HTML. Markup characters and both quote kinds
  // become entities, and an existing entity is escaped again. Code-page bytes become UTF-8 and
  // control bytes become visible symbols.
  const Case cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"a \"b\" 'c' & d", "a &quot;b&quot; &#39;c&#39; &amp; d"},
      {"&amp;", "&amp;amp;"},
      // Code page 437: u-umlaut, a-umlaut, box corner, block.
      {"M\x81ll \x84 \xc9\xdb", "M\xc3\xbcll \xc3\xa4 \xe2\x95\x94\xe2\x96\x88"},
      // Control bytes become visible control pictures; none is lost.
      {"\x01\x1b[31m\x7f", "\xe2\x90\x81\xe2\x90\x9b[31m\xe2\x90\xa1"},
      {"tab\there\r\nline", "tab\xe2\x90\x89here\xe2\x90\x8d\xe2\x90\x8aline"},
  };
  for (const Case& c : cases) {
    std::string out;
    web::appendHtml(out, c.in, 437);
    EXPECT_EQ(out, c.html) << c.in;
  }
  std::string pre;
  // With the fourth argument set, the expected text turns CR LF into a plain LF and keeps LF as a
  // line end instead of a visible symbol, while markup is still escaped.
  web::appendHtml(pre, "one\r\n<two>\n", 437, true);
  EXPECT_EQ(pre, "one\n&lt;two&gt;\n");
  std::string cp850;
  // With code page 850 the same bytes are mapped by that page's table instead of 437's.
  web::appendHtml(cp850, "\x9b\xb5", 850);  // o-slash, A-acute
  EXPECT_EQ(cp850, "\xc3\xb8\xc3\x81");
}

TEST(WebText, DescriptionLineAsTheAllListShowsIt) {
  // Leading blanks are skipped and the text stops at the first line end; a width of 0 leaves it
  // uncut, 4 cuts it to four characters, and a null description gives an empty string.
  EXPECT_EQ(web::descriptionLine("   first line\r\nsecond", 0), "first line");
  EXPECT_EQ(web::descriptionLine("0123456789", 4), "0123");
  EXPECT_EQ(web::descriptionLine(nullptr, 0), "");
}

TEST(WebText, IsoTimesCarryTheZoneOffset) {
  // TZ is saved so the end of the test can restore or unset it for later tests; tzset follows each
  // change so the C library reads the new zone.
  const char* old = std::getenv("TZ");
  const std::string saved = old ? old : "";
  setenv("TZ", "XST-02:30", 1);  // 2 h 30 min east of UTC, no daylight saving
  tzset();
  // 1718452800 is 2024-06-15 12:00 UTC, so the local time 2 h 30 min east is 14:30.
  EXPECT_EQ(platform::isoLocalTime(1718452800), "2024-06-15T14:30:00+02:30");
  platform::IsoTimeFormatter iso;
  std::string out;
  EXPECT_TRUE(iso.format(packDate(1994, 7, 3), packTime(21, 5, 9), out));
  // The expected text shows the 9 packed seconds as :08.
  EXPECT_EQ(out, "1994-07-03T21:05:08+02:30");
  // A zero date is rejected with false.
  EXPECT_FALSE(iso.format(0, 0, out));

  // A zone with summer time (POSIX rule, no zone files needed): on the day
  // of the change each hour has its own offset.
  setenv("TZ", "XST-1XDT,M3.5.0,M10.5.0/3", 1);
  tzset();
  platform::IsoTimeFormatter summer;
  struct Case {
    PackedDate date;
    PackedTime time;
    const char* text;
  };
  const Case cases[] = {
      {packDate(2024, 3, 30), packTime(12, 0, 0), "2024-03-30T12:00:00+01:00"},
      {packDate(2024, 3, 31), packTime(1, 30, 0), "2024-03-31T01:30:00+01:00"},
      {packDate(2024, 3, 31), packTime(4, 0, 0), "2024-03-31T04:00:00+02:00"},
      {packDate(2024, 3, 31), packTime(4, 0, 0), "2024-03-31T04:00:00+02:00"},
      {packDate(2024, 7, 1), packTime(23, 59, 58), "2024-07-01T23:59:58+02:00"},
      {packDate(2024, 12, 1), packTime(0, 0, 0), "2024-12-01T00:00:00+01:00"},
  };
  for (const Case& c : cases) {
    std::string text;
    EXPECT_TRUE(summer.format(c.date, c.time, text));
    EXPECT_EQ(text, c.text);
  }
  if (old)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

// ---------------------------------------------------------------- fixture

void addBbs(ListFixture& f) {
  // UTIL is in groups 1 and A, which the JSON test's group mask matches, and SYSOP needs Sysop
  // privilege.
  f.addArea("UTIL", "Utilities & <tools>", kPrivNormal, groupBit('1') | groupBit('A'));
  f.addArea("GAMES", "Games", kPrivNormal);
  f.addArea("SYSOP", "Sysop only", kPrivSysop);
  f.addFile("UTIL", {.name = "ZIP.EXE",
                     .size = 150000,
                     .date = packDate(2024, 6, 12),
                     .time = packTime(9, 30, 0),
                     .description = "The zipper"});
  // No size or date: the lists show this entry as offline, and the JSON list gives it a null size
  // and written time.
  f.addFile("UTIL", {.name = "GONE.ZIP", .description = "Listed but not present"});
  // No description and Hidden privilege: only the Hidden lists show it, as an orphan row.
  f.addFile("UTIL", {.name = "ORPHAN.ZIP",
                     .size = 10,
                     .date = packDate(2024, 1, 2),
                     .description = std::nullopt,
                     .privilege = kPrivHidden});
  // Markup characters in the name and description, plus a code-page byte and an escape byte,
  // exercise the escaping of each web list.
  f.addFile("UTIL", {.name = "<B>&\"'.ZIP",
                     .size = 2048,
                     .date = packDate(2023, 3, 4),
                     .description = "<script>document.title='x'</script> \x81\x1b"});
  // Dated today and longer than fifty characters, for the cut mode and for the period windows.
  f.addFile("GAMES", {.name = "CHESS.ZIP",
                      .size = 20480,
                      .date = kToday,
                      .description = "Chess with a description longer than fifty characters"
                                     " to be cut with /T"});
  f.addFile("SYSOP", {.name = "TOOLS.ZIP",
                      .size = 1024,
                      .date = kToday,
                      .description = "Sysop tools",
                      .privilege = kPrivSysop});
}

// ---------------------------------------------------------------- HTML

TEST(HtmlList, OneRowPerFileEveryTextEscaped) {
  ListFixture f;
  addBbs(f);
  f.build();
  f.ctx.settings.title[0] = '\0';
  copyText(f.ctx.settings.title, "Web <BBS>");
  f.ctx.settings.preTitleLines = {"   Pre & title   "};
  // The include file holds a tag and code-page line-drawing bytes; the page must show both as
  // text.
  f.fs.addFile("/WEB.HDR", "<b>not bold</b>\r\n\xc9\xcd\xbb\n");
  ListSpec spec = f.spec(kHtml, kPrivNormal);
  spec.includeFile = "WEB.HDR";
  writeHtmlList(f.ctx, spec);
  EXPECT_EQ(f.err.text, "");
  EXPECT_EQ(f.out.text, "Writing KORVENTA_N.html\n");
  const std::string html = f.output("KORVENTA_N.html");
  ASSERT_FALSE(html.empty());

  // rfind from position 0 can only match at the start, so this checks that the page begins with
  // the doctype.
  EXPECT_EQ(html.rfind("<!DOCTYPE html>\r\n<html lang=\"en\">", 0), 0u);
  EXPECT_NE(html.find("Content-Security-Policy\" content=\"default-src 'none';"),
            std::string::npos);
  EXPECT_NE(html.find("<title>Web &lt;BBS&gt;</title>"), std::string::npos);
  EXPECT_NE(html.find("<p class=\"t\">Pre &amp; title</p>"), std::string::npos);
  // The include file is text in a preformatted block, never markup.
  EXPECT_NE(html.find("<pre class=\"inc\">&lt;b&gt;not bold&lt;/b&gt;\r\n\xe2\x95\x94\xe2\x95\x90"
                      "\xe2\x95\x97</pre>"),
            std::string::npos);
  // The page's own script only.
  EXPECT_EQ(countOf(html, "<script"), 1u);
  EXPECT_EQ(countOf(html, "<b>"), 0u);

  // Normal sees four files of UTIL and GAMES (not the orphan, not SYSOP).
  EXPECT_EQ(countOf(html, "<section class=\"area\""), 2u);
  EXPECT_EQ(countOf(html, "<td class=\"n\">"), 4u);
  EXPECT_NE(html.find("<td class=\"n\">&lt;B&gt;&amp;&quot;&#39;.ZIP</td>"), std::string::npos);
  EXPECT_NE(html.find("&lt;script&gt;document.title=&#39;x&#39;&lt;/script&gt; "
                      "\xc3\xbc\xe2\x90\x9b</td>"),
            std::string::npos);
  // Offline: the offline text in place of size and date.
  EXPECT_NE(html.find("<tr class=\"off\"><td class=\"n\">GONE.ZIP</td><td class=\"s r\" "
                      "data-k=\"-1\">-- OFFLINE --</td>"),
            std::string::npos);
  // 150000 bytes is 146.5 K and the row shows 147K, while data-k keeps the exact byte count; the
  // offline row carries -1 there.
  EXPECT_NE(html.find("<td class=\"s r\" data-k=\"150000\">147K</td>"), std::string::npos);
  EXPECT_NE(html.find("<a href=\"#area-1\">UTIL</a></td><td class=\"d\">Utilities &amp; "
                      "&lt;tools&gt;</td>"),
            std::string::npos);
  EXPECT_NE(html.find("Privilege: Normal/1A"), std::string::npos);
  // The page ends with CR LF after the closing tag.
  EXPECT_EQ(html.substr(html.size() - 9), "</html>\r\n");
}

TEST(HtmlList, HiddenPrivilegeShowsOrphansAndCutsWithT) {
  ListFixture f;
  addBbs(f);
  f.build();
  ListSpec spec = f.spec(kHtml, kPrivHidden);
  spec.descMode = DescMode::kCut;
  spec.noPrivilegeInfo = PrivilegeInfo::kLeftOut;
  // The output name is this file name with the privilege letter after an underscore, here
  // WEB_H.html.
  copyText(spec.fileName, "WEB");
  writeHtmlList(f.ctx, spec);
  const std::string html = f.output("WEB_H.html");
  // Hidden privilege sees all three areas and all six files, the orphan and the Sysop file
  // included.
  EXPECT_EQ(countOf(html, "<section class=\"area\""), 3u);
  EXPECT_EQ(countOf(html, "<td class=\"n\">"), 6u);
  EXPECT_NE(html.find("<tr class=\"orp\"><td class=\"n\">ORPHAN.ZIP</td>"), std::string::npos);
  // Cut mode keeps the first 50 characters, so the description stops at "charact".
  EXPECT_NE(html.find(">Chess with a description longer than fifty charact</td>"),
            std::string::npos);
  // kLeftOut drops the privilege line that the first HTML test finds.
  EXPECT_EQ(html.find("Privilege:"), std::string::npos);
}

TEST(HtmlList, CommentLinesInKeptOrderAreStrippedTextRows) {
  ListFixture f;
  f.addArea("UTIL", "Utilities");
  // The leading control bytes must be stripped from the comment row; kept order is what lets
  // comment lines into the list, and the row spans all five columns.
  f.addText("UTIL", "\x16\x01\x0f== Utilities <new> ==", 0);
  f.addFile("UTIL",
            {.name = "A.ZIP", .size = 1, .date = kToday, .description = "A", .sequence = 1});
  f.build();
  ListSpec spec = f.spec(kHtml, kPrivNormal);
  spec.sortOrder = SortOrder::kKept;
  writeHtmlList(f.ctx, spec);
  const std::string html = f.output("KORVENTA_N.html");
  EXPECT_NE(html.find("<tr class=\"c\"><td colspan=\"5\">== Utilities &lt;new&gt; ==</td></tr>"),
            std::string::npos);
}

TEST(HtmlList, PeriodKeepsTheSummaryButShowsOnlyTheWindow) {
  ListFixture f;
  addBbs(f);
  f.build();
  ListSpec spec = f.spec(kHtml, kPrivNormal);
  spec.limit = 7;
  spec.limitUnit = LimitUnit::kDays;
  writeHtmlList(f.ctx, spec);
  const std::string html = f.output("KORVENTA_N.html");
  // The summary still counts the four files Normal can see, while only those within seven days of
  // 15 June get rows.
  EXPECT_NE(html.find("Last 7 days: newest of a total of 4 files"), std::string::npos);
  // ZIP.EXE (3 days) and CHESS.ZIP (today); UTIL and GAMES both keep links.
  EXPECT_EQ(countOf(html, "<td class=\"n\">"), 2u);
  EXPECT_EQ(countOf(html, "<a href=\"#area-"), 2u);
}

TEST(HtmlList, UnwritableFileIsReportedAndSkipped) {
  ListFixture f;
  addBbs(f);
  f.build();
  f.fs.failOpenWrite("/KORVENTA_N.html", 5);
  ListSpec spec = f.spec(kHtml, kPrivNormal);
  writeHtmlList(f.ctx, spec);
  EXPECT_EQ(f.err.text, "\tCould not open outputfile: KORVENTA_N.html, rc=0\n");
}

// ---------------------------------------------------------------- JSON

rapidjson::Document parseJson(const std::string& text) {
  rapidjson::Document d;
  d.Parse(text.c_str(), text.size());
  EXPECT_FALSE(d.HasParseError()) << text;
  return d;
}

TEST(JsonList, CatalogueOfAreasAndFilesInListOrder) {
  ListFixture f;
  addBbs(f);
  f.build();
  ListSpec spec = f.spec(kJson, kPrivNormal);
  // Groups 1 and A match UTIL's mask and come back as "1A" in list.groups.
  spec.groupMask = groupBit('1') | groupBit('A');
  writeJsonList(f.ctx, spec);
  EXPECT_EQ(f.err.text, "");
  const std::string text = f.output("KORVENTA_N.json");
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.substr(text.size() - 3), "}\r\n");
  const rapidjson::Document d = parseJson(text);
  ASSERT_TRUE(d.IsObject());
  EXPECT_EQ(d["schema"].GetInt(), 1);
  EXPECT_STREQ(d["generator"]["name"].GetString(), "KORVENTA");
  EXPECT_STREQ(d["generator"]["version"].GetString(), "5.9q");
  EXPECT_STREQ(d["created"].GetString(), "2024-06-15T12:00:00+00:00");
  EXPECT_STREQ(d["list"]["privilege"].GetString(), "Normal");
  EXPECT_STREQ(d["list"]["groups"].GetString(), "1A");
  // Without a limit the period is null.
  EXPECT_TRUE(d["list"]["period"].IsNull());
  EXPECT_EQ(d["summary"]["files"].GetUint(), 4u);

  // In the area order: GAMES, then UTIL; SYSOP is above the privilege.
  const auto& areas = d["areas"];
  ASSERT_EQ(areas.Size(), 2u);
  EXPECT_STREQ(areas[0]["name"].GetString(), "GAMES");
  EXPECT_TRUE(areas[0]["newest"].IsObject());
  const auto& util = areas[1];
  EXPECT_STREQ(util["name"].GetString(), "UTIL");
  EXPECT_STREQ(util["description"].GetString(), "Utilities & <tools>");
  EXPECT_STREQ(util["groups"].GetString(), "1A");
  // Three files: the orphan is Hidden, so Normal sees two present files and the offline one;
  // newest is ZIP.EXE, the latest written date among them.
  EXPECT_EQ(util["fileCount"].GetUint(), 3u);
  EXPECT_STREQ(util["newest"]["name"].GetString(), "ZIP.EXE");
  const auto& files = util["files"];
  ASSERT_EQ(files.Size(), 3u);
  // Area then name, as the ALL list orders them.
  EXPECT_STREQ(files[0]["name"].GetString(), "<B>&\"'.ZIP");
  EXPECT_STREQ(files[0]["description"].GetString(),
               "<script>document.title='x'</script> \xc3\xbc\x1b");
  EXPECT_EQ(files[0]["size"].GetUint64(), 2048u);
  EXPECT_STREQ(files[0]["written"].GetString(), "2023-03-04T00:00:00+00:00");
  EXPECT_STREQ(files[1]["name"].GetString(), "GONE.ZIP");
  EXPECT_TRUE(files[1]["offline"].GetBool());
  EXPECT_TRUE(files[1]["size"].IsNull());
  EXPECT_TRUE(files[1]["written"].IsNull());
  EXPECT_STREQ(files[2]["name"].GetString(), "ZIP.EXE");
  EXPECT_STREQ(files[2]["written"].GetString(), "2024-06-12T09:30:00+00:00");
  EXPECT_FALSE(files[2]["orphan"].GetBool());
  // The control byte reaches the file escaped.
  EXPECT_NE(text.find("\\u001B"), std::string::npos);
}

TEST(JsonList, PeriodAndOrphans) {
  ListFixture f;
  addBbs(f);
  f.build();
  ListSpec spec = f.spec(kJson, kPrivHidden);
  // Two weeks back from 15 June admits CHESS.ZIP and TOOLS.ZIP, dated today, and ZIP.EXE of 12
  // June; the orphan of 2 January falls outside.
  spec.limit = 2;
  spec.limitUnit = LimitUnit::kWeeks;
  writeJsonList(f.ctx, spec);
  const rapidjson::Document d = parseJson(f.output("KORVENTA_H.json"));
  EXPECT_EQ(d["list"]["period"]["length"].GetInt(), 2);
  EXPECT_STREQ(d["list"]["period"]["unit"].GetString(), "weeks");
  // Collects file names across all areas in the order they were written, so the check covers both
  // area and file order.
  std::vector<std::string> names;
  for (const auto& area : d["areas"].GetArray())
    for (const auto& file : area["files"].GetArray()) names.push_back(file["name"].GetString());
  EXPECT_EQ(names, (std::vector<std::string>{"CHESS.ZIP", "TOOLS.ZIP", "ZIP.EXE"}));
}

// ---------------------------------------------------------------- UTF-8 text lists

// Code-page text back from the UTF-8 of the lists.
std::string backToCodePage(const std::string& utf8, int codePage) {
  // Maps the UTF-8 form of each code-page byte from 0x80 up back to that byte; ASCII bytes are
  // copied unchanged below.
  std::map<std::string, char> reverse;
  for (int b = 0x80; b < 0x100; ++b)
    reverse[platform::codePageToUtf8(static_cast<unsigned char>(b), codePage)] =
        static_cast<char>(b);
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the sequence length: below 0x80 one byte, below 0xE0 two, otherwise
    // three.
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : 3;
    if (n == 1) {
      out.push_back(static_cast<char>(c));
    } else {
      auto it = reverse.find(utf8.substr(i, n));
      // Returning a message instead of the text makes the EXPECT_EQ failure show where the unknown
      // sequence starts.
      if (it == reverse.end()) return "not from the code page at byte " + std::to_string(i);
      out.push_back(it->second);
    }
    i += n;
  }
  return out;
}

TEST(TextListCharset, Utf8ListsHoldTheSameCharactersOthersStayInTheCodePage) {
  struct Kind {
    ListKind kind;
    const char* file;
    bool utf8;
  };
  // utf8 marks the lists whose UTF-8 form must differ; the BBS and OK lists must come out the same
  // whatever the charset setting.
  const Kind kinds[] = {
      {kAll, "KORVENTA.A~S", true},  {kNew, "KORVENTA.N~S", true}, {kEmi, "KORVENTA.E~S", true},
      {kGbl, "KORVENTA.G~S", true},  {kDup, "KORVENTA.DUP", true}, {kOrp, "KORVENTA.ORP", true},
      {kBbs, "KORVENTA.BBS", false}, {kOk, "KORVENTA.O~S", false},
  };
  for (int codePage : {437, 850}) {
    for (const Kind& k : kinds) {
      std::string written[2];
      // Index 0 writes in the code page and index 1 in UTF-8, each from a fresh fixture with the
      // same collection.
      for (int utf8 = 0; utf8 < 2; ++utf8) {
        ListFixture f;
        f.ctx.settings.countryInfo.codePage = codePage;
        addBbs(f);
        // A second CHESS.ZIP gives the DUP list a duplicate, and its description adds more
        // code-page bytes.
        f.addFile(
            "GAMES",
            {.name = "CHESS.ZIP", .size = 1, .date = kToday, .description = "duplicate \x81\x9b"});
        f.build();
        // A bottom line with code-page bytes puts such bytes into the lists that show bottom
        // lines.
        f.ctx.settings.bottomLines = {"\xc9\xcd end"};
        f.ctx.settings.textListCharset = utf8 ? TextCharset::kUtf8 : TextCharset::kCodePage;
        // Sysop: the orphan stays out, so the ORP list has it to report.
        ListSpec spec = f.spec(k.kind, kPrivSysop);
        // No include file, so the two runs differ only in the charset.
        spec.includeFile.reset();
        static const std::map<ListKind, void (*)(RunContext&, ListSpec&)> writers = {
            {kAll, writeAllList}, {kNew, writeNewList}, {kEmi, writeEmiList}, {kGbl, writeGblList},
            {kDup, writeDupList}, {kOrp, writeOrpList}, {kBbs, writeBbsList}, {kOk, writeOkList}};
        writers.at(k.kind)(f.ctx, spec);
        written[utf8] = f.output(k.file);
      }
      ASSERT_FALSE(written[0].empty()) << k.file;
      if (!k.utf8) {
        EXPECT_EQ(written[1], written[0]) << k.file;
        continue;
      }
      // The UTF-8 output must differ, which shows the code-page form held at least one byte above
      // 0x7F.
      EXPECT_NE(written[1], written[0]) << k.file << " holds no code-page byte";
      // Converted back, the UTF-8 list must equal the code-page list byte for byte.
      EXPECT_EQ(backToCodePage(written[1], codePage), written[0]) << k.file << " " << codePage;
      EXPECT_EQ(countOf(written[1], "\r\n"), countOf(written[0], "\r\n")) << k.file;
    }
  }
}

}  // namespace
}  // namespace kv::lists
