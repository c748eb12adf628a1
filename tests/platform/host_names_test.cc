// Names on the host: UTF-8 host names against the code page, both ways,
// for every byte of code pages 437 and 850; names that are not UTF-8;
// characters the code page lacks; OS2_HOST_NAMES=bytes.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/replace.h"
#include "support/host_fixture.h"

namespace kv::platform {
namespace {

using test::HostFixture;

std::string hex(const std::string& s) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
    out += ' ';
  }
  return out;
}

// The C library's own conversion, as an independent reference; empty when
// the library lacks the code page.
std::string iconvText(const char* to, const char* from, const std::string& text) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in = text;
  std::string out(16 * text.size() + 16, '\0');
  char* ip = in.data();
  char* op = out.data();
  size_t il = in.size(), ol = out.size();
  const size_t rc = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) return {};
  out.resize(out.size() - ol);
  return out;
}

class EveryByte : public ::testing::TestWithParam<int> {};

TEST_P(EveryByte, ConvertsBothWaysAndAgreesWithTheCLibrary) {
  const int cp = GetParam();
  const std::string iconvName = "IBM" + std::to_string(cp);
  const bool haveIconv = !iconvText("UTF-8", iconvName.c_str(), "A").empty();
  for (int b = 1; b <= 0xFF; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = codePageTextToUtf8(byte, cp);
    // Back from UTF-8 to the same byte, as a name the host gives.
    std::string back;
    EXPECT_EQ(hostNameToCodePage(utf8, cp, back), NameForm::kConverted) << std::hex << b;
    EXPECT_EQ(back, byte) << std::hex << b << " via " << hex(utf8);
    if (b < 0x80) {
      EXPECT_EQ(utf8, byte);
    }
    if (!haveIconv) continue;
    EXPECT_EQ(utf8, iconvText("UTF-8", iconvName.c_str(), byte)) << std::hex << b << " cp" << cp;
    EXPECT_EQ(iconvText(iconvName.c_str(), "UTF-8", utf8), byte) << std::hex << b << " cp" << cp;
  }
  if (!haveIconv)
    GTEST_SKIP() << "the C library has no " << iconvName << "; checked the round trip only";
}

INSTANTIATE_TEST_SUITE_P(CodePages, EveryByte, ::testing::Values(437, 850));

TEST(HostNameToCodePage, NamesOfEveryKind) {
  struct Case {
    const char* host;
    int cp;
    NameForm form;
    const char* program;
  } cases[] = {
      {"readme.txt", 437, NameForm::kConverted, "readme.txt"},
      {"Caf\xC3\xA9.zip", 437, NameForm::kConverted, "Caf\x82.zip"},    // é
      {"CAF\xC3\x89.ZIP", 850, NameForm::kConverted, "CAF\x90.ZIP"},    // É
      {"\xC3\xB8re.txt", 850, NameForm::kConverted, "\x9Bre.txt"},      // ø in 850
      {"\xC3\xB8re.txt", 437, NameForm::kLossy, "?re.txt"},             // not in 437
      {"\xC2\xA4.txt", 850, NameForm::kConverted, "\xCF.txt"},          // ¤ in 850
      {"snow\xE2\x98\x83.txt", 437, NameForm::kLossy, "snow?.txt"},     // ☃
      {"\xE2\x82\xAC\xF0\x9F\x98\x80", 850, NameForm::kLossy, "??"},    // € and an emoji
      {"Caf\xE9.zip", 437, NameForm::kBytes, "Caf\xE9.zip"},            // Latin-1, not UTF-8
      {"OLD\x82.ZIP", 437, NameForm::kBytes, "OLD\x82.ZIP"},            // code-page bytes
      {"\xC0\xAF.txt", 437, NameForm::kBytes, "\xC0\xAF.txt"},          // overlong "/"
      {"\xED\xA0\x80.txt", 437, NameForm::kBytes, "\xED\xA0\x80.txt"},  // a surrogate
      {"end\xC3", 437, NameForm::kBytes, "end\xC3"},                    // cut short
      {"\xF4\x90\x80\x80", 437, NameForm::kBytes, "\xF4\x90\x80\x80"},  // beyond 10FFFFh
      {"a\x1b[2Jb\nc", 437, NameForm::kConverted, "a\x1b[2Jb\nc"},      // controls stay
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(hostNameToCodePage(c.host, c.cp, out), c.form) << hex(c.host);
    EXPECT_EQ(out, c.program) << hex(c.host);
  }
}

TEST(ConsoleName, ControlBytesBecomeQuestionMarks) {
  EXPECT_EQ(consoleName("Z.ZIP\n@USERS\x1b[31m\x7f\x82"), "Z.ZIP?@USERS?[31m?\x82");
}

