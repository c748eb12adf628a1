// The collection's own name rules: the exclusion test over every FileEXclude
// pattern, and the first bytes and letters of description-file lines.
#include <gtest/gtest.h>

#include <string>

#include "collect/collect.h"
#include "model/file_name.h"

namespace kv::collect {
namespace {

TEST(FileNameMatch, ExclusionTestUsesEveryPattern) {
  RunSettings s;
  EXPECT_FALSE(isExcluded(s, "ANY.ZIP"));
  s.fileExcludes = {"*.BAK", "TEMP?.* further words are ignored"};
  EXPECT_TRUE(isExcluded(s, "OLD.BAK"));
  // OLD.BAKX is no 8.3 name: it is matched whole, by the host's rules.
  EXPECT_FALSE(isExcluded(s, "old.bakx"));
  s.fileExcludes.push_back("*.BAK?");
  EXPECT_TRUE(isExcluded(s, "old.bakx"));
  EXPECT_TRUE(isExcluded(s, "TEMP1.TXT"));
  EXPECT_TRUE(isExcluded(s, "TEMP"));
  EXPECT_FALSE(isExcluded(s, "TEMP12.TXT"));
  EXPECT_FALSE(isExcluded(s, "OLD.BA"));
}

TEST(DescriptionLines, FileNameStartBytes) {
  std::string starts;
  for (int c = 0; c < 256; ++c)
    if (names::isFileNameStart(static_cast<unsigned char>(c)))
      starts.push_back(static_cast<char>(c));
  EXPECT_EQ(starts,
            "!#$%&'()*0123456789?@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_`abcdefghijklmnopqrstuvwxyz{}~\x7f");
}

TEST(DescriptionLines, PrivilegeLetters) {
  const char letters[] = "T#DLNWPFECA$S";
  for (int i = 0; letters[i]; ++i)
    EXPECT_EQ(privilegeOfLetter(static_cast<unsigned char>(letters[i])), i - 2) << letters[i];
  for (unsigned char c : {'H', 's', 'n', '?', '\n', '\xff'})
    EXPECT_EQ(privilegeOfLetter(c), 11) << int(c);
}

}  // namespace
}  // namespace kv::collect
