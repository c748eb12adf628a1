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

// Character by character, as the escape is defined, against texts that mix
// plain runs and symbols around the cut.
TEST(EscapeIpf, MatchesTheCharacterByCharacterEscape) {
  auto reference = [](const std::string& text) {
    std::string out;
    for (char c : text) {
      if (out.size() >= kEscapeCut) break;
      if (c == ':')
        out += "&colon.";
      else if (c == '&')
        out += "&amp.";
      else if (c == '`')
        out += "&rbl.";
      else
        out += c;
    }
    return out;
  };
  const char pieces[] = {'x', 'y', ':', '&', '`', '\0', '\xff'};
  uint32_t rng = 7;
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const size_t length = 1990 + round % 60;
    for (size_t i = 0; i < length; ++i) {
      rng = rng * 1103515245u + 12345u;
      // Mostly plain text, with runs of symbols now and then.
      const uint32_t r = (rng >> 8) % 100;
      text.push_back(r < 85 ? pieces[r % 2] : pieces[2 + r % 5]);
    }
    ASSERT_EQ(escapeIpf(text), reference(text)) << "round " << round;
    // Appended to text already there, the cut counts from where it starts.
    std::string appended = "lead:";
    appendEscapedIpf(appended, text);
    ASSERT_EQ(appended, "lead:" + reference(text)) << "round " << round;
  }
}

TEST(CutEscaped, NeverLeavesHalfASymbol) {
  EXPECT_EQ(cutEscaped("short", 45), "short");
  EXPECT_EQ(cutEscaped("abcdef&colon.", 8), "abcdef");             // cut inside the symbol
  EXPECT_EQ(cutEscaped("abcdef&colon.xyz", 13), "abcdef&colon.");  // symbol ends at the cut
  EXPECT_EQ(cutEscaped("abc&amp.defgh", 10), "abc&amp.de");
  EXPECT_EQ(cutEscaped(std::string(50, 'y'), 45), std::string(45, 'y'));
  // Width 0: nothing, not the text up to the last symbol.
  EXPECT_EQ(cutEscaped("orz &amp.x", 0), "");
}

}  // namespace
}  // namespace kv::ipf
