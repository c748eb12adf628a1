// The structural checker the IPF list tests rely on must itself catch the
// faults that stop the IPF compiler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ipf_structure.h"

namespace kv::test {
namespace {

// kHead opens the document and defines heading id P1, which the sound document's link targets and
// the "id defined twice" case clashes with; kTail closes the document, so each case body is
// checked between the two.
const std::string kHead = ":userdoc.\n:title.T\n:h1 id=P1.Page\n";
const std::string kTail = ":euserdoc.\n";

TEST(IpfStructure, AcceptsASoundDocument) {
  // The sound document mixes an escaped colon, the &amp. symbol, quoted attribute values, a CRLF
  // line end, a link to a footnote id, and a footnote that sits after the table and directly
  // before the next heading.
  const std::string doc = kHead +
                          ":p.See :link reftype=hd refid=P1.here:elink.&colon. text: more\r\n"
                          ":artwork align=center name='KORVENTA.BMP'.\n"
                          ":dl tsize=20 compact.\n:dt.:link refid=F$0 reftype=fn.A:elink.\n"
                          ":dd.x &amp. y\n:edl.\n"
                          ":table cols='12 15 38' frame=box rules=both.\n:row.:c.a:c.b:c.c\n"
                          ":lines align=left.note:elines.\n:etable.\n"
                          ":fn id=F$0.  1K:efn.\n:h2.Next page\n" +
                          kTail;
  // A sound document must produce an empty problem list, not merely a list without serious
  // entries.
  EXPECT_TRUE(checkIpfStructure(doc).empty());
}

TEST(IpfStructure, FindsTheFaultsTheCompilerRejects) {
  struct Case {
    const char* name;
    std::string body;
    // Matched as a substring anywhere in the joined report, so the checker's full wording may add
    // text around it.
    const char* problem;  // part of the problem the checker must name
  };
  const Case cases[] = {
      {"list never closed", ":dl.\n:dt.a\n:dd.b\n", ":dl. never closed"},
      {"stray list end", ":edl.\n", ":edl. closes :userdoc."},
      {"crossed blocks", ":lines.\n:cgraphic.\n:elines.\n:ecgraphic.\n",
       ":elines. closes :cgraphic."},
      {"link to a missing id", ":link reftype=hd refid=NOPE.x:elink.\n", "undefined id NOPE"},
      {"id defined twice", ":h2 id=P1.Again\n", "id P1 defined 2 times"},
      {"unescaped colon", "Drive C:DOS\n", "unknown tag :DOS"},
      {"bare ampersand", "Tom & Jerry\n", "'&' starts no known symbol"},
      {"row outside a table", ":row.:c.a\n", ":row. outside a table"},
      {"text entry before the first row",
       ":table cols='5'.\n:lines.x:elines.\n:row.:c.a\n:etable.\n",
       ":lines. inside a table before its first row"},
      // The layout the IPF list once had: each term's footnote inside the
      // definition list.
      {"footnote inside a definition list",
       ":dl.\n:dt.:link refid=F$0 reftype=fn.A:elink.\n:dd.b\n:fn id=F$0.1K:efn.\n:edl.\n",
       ":fn. inside :dl."},
      {"footnote in emphasis in a list", ":dl.\n:dt.a\n:dd.:hp1.:fn id=F$1.x:efn.:ehp1.\n:edl.\n",
       ":fn. inside :dl."},
      {"footnote in an ordered list", ":ol.\n:li.a\n:fn id=F$2.x:efn.\n:eol.\n",
       ":fn. inside :ol."},
      {"footnote in an unordered list", ":ul.\n:li.a\n:fn id=F$3.x:efn.\n:eul.\n",
       ":fn. inside :ul."},
      {"footnote in a simple list", ":sl.\n:li.a\n:fn id=F$4.x:efn.\n:esl.\n", ":fn. inside :sl."},
      {"footnote in a parameter list", ":parml.\n:pt.a\n:pd.b\n:fn id=F$5.x:efn.\n:eparml.\n",
       ":fn. inside :parml."},
      {"paragraph after a footnote",
       ":p.a:link refid=F$7 reftype=fn.b:elink.\n:fn id=F$7.x:efn.\n:p.Continue\n:h2.Next\n",
       "text between a footnote and the next heading"},
      {"footnote in a table", ":table cols='5'.\n:row.:c.a\n:fn id=F$6.x:efn.\n:etable.\n",
       ":fn. inside :table."},
  };
  for (const Case& c : cases) {
    // Each body is wrapped by kHead and kTail, so the cases that need heading P1 to exist rely on
    // kHead.
    const std::vector<std::string> problems = checkIpfStructure(kHead + c.body + kTail);
    std::string all;
    // Joining the problems with line ends lets a single search find the expected text in any one
    // of them.
    for (const std::string& p : problems) all += p + "\n";
    // A case passes as long as one reported problem contains the expected text; further problems
    // do not fail it, and a failure prints the case name and the whole report.
    EXPECT_NE(all.find(c.problem), std::string::npos) << c.name << ":\n" << all;
  }
}

}  // namespace
}  // namespace kv::test
