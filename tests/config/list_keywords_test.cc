// The list keywords: privilege and group parameter, name word, options and
// number words, FilFilePath.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "config/config.h"
#include "platform/console.h"

namespace kv {

// List settings as a failing comparison shows them.
void PrintTo(const ListSpec& s, std::ostream* os) {
  *os << "{kind " << s.kind << ", privilege " << s.privilege << ", groups " << s.groupMask
      << ", name " << s.fileName << "." << s.fileExt << ", font " << s.titleFont << ", limit "
      << s.limit << " unit " << static_cast<int>(s.limitUnit) << ", indent " << s.wrapIndent
      << ", include " << s.includeFile.value_or("-") << ", long " << static_cast<int>(s.longForm)
      << ", order " << static_cast<int>(s.sortOrder) << ", desc " << static_cast<int>(s.descMode)
      << ", no privilege " << static_cast<int>(s.noPrivilegeInfo) << ", future "
      << static_cast<int>(s.skipFuture) << "}";
}

namespace config {
namespace {

// One privilege parameter, with the level and group mask parsePrivilege should give for it.
struct PrivilegeCase {
  const char* text;
  Privilege privilege;
  GroupMask mask;
};

// The level comes from the first character alone, in any case, so NOBODY and N both give 2 and an
// empty text gives 12. The group list begins after the first slash anywhere in the text and ends
// at the next blank. Digits 1 to 8 and letters from A set bits, * sets all groups, and Z, 9 and !
// add nothing. So N NAME /W /X gives only W, and a dash option never adds a group.
TEST(ParsePrivilege, FirstCharacterAndGroupListAfterFirstSlash) {
  // Digit 1 is bit 0 and 8 is bit 7. The letters follow from bit 8, so W is bit 30 and X is bit
  // 31.
  const GroupMask g1 = 1u << 0, g8 = 1u << 7, gA = 1u << 8, gW = 1u << 30, gX = 1u << 31;
  const PrivilegeCase cases[] = {
      {"TWIT", -2, 0},
      {"#", -1, 0},
      {"DISGRACE", 0, 0},
      {"LIMITED", 1, 0},
      {"N", 2, 0},
      {"NOBODY", 2, 0},
      {"normal", 2, 0},
      {"WORTHY", 3, 0},
      {"PRIVIL", 4, 0},
      {"FAVORED", 5, 0},
      {"EXTRA", 6, 0},
      {"CLERK", 7, 0},
      {"ASSTSYSOP", 8, 0},
      {"$", 9, 0},
      {"SYSOP", 10, 0},
      {"*", 10, 0},
      {"HIDDEN", 11, 0},
      {"QUEEN", 12, 0},
      {"", 12, 0},
      {"SYSOP/*", 10, kAllGroups},
      {"NORMAL/1A", 2, g1 | gA},
      {"N/18aw", 2, g1 | g8 | gA | gW},
      {"N/1Z9!A", 2, g1 | gA},
      {"N/1*", 2, kAllGroups},
      {"N/ X", 2, 0},
      {"N NAME /W /X", 2, gW},
      {"N NAME -W /X", 2, gX},
      {"N NAME -W -X", 2, 0},
      {"N/A NAME /W", 2, gA},
  };
  for (const PrivilegeCase& c : cases) {
    // Preset to a non-zero value, so the cases expecting 0 show that parsePrivilege writes the
    // mask every time.
    GroupMask mask = 12345;
    EXPECT_EQ(parsePrivilege(c.text, mask), c.privilege) << c.text;
    EXPECT_EQ(mask, c.mask) << c.text;
  }
}

// The expected spec is the kind's default run through edit.
struct SpecCase {
  ListKind kind;
  const char* parameter;
  std::function<void(ListSpec&)> edit;  // turns the kind's default into the result
};

void setName(ListSpec& s, const char* name) { copyText(s.fileName, name); }

// The first word is the privilege, and the second is always the file name, even 14D or /A. Later
// words are numbers or options, read in any case. The name and include file are upper-cased, and
// the name is cut to 8 characters.
TEST(AddListSpec, ParameterGrammar) {
  const GroupMask gW = 1u << 30, gX = 1u << 31, gA = 1u << 8;
  // A number word with D, W or M sets the limit and its unit, and values above 32767 are held at
  // 32767. Zero, and words such as ABC, -5 and -Z, change nothing. Digits followed by other
  // letters keep just the number, as 12ABC gives 12. Of 2W and +5 the later word decides the
  // result.
  const SpecCase cases[] = {
      {kNew, "Normal", [](ListSpec& s) { s.privilege = 2; }},
      {kNew, "Normal NEWFILES 14D -W",
       [](ListSpec& s) {
         // The D after 14 makes the limit a number of days, and -W asks for wrapped descriptions
         // without touching the groups.
         s.privilege = 2;
         setName(s, "NEWFILES");
         s.limit = 14;
         s.limitUnit = LimitUnit::kDays;
         s.descMode = DescMode::kWrapped;
       }},
      {kNew, "Normal NEWFILES 14D /W",
       [=](ListSpec& s) {
         // /W holds the first slash of the text, so it both wraps descriptions and is read as the
         // group list, setting group W.
         s.privilege = 2;
         setName(s, "NEWFILES");
         s.limit = 14;
         s.limitUnit = LimitUnit::kDays;
         s.descMode = DescMode::kWrapped;
         s.groupMask = gW;
       }},
      {kNew, "Normal 14D", [](ListSpec& s) { s.privilege = 2, setName(s, "14D"); }},
      // The group list "F7" comes from the option: groups F and 7.
      {kAll, "S ALLFILES /F7",
       [](ListSpec& s) {
         // F is the sixth letter, so it is bit 13, and 7 is bit 6.
         s.privilege = 10, setName(s, "ALLFILES"), s.groupMask = (1u << 13) | (1u << 6);
       }},
      {kAll, "S ALLFILES -F0 -F4 -F5",
       [](ListSpec& s) { s.privilege = 10, setName(s, "ALLFILES"), s.titleFont = 4; }},
      {kAll, "S ALLFILES -F",
       [](ListSpec& s) { s.privilege = 10, setName(s, "ALLFILES"), s.titleFont = 0; }},
      {kAll, "Sysop/* X",
       [](ListSpec& s) { s.privilege = 10, s.groupMask = kAllGroups, setName(s, "X"); }},
      {kAll, "Normal ALLFILES /X",
       [=](ListSpec& s) {
         // /X sets both group X and the left-out privilege note; -X in the next case sets only the
         // note.
         s.privilege = 2, setName(s, "ALLFILES"), s.groupMask = gX,
         s.noPrivilegeInfo = PrivilegeInfo::kLeftOut;
       }},
      {kAll, "Normal ALLFILES -X",
       [](ListSpec& s) {
         s.privilege = 2, setName(s, "ALLFILES"), s.noPrivilegeInfo = PrivilegeInfo::kLeftOut;
       }},
      {kOk, "Q OKLIST", [](ListSpec& s) { s.privilege = 12, setName(s, "OKLIST"); }},
      {kGbl, "N VERYLONGNAME", [](ListSpec& s) { s.privilege = 2, setName(s, "VERYLONG"); }},
      {kAll, "n allfiles -w -a -c2",
       [](ListSpec& s) {
         // Lower-case options work alike: -a sorts alphabetically and -c2 sets an indent of 2.
         s.privilege = 2, setName(s, "ALLFILES"), s.descMode = DescMode::kWrapped,
         s.sortOrder = SortOrder::kAlphabetic, s.wrapIndent = 2;
       }},
      {kEmi, "N *", [](ListSpec& s) { s.privilege = 2; }},
      {kEmi, "N * 7", [](ListSpec& s) { s.privilege = 2, setName(s, "*"), s.limit = 7; }},
      {kEmi, "N /A", [=](ListSpec& s) { s.privilege = 2, setName(s, "/A"), s.groupMask = gA; }},
      {kEmi, "N X 40000", [](ListSpec& s) { s.privilege = 2, setName(s, "X"), s.limit = 32767; }},
      {kEmi, "N X 0 ABC 00D", [](ListSpec& s) { s.privilege = 2, setName(s, "X"); }},
      {kEmi, "N X 12ABC", [](ListSpec& s) { s.privilege = 2, setName(s, "X"), s.limit = 12; }},
      {kEmi, "N X 3m",
       [](ListSpec& s) {
         // M counts months.
         s.privilege = 2, setName(s, "X"), s.limit = 3, s.limitUnit = LimitUnit::kMonths;
       }},
      {kEmi, "N X 2W +5", [](ListSpec& s) { s.privilege = 2, setName(s, "X"), s.limit = 5; }},
      {kEmi, "N X -5 -Z -", [](ListSpec& s) { s.privilege = 2, setName(s, "X"); }},
      {kIpf, "N X 99999999999999999999W",
       [](ListSpec& s) {
         // Twenty digits do not wrap around: the limit stops at 32767, and the W still sets weeks.
         s.privilege = 2, setName(s, "X"), s.limit = 32767, s.limitUnit = LimitUnit::kWeeks;
       }},
      {kAll, "N X -C -C-3",
       [](ListSpec& s) { s.privilege = 2, setName(s, "X"), s.wrapIndent = -3; }},
      {kAll, "N X -C99", [](ListSpec& s) { s.privilege = 2, setName(s, "X"), s.wrapIndent = 99; }},
      {kBbs, "N X -Imy.hdr",
       [](ListSpec& s) { s.privilege = 2, setName(s, "X"), s.includeFile = "MY.HDR"; }},
      {kBbs, "N X -I", [](ListSpec& s) { s.privilege = 2, setName(s, "X"), s.includeFile = ""; }},
      {kDup, "N X -L -K --",
       [](ListSpec& s) {
         // -L gives the long form, -K keeps the order, and -- turns the future skip off.
         s.privilege = 2, setName(s, "X"), s.longForm = ListForm::kLong,
         s.sortOrder = SortOrder::kKept, s.skipFuture = SkipFuture::kTurnedOff;
       }},
      {kOrp, "N X -G -D -T",
       [](ListSpec& s) {
         // -D sorts by date and -T cuts descriptions; -G changes nothing compared here.
         s.privilege = 2, setName(s, "X"), s.sortOrder = SortOrder::kDate,
         s.descMode = DescMode::kCut;
       }},
      {kIp2, "$ X", [](ListSpec& s) { s.privilege = 9, setName(s, "X"); }},
      {kIp2, "# X", [](ListSpec& s) { s.privilege = -1, setName(s, "X"); }},
      {kAll, "N  X   -W   ",
       [](ListSpec& s) { s.privilege = 2, setName(s, "X"), s.descMode = DescMode::kWrapped; }},
  };
  // Every parameter must add exactly one spec to its kind's list.
  for (const SpecCase& c : cases) {
    RunSettings settings;
    addListSpec(settings, c.kind, c.parameter);
    ASSERT_EQ(settings.listSpecs[c.kind].size(), 1u) << c.parameter;
    ListSpec want = defaultListSpec(c.kind);
    c.edit(want);
    EXPECT_EQ(settings.listSpecs[c.kind][0], want) << c.parameter;
  }
}

// FilFilePath takes a privilege, then a directory. The directory is upper-cased, given a trailing
// backslash when it lacks one, and stored in the settings, while the line also adds a spec to the
// FIL list.
TEST(AddFilesBbsSpec, DirectoryAndOptions) {
  RunSettings s;
  addFilesBbsSpec(s, "Sysop D:\\LISTS");
  EXPECT_STREQ(s.filesBbsDir, "D:\\LISTS\\");
  ASSERT_EQ(s.listSpecs[kFil].size(), 1u);
  ListSpec want = defaultListSpec(kFil);
  want.privilege = 10;
  EXPECT_EQ(s.listSpecs[kFil][0], want);

  // List-only options are ignored; the shared ones apply; a later line's
  // directory replaces the earlier one.
  addFilesBbsSpec(s, "n/a d:\\new\\ /T /W /C3 /- /L /X /F2 /A /Ihead.txt");
  // The slash in n/a makes A the group, so /X only sets the left-out note. /T, /W, /C3 and /-
  // leave nothing, while /L, /X, /F2, /A and /I apply. The trailing backslash already given is not
  // doubled.
  EXPECT_STREQ(s.filesBbsDir, "D:\\NEW\\");
  ASSERT_EQ(s.listSpecs[kFil].size(), 2u);
  want = defaultListSpec(kFil);
  want.privilege = 2;
  want.groupMask = 1u << 8;
  want.longForm = ListForm::kLong;
  want.noPrivilegeInfo = PrivilegeInfo::kLeftOut;
  want.titleFont = 2;
  want.sortOrder = SortOrder::kAlphabetic;
  want.includeFile = "HEAD.TXT";
  EXPECT_EQ(s.listSpecs[kFil][1], want);

  // Without a directory word the setting stays.
  addFilesBbsSpec(s, "Sysop");
  // With no directory word the earlier directory stays, but the line still adds a third spec.
  EXPECT_STREQ(s.filesBbsDir, "D:\\NEW\\");
  EXPECT_EQ(s.listSpecs[kFil].size(), 3u);
}

TEST(AddFilesBbsSpec, LongDirectoryKeepsRoomForTheBackslash) {
  RunSettings s;
  std::string dir = "C:\\" + std::string(90, 'D');
  addFilesBbsSpec(s, ("S " + dir).c_str());
  // The 93-character directory is cut to 79 characters and the backslash is added, making 80.
  EXPECT_EQ(std::string(s.filesBbsDir), dir.substr(0, 79) + "\\");

  std::string exact = "C:\\" + std::string(76, 'E') + "\\";  // 80 characters
  addFilesBbsSpec(s, ("S " + exact + "TAIL").c_str());
  EXPECT_EQ(std::string(s.filesBbsDir), exact);
}

// Lines of one kind stay in file order, each kind in its own list. deriveListTotals gives a
// highest privilege of 10, so the Queen OK list does not count towards it.
TEST(ListKeywords, LinesKeepConfigurationOrderPerKind) {
  RunSettings s;
  platform::StringConsole err;
  processConfiguration(s, err,
                       "AllFileList Sysop ONE\n"
                       "OrpFileList Sysop\n"
                       "AllFileList Normal TWO\n"
                       "OKFileList Queen NEVER\n");
  EXPECT_EQ(err.text, "");
  ASSERT_EQ(s.listSpecs[kAll].size(), 2u);
  EXPECT_STREQ(s.listSpecs[kAll][0].fileName, "ONE");
  EXPECT_STREQ(s.listSpecs[kAll][1].fileName, "TWO");
  EXPECT_EQ(s.listSpecs[kOrp].size(), 1u);
  deriveListTotals(s);
  EXPECT_EQ(s.maxListPrivilege, 10);
}

// The web lists take the ALL list's grammar, quirks included; the new
// keywords leave every older line as it was read before.
TEST(ListKeywords, WebListsAndTextListCharset) {
  // HtmlFileList reads like AllFileList: the name is cut to 8 characters, 14D sets days and /I
  // names an include file.
  RunSettings s;
  platform::StringConsole err;
  processConfiguration(s, err,
                       "HtmlFileList Normal WEBLIST14 /W 14D /IWEB.HDR\n"
                       "JsonFileList Sysop/* *\n"
                       "htmlfilelist N\n"
                       "TitleTextListCharset UTF-8\n"
                       "AllFileList Normal ALL -W\n");
  EXPECT_EQ(err.text, "");
  ASSERT_EQ(s.listSpecs[kHtml].size(), 2u);
  const ListSpec& web = s.listSpecs[kHtml][0];
  EXPECT_EQ(web.kind, kHtml);
  EXPECT_STREQ(web.fileName, "WEBLIST1");
  EXPECT_EQ(web.groupMask, groupBit('W'));  // the first '/' option is read as groups
  EXPECT_EQ(web.limit, 14);
  EXPECT_EQ(web.limitUnit, LimitUnit::kDays);
  EXPECT_EQ(web.includeFile, "WEB.HDR");
  // The file name joins the name, an underscore and the privilege's letter with the kind's
  // extension. With no name word, or with *, KORVENTA is used.
  EXPECT_EQ(listFileName(web), "WEBLIST1_N.html");
  EXPECT_EQ(listFileName(s.listSpecs[kHtml][1]), "KORVENTA_N.html");
  ASSERT_EQ(s.listSpecs[kJson].size(), 1u);
  EXPECT_EQ(s.listSpecs[kJson][0].groupMask, kAllGroups);
  EXPECT_EQ(listFileName(s.listSpecs[kJson][0]), "KORVENTA_S.json");
  // "Title..." is the Title keyword, as it always was.
  EXPECT_STREQ(s.title, "UTF-8");
  // Only a TextListCharset line changes the charset, so it stays at the code page. A dash option
  // like -W leaves the groups at 0.
  EXPECT_EQ(s.textListCharset, TextCharset::kCodePage);
  EXPECT_EQ(s.listSpecs[kAll][0].groupMask, 0u);

  // Only the first word counts, and both UTF-8 and utf8 select UTF-8; CP437 and UTF-16 give the
  // code page. The shared err must stay empty across every run.
  for (const auto& [value, charset] :
       {std::pair{"UTF-8", TextCharset::kUtf8}, std::pair{"utf8 more", TextCharset::kUtf8},
        std::pair{"CP437", TextCharset::kCodePage}, std::pair{"UTF-16", TextCharset::kCodePage}}) {
    RunSettings t;
    processConfiguration(t, err, std::string("TextListCharset ") + value + "\n");
    EXPECT_EQ(t.textListCharset, charset) << value;
  }
  EXPECT_EQ(err.text, "");
}

}  // namespace
}  // namespace config
}  // namespace kv