struct NamesFixture : HostFixture {
  explicit NamesFixture(std::map<std::string, std::string> env = defaultEnv()) : HostFixture(env) {
    fs.addFile("/c/F/Caf\xC3\xA9.zip", "utf8");
    fs.addFile("/c/F/OLD\x82.ZIP", "bytes");
    fs.addFile("/c/F/snow\xE2\x98\x83.txt", "lossy");
    fs.addFile("/c/F/plain.txt", "plain");
  }
  std::vector<FoundFile> search() {
    std::vector<FoundFile> found;
    EXPECT_EQ(host.findFiles("C:\\F\\*.*", found), 0);
    return found;
  }
  std::string read(const std::string& os2Path) {
    std::string data;
    const int rc = host.readFile(os2Path, data);
    return rc ? "rc=" + std::to_string(rc) : data;
  }
};

TEST(HostNames, SearchGivesCodePageNamesInTheirOrder) {
  NamesFixture f;
  const std::vector<FoundFile> found = f.search();
  ASSERT_EQ(found.size(), 4u);
  // Sorted by the code-page names after upper-casing: C, O, P, S.
  EXPECT_EQ(found[0].name, "Caf\x82.zip");
  EXPECT_FALSE(found[0].lossy);
  EXPECT_EQ(found[1].name, "OLD\x82.ZIP");
  EXPECT_EQ(found[2].name, "plain.txt");
  EXPECT_EQ(found[3].name, "snow?.txt");
  EXPECT_TRUE(found[3].lossy);
  // The pattern is matched against the code-page name too.
  std::vector<FoundFile> one;
  ASSERT_EQ(f.host.findFiles("C:\\F\\CAF\x82.*", one), 0);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].name, "Caf\x82.zip");
  // A pattern as a Linux shell passes it (UTF-8) finds the file too.
  ASSERT_EQ(f.host.findFiles("C:\\F\\Caf\xC3\xA9.*", one), 0);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].name, "Caf\x82.zip");
}

TEST(HostNames, NamesBuiltByTheProgramsFindTheHostFiles) {
  NamesFixture f;
  EXPECT_EQ(f.read("C:\\F\\CAF\x82.ZIP"), "utf8");  // UTF-8 spelling, any case
  EXPECT_EQ(f.read("C:\\F\\caf\x82.zip"), "utf8");
  EXPECT_EQ(f.read("C:\\F\\OLD\x82.ZIP"), "bytes");  // no UTF-8 spelling: the bytes
  EXPECT_EQ(f.read("C:\\F\\old\x82.zip"), "bytes");
  EXPECT_EQ(f.read("C:\\F\\SNOW?.TXT"), "lossy");   // found through its '?'
  EXPECT_EQ(f.read("C:\\F\\CAF\x90.ZIP"), "rc=2");  // É is not é: ASCII case only
}

TEST(HostNames, NewFilesGetUtf8Names) {
  NamesFixture f;
  std::unique_ptr<Replacement> r;
  ASSERT_EQ(f.host.beginReplace("C:\\F\\NEW\x82.TXT", {}, r), 0);
  r->out().write("x\n");
  ASSERT_EQ(r->commit(), 0);
  EXPECT_TRUE(f.fs.has("/c/F/NEW\xC3\xA9.TXT"));
  ASSERT_EQ(f.host.rename("C:\\F\\NEW\x82.TXT", "C:\\F\\\x9A.TXT"), 0);  // Ü
  EXPECT_TRUE(f.fs.has("/c/F/\xC3\x9C.TXT"));
}

TEST(HostNames, BytesModeTurnsTheConversionOff) {
  NamesFixture f({{"OS2_DRIVE_C", "/c"}, {"OS2_HOST_NAMES", "bytes"}});
  const std::vector<FoundFile> found = f.search();
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[0].name, "Caf\xC3\xA9.zip");
  EXPECT_EQ(found[3].name, "snow\xE2\x98\x83.txt");
  EXPECT_FALSE(found[3].lossy);
  EXPECT_EQ(f.read("C:\\F\\OLD\x82.ZIP"), "bytes");
  EXPECT_EQ(f.read("C:\\F\\CAF\x82.ZIP"), "rc=2");
  std::unique_ptr<Replacement> r;
  ASSERT_EQ(f.host.beginReplace("C:\\F\\NEW\x82.TXT", {}, r), 0);
  ASSERT_EQ(r->commit(), 0);
  EXPECT_TRUE(f.fs.has("/c/F/NEW\x82.TXT"));
}

}  // namespace
}  // namespace kv::platform
