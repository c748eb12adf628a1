// Block-letter rows and banners in the four built-in fonts.
#pragma once

#include <string>

#include "model/records.h"
#include "platform/out_file.h"

namespace kv::lists {

// Row count of font `font` (0 for font 0; fonts outside 1..4 draw font 2).
int fontRows(int font);

// One row of `text` (at most `maxChars` characters) in `font`, without a
// newline, in code page `codePage` (850 draws the half-block columns as BAh).
std::string blockLetterRow(const std::string& text, int maxChars, int font, int row, int codePage);

// Writes every row of the list's titleFont as "%s%s\n" with prefix and row.
void blockLetterBanner(platform::OutFile& out, int maxChars, const std::string& prefix,
                       const std::string& text, const ListSpec& spec, int codePage);

}  // namespace kv::lists
