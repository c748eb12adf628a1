// The structural checker the IPF list tests rely on must itself catch the
// faults that stop the IPF compiler.
#include <gtest/gtest.h>

#include <string>

#include "support/ipf_structure.h"

namespace kv::test {
namespace {

const std::string kHead = ":userdoc.\n:title.T\n:h1 id=P1.Page\n";
const std::string kTail = ":euserdoc.\n";

TEST(IpfStructure, AcceptsASoundDocument) {
  const std::string doc = kHead +
                          ":p.See :link reftype=hd refid=P1.here:elink.&colon. text: more\r\n"
                          ":artwork align=center name='KORVENTA.BMP'.\n"
                          ":dl tsize=20 compact.\n:dt.:link refid=F$0 reftype=fn.A:elink.\n"
                          ":dd.x &amp. y\n:fn id=F$0.  1K:efn.\n:edl.\n"
                          ":table cols='12 15 38' frame=box rules=both.\n:row.:c.a:c.b:c.c\n"
                          ":lines align=left.note:elines.\n:etable.\n" +
                          kTail;
  EXPECT_TRUE(checkIpfStructure(doc).empty());
}

TEST(IpfStructure, FindsTheFaultsTheCompilerRejects) {
  struct Case {
    const char* name;
    std::string body;
  };
  const Case cases[] = {
      {"list never closed", ":dl.\n:dt.a\n:dd.b\n"},
      {"stray list end", ":edl.\n"},
      {"crossed blocks", ":lines.\n:cgraphic.\n:elines.\n:ecgraphic.\n"},
      {"link to a missing id", ":link reftype=hd refid=NOPE.x:elink.\n"},
      {"id defined twice", ":h2 id=P1.Again\n"},
      {"unescaped colon", "Drive C:DOS\n"},
      {"bare ampersand", "Tom & Jerry\n"},
      {"row outside a table", ":row.:c.a\n"},
      {"text entry before the first row", ":table cols='5'.\n:lines.x:elines.\n:row.:c.a\n:etable.\n"},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(checkIpfStructure(kHead + c.body + kTail).empty()) << c.name;
}

}  // namespace
}  // namespace kv::test
