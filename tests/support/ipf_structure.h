// A structural check of IPF source documents, as the IPF compiler would
// reject them: tags that must pair (:userdoc./:euserdoc., :dl./:edl.,
// :table./:etable., :fn./:efn., :lines./:elines., :cgraphic./:ecgraphic.,
// :hpN./:ehpN., :link./:elink.) open and close in order; every tag name is
// known (an unescaped colon in text shows up as an unknown tag); every '&'
// starts a known symbol; every link's refid names an id that the document
// defines exactly once; table rows sit inside tables; no footnote (:fn.)
// stands inside a list or table (:dl., :ol., :ul., :sl., :parml., :table.),
// and only a heading, a footnote or the document's end follows a footnote
// (the compiler drops other text up to the next heading).
#pragma once

#include <string>
#include <vector>

namespace kv::test {

// The problems found in `doc` (empty when the document is sound). Line ends
// may be LF or CR LF.
std::vector<std::string> checkIpfStructure(const std::string& doc);

}  // namespace kv::test
