// The writer of every list kind, in the order of the list-kind table
// (model/list_kinds.h), which the run follows.
#include "driver/korventa_run.h"
#include "filesbbs/files_bbs.h"
#include "ipf/ipf.h"
#include "lists/writers.h"

namespace kv {

constexpr ListStep kListSteps[kListKindCount] = {
    {kOrp, lists::writeOrpList},   {kDup, lists::writeDupList},     {kOk, lists::writeOkList},
    {kBbs, lists::writeBbsList},   {kNew, lists::writeNewList},     {kEmi, lists::writeEmiList},
    {kGbl, lists::writeGblList},   {kAll, lists::writeAllList},     {kIpf, ipf::writeIpfList},
    {kIp2, ipf::writeIp2List},     {kFil, filesbbs::writeFilesBbs}, {kHtml, lists::writeHtmlList},
    {kJson, lists::writeJsonList},
};

namespace {

// A row left out leaves a zero row at the end, whose kind is not that row's:
// the check below fails on it too. (Writers are not compared with null here:
// under the sanitizers a function's address is no constant.)
constexpr bool stepsFollowTheKinds() {
  for (int i = 0; i < kListKindCount; ++i)
    if (kListSteps[i].kind != kListKinds[i].kind) return false;
  return true;
}
static_assert(std::size(kListSteps) == kListKindCount, "a writer for every list kind");
static_assert(stepsFollowTheKinds(), "step i must write kind i, the row of the list-kind table");

}  // namespace
}  // namespace kv
