#include "driver/korventa_run.h"
#include "ipf/ipf.h"
#include "lists/writers.h"

namespace kv {

// Each writer is filled in as its kind is built.
const ListStep kListSteps[kListKindCount] = {
    {kOrp, lists::writeOrpList},
    {kDup, lists::writeDupList},
    {kOk, lists::writeOkList},
    {kBbs, lists::writeBbsList},
    {kNew, lists::writeNewList},
    {kEmi, lists::writeEmiList},
    {kGbl, lists::writeGblList},
    {kAll, lists::writeAllList},
    {kIpf, ipf::writeIpfList},
    {kIp2, ipf::writeIp2List},
    {kFil, lists::writeFilesBbs},
    // The web lists come last, so whatever they do to the shared array
    // leaves every list above exactly as it was without them.
    {kHtml, lists::writeHtmlList},
    {kJson, lists::writeJsonList},
};

}  // namespace kv
