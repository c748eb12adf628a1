// The IPF hypertext lists: IPF (definition lists) and IP2 (tables).
#pragma once

#include <string>

#include "driver/records.h"
#include "driver/run_context.h"

namespace kv::ipf {

void writeIpfList(RunContext& ctx, ListSpec& spec);
void writeIp2List(RunContext& ctx, ListSpec& spec);

// IPF text escaping (colon, ampersand, grave accent) in a 2032-byte buffer.
std::string escapeIpf(const std::string& text);

}  // namespace kv::ipf
