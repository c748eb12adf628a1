// Configuration text: the line parser on one raw line, then the whole reader
// with every keyword handler on the input as a configuration file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "config/config.h"
#include "model/records.h"
#include "platform/console.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void parseOneLine(const uint8_t* data, size_t size) {
  // As the reader hands it over: at most 254 characters and a zero.
  const size_t n = size < kv::config::kLineBufferSize - 1 ? size : kv::config::kLineBufferSize - 1;
  std::vector<char> line(data, data + n);
  line.push_back('\0');
  const size_t before = std::strlen(line.data());
  const kv::config::ConfigLine parsed = kv::config::parseConfigLine(line.data());
  const char* parameter = parsed.parameter;
  if (parsed.type == kv::config::LineType::kComment)
    check(parameter == nullptr && parsed.keyword == nullptr);
  if (parsed.type == kv::config::LineType::kKeyword) check(parsed.keyword != nullptr);
  if (parameter) {
    // The parameter lies inside the line and starts a word.
    check(parameter > line.data() && parameter < line.data() + before);
    check(*parameter != ' ' && *parameter != '\r' && *parameter != '\n' && *parameter != '\0');
    (void)kv::config::firstWord(parameter);
    for (const char* w = parameter; w; w = kv::config::nextWord(w))
      check(w >= parameter && w < line.data() + before);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  parseOneLine(data, size);

  kv::RunSettings settings;
  kv::platform::StringConsole err;
  try {
    kv::config::processConfiguration(settings, err,
                                     std::string(reinterpret_cast<const char*>(data), size));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // Whatever was read, the settings stay usable by the rest of the run.
  kv::deriveListTotals(settings);
  for (const auto& specs : settings.listSpecs) {
    for (const kv::ListSpec& spec : specs) {
      (void)kv::listFileName(spec);
      check(std::strlen(spec.fileName) < sizeof spec.fileName);
      check(std::strlen(spec.fileExt) < sizeof spec.fileExt);
    }
  }
  check(std::strlen(settings.title) < sizeof settings.title);
  check(std::strlen(settings.areaFileName) < sizeof settings.areaFileName);
  check(std::strlen(settings.notFoundDesc) < sizeof settings.notFoundDesc);
  check(std::strlen(settings.offlineDesc) < sizeof settings.offlineDesc);
  check(std::strlen(settings.orphanDesc) < sizeof settings.orphanDesc);
  check(std::strlen(settings.filesBbsDir) < sizeof settings.filesBbsDir);
  return 0;
}
