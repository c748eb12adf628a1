// The name rules of the collection: the comparison of a name with a
// FILES.BBS name or pattern, exclusion patterns, what a description
// file can hold, and how lists and messages show a name.
#include "model/file_name.h"

#include <gtest/gtest.h>

#include <string>

#include "model/run_context.h"

namespace kv::names {
namespace {

int sign(int v) { return (v > 0) - (v < 0); }

// The reader's comparison: a name of the collection (upper case, as entries
// hold it) against the name word of a FILES.BBS line.
TEST(FileName, CompareWithPattern) {
  struct Case {
    const char* name;
    const char* pattern;
    int sign;  // 0: the line describes the file
  } cases[] = {
      // 8.3 against 8.3: the cell comparison, as on a FAT disk.
      {"README.TXT", "README.TXT", 0},
      {"README", "readme", 0},
      {"ABC.ZIP", "ABD.ZIP", -1},
      {"B.ZIP", "A.ZIP", 1},
      {"AB.ZIP", "AB-C.ZIP", 1},
      // Which way a search goes is the byte order of the names (the search
      // array's order), not the cells' order, where "A" comes after "A-B.ZIP".
      {"A", "A-B.ZIP", -1},
      {"A-B.ZIP", "A", 1},
      {"README.TXT", "READ?E.*", 0},
      {"OLD.BAK", "*.BAK", 0},
      {"A.TXT", "A?.*", 0},
      {"ABC.TXT", "A?.*", 1},
      // Long against long: whole, without regard to ASCII case.
      {"AVERYLONGDOCUMENTNAME.PDF", "averylongdocumentname.pdf", 0},
      {"AVERYLONGDOCUMENTNAME.PDF", "AVERYLONGDOC", 1},
      {"AVERYLONGDOC", "AVERYLONGDOCUMENTNAME.PDF", -1},
      {"LINUX-6.1.TAR.XZ", "LINUX-6.1.TAR.XZ", 0},
      {"LINUX-6.1.TAR.XZ", "LINUX-6.2.TAR.XZ", -1},
      {"A_B.LONGEXT", "AB.LONGEXT", 1},  // byte order after upper-casing: '_' after 'B'
      // A long line never describes an 8.3 file its first characters name,
      // nor a long line's 12-character cut a long file.
      {"LONGFILE.NAM", "LONGFILENAME.ZIP", -1},
      {"README.TXT", "README.TXT1", -1},
      {"AVERYLONGDOCUMENTNAME.PDF", "AVERYLONGDOC.PDF", 1},
      // Patterns against long names: the host's wildcard rules.
      {"AVERYLONGDOCUMENTNAME.PDF", "*.PDF", 0},
      {"AVERYLONGDOCUMENTNAME.PDF", "*.pdf", 0},
      {"LINUX-6.1.TAR.XZ", "LINUX-*.TAR.XZ", 0},
      {"LINUX-6.1.TAR.XZ", "LINUX-?.?.TAR.XZ", 0},
      {"LINUX-6.1.TAR.XZ", "*.ZIP", 1},
      {"NOEXTENSIONLONG", "*.*", 0},
      {"AVERYLONGDOCUMENTNAME.PDF", "AVERYLONGDOCUMENTNAME.PDF?", -1},
      // Code-page letters are bytes: no case between them.
      {"CAF\x82.ZIP", "CAF\x82.ZIP", 0},
      {"CAF\x82.ZIP", "caf\x82.zip", 0},
      {"CAF\x82.ZIP", "CAF\x90.ZIP", -1},
      {"CAF\x82LONGNAME.ZIP", "caf\x82longname.zip", 0},
      {"CAF\x82LONGNAME.ZIP", "CAF\x90LONGNAME.ZIP", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sign(compareWithPattern(c.name, c.pattern)), c.sign) << c.name << " vs " << c.pattern;
}

// Without wildcards the comparison orders names as their upper-cased bytes,
// so a search array sorted that way finds every name.
TEST(FileName, LongComparisonIsTheByteOrderOfUpperCasedNames) {
  const char* names[] = {"AVERYLONGDOC",
                         "AVERYLONGDOCUMENTNAME.PDF",
                         "A_B.LONGEXT",
                         "AB.LONGEXT",
                         "LINUX-6.1.TAR.XZ",
                         "Z.ZIP\n@USERS",
                         "CAF\x82LONGNAME.ZIP",
                         "A",
                         "A-B.ZIP",
                         "AB",
                         "AB!.ZIP",
                         "README.TXT"};
  for (const char* a : names)
    for (const char* b : names) {
      EXPECT_EQ(sign(compareWithPattern(a, b)), sign(std::strcmp(a, b))) << a << " vs " << b;
      EXPECT_EQ(sign(compareWithPattern(a, b)), -sign(compareWithPattern(b, a)))
          << a << " vs " << b;
    }
}

TEST(FileName, ExcludedBy) {
  struct Case {
    const char* name;
    const char* pattern;
    bool excluded;
  } cases[] = {
      {"OLD.BAK", "*.BAK", true},
      {"OLD.BAK", "*.BAK further words", true},
      {"TEMP12.TXT", "TEMP?.*", false},
      {"BACKUP-OF-TODAY.BAK", "*.BAK", true},  // long: the host's rules
      {"BACKUP-OF-TODAY.BAKX", "*.BAK", false},
      {"THUMBS.DB.PARTIAL", "*.PARTIAL", true},
      {"A.TOR", "*.torrent", true},  // 8.3 name: three extension cells
      {"UBUNTU-24.04.ISO.TORRENT", "*.torrent", true},
      {"FILES.BBS", "FILES.*", true},
      {"FILES.BBS.OLD", "FILES.*", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(excludedBy(c.name, c.pattern), c.excluded) << c.name << " / " << c.pattern;
}

TEST(FileName, WhatADescriptionFileCanHold) {
  struct Case {
    const char* name;
    bool lossy;
    Unwritable problem;
  } cases[] = {
      {"A.ZIP", false, Unwritable::kWritable},
      {"AVERYLONGDOCUMENTNAME.PDF", false, Unwritable::kWritable},
      {"CAF\x82.ZIP", false, Unwritable::kWritable},
      {"Z.ZIP\n@USERS", false, Unwritable::kControlByte},
      {"A\rB.ZIP", false, Unwritable::kControlByte},
      {"\x01"
       "COMMENT.ZIP",
       false, Unwritable::kControlByte},
      {"ESC\x1b[2J.ZIP", false, Unwritable::kControlByte},
      {"SP ACE.ZIP", false, Unwritable::kBlank},
      {"BACK\\SL.ZIP", false, Unwritable::kPathCharacter},
      {"CO:LON.ZIP", false, Unwritable::kPathCharacter},
      {"SNOW?.TXT", true, Unwritable::kNotInCodePage},
      {"-DASH.ZIP", false, Unwritable::kNoFileLine},
      {"\x90"
       "COLE.ZIP",
       false, Unwritable::kNoFileLine},
  };
  for (const Case& c : cases) {
    EntryName n;
    n.setInline(c.name, c.lossy);
    if (std::strlen(c.name) > EntryName::kInlineMax) n.setStored(c.name, c.lossy);
    EXPECT_EQ(descriptionFileProblem(n), c.problem) << c.name;
    EXPECT_EQ(writableInRequestList(n),
              c.problem == Unwritable::kWritable || c.problem == Unwritable::kNoFileLine)
        << c.name;
  }
}

TEST(FileName, ShownInListsAndMessages) {
  EXPECT_EQ(shownInList("Z.ZIP\n@USERS\x1b[2J\x7f\x82"), "Z.ZIP @USERS [2J\x7f\x82");
  EXPECT_EQ(shownInMessage("Z.ZIP\n@USERS\x1b[2J\x7f\x82"), "Z.ZIP?@USERS?[2J?\x82");
}

TEST(EntryName, ShortNamesInPlaceLongNamesStored) {
  Collection c;
  FileEntry e;
  c.setName(e, "ABCDEFGH.ZIP");
  EXPECT_STREQ(e.name, "ABCDEFGH.ZIP");
  EXPECT_FALSE(e.name.lossy());
  const std::string longName(255, 'L');
  c.setName(e, longName, true);
  EXPECT_EQ(std::string(e.name), longName);
  EXPECT_TRUE(e.name.lossy());
  FileEntry copy = e;  // copies share the stored text, which lives as long as the collection
  EXPECT_EQ(copy.name.c_str(), e.name.c_str());
  c.setName(e, "");
  EXPECT_TRUE(e.name.empty());
  // The entry is as small as with the 13-byte name it held before.
  EXPECT_LE(sizeof(FileEntry), 72u);
}

}  // namespace
}  // namespace kv::names
