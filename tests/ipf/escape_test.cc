#include <gtest/gtest.h>

#include <string>

#include "ipf/ipf.h"

namespace kv::ipf {
namespace {

struct EscapeCase {
  const char* name;
  std::string input;
  std::string expected;
};

TEST(EscapeIpf, ReplacesColonAmpersandAndGraveAccentOnly) {
  const EscapeCase cases[] = {
      {"empty", "", ""},
      {"plain", "Plain text.", "Plain text."},
      {"colon", "a:b", "a&colon.b"},
      {"ampersand", "R&D", "R&amp.D"},
      {"grave accent", "`x`", "&rbl.x&rbl."},
      {"all three", "C:\\ & `", "C&colon.\\ &amp. &rbl."},
      {"period, line end, high bytes pass", ". \r\n\xB0\xDB\xFF", ". \r\n\xB0\xDB\xFF"},
      {"no double escaping", "&colon.", "&amp.colon."},
  };
  for (const EscapeCase& c : cases) EXPECT_EQ(escapeIpf(c.input), c.expected) << c.name;
}

TEST(EscapeIpf, StopsAfter2022BytesButCompletesASymbol) {
  EXPECT_EQ(escapeIpf(std::string(3000, 'x')), std::string(2022, 'x'));
  EXPECT_EQ(escapeIpf(std::string(2022, 'x') + ":"), std::string(2022, 'x'));

  const std::string colonAt2021 = escapeIpf(std::string(2021, 'x') + ":::");
  EXPECT_EQ(colonAt2021, std::string(2021, 'x') + "&colon.");
  EXPECT_EQ(colonAt2021.size(), 2028u);

  // Symbols all the way: the cut still falls only between them.
  const std::string colons = escapeIpf(std::string(1000, ':'));
  EXPECT_EQ(colons.size(), 2023u);  // 289 symbols of 7 bytes
  EXPECT_EQ(colons.substr(colons.size() - 7), "&colon.");
}

TEST(CutEscaped, NeverLeavesHalfASymbol) {
  EXPECT_EQ(cutEscaped("short", 45), "short");
  EXPECT_EQ(cutEscaped("abcdef&colon.", 8), "abcdef");         // cut inside the symbol
  EXPECT_EQ(cutEscaped("abcdef&colon.xyz", 13), "abcdef&colon.");  // symbol ends at the cut
  EXPECT_EQ(cutEscaped("abc&amp.defgh", 10), "abc&amp.de");
  EXPECT_EQ(cutEscaped(std::string(50, 'y'), 45), std::string(45, 'y'));
}

}  // namespace
}  // namespace kv::ipf
