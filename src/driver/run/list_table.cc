#include "driver/run/korventa_run.h"
#include "ipf/ipf.h"
#include "lists/writers.h"

namespace kv {

// Each writer is filled in as its kind is built.
const ListStep kListSteps[kListKindCount] = {
    {kOrp, nullptr},
    {kDup, nullptr},
    {kOk, nullptr},
    {kBbs, nullptr},
    {kNew, nullptr},
    {kEmi, nullptr},
    {kGbl, nullptr},
    {kAll, nullptr},
    {kIpf, nullptr},
    {kIp2, nullptr},
    {kFil, nullptr},
};

}  // namespace kv
