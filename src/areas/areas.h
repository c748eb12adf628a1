// The area file: reading the BBS's AREA.DAT and selecting the file areas
// that at least one configured list can show.
//
// AREA.DAT is a sequence of records of equal length (Maximus 2.00 and
// later). The first record carries the signature and the record length; the
// fields used are at fixed offsets from the start of each record, numbers
// little-endian. Bytes a record read would take from beyond the end of the
// file read as zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/failure.h"
#include "model/records.h"
#include "model/run_context.h"

namespace kv::areas {

// ---------------------------------------------------------------- layout

inline constexpr char kSignature[4] = {'A', 'D', 'A', 'T'};
inline constexpr size_t kRecordLengthOffset = 4;  // unsigned 16-bit
inline constexpr size_t kNameOffset = 8;          // zero-terminated
inline constexpr size_t kNameFieldSize = 40;
inline constexpr size_t kDownloadPathOffset = 398;
inline constexpr size_t kFilesBbsPathOffset = 638;
inline constexpr size_t kDescriptionOffset = 718;
inline constexpr size_t kTextFieldSize = 80;      // the three texts above
inline constexpr size_t kPrivilegeOffset = 798;   // signed 16-bit
inline constexpr size_t kGroupMaskOffset = 1112;  // unsigned 32-bit
// Bytes read from the start of every record.
inline constexpr size_t kRecordReadSize = 1120;
// The longest area name the area table holds.
inline constexpr size_t kMaxAreaName = 9;

// ---------------------------------------------------------------- reading

// Reads settings.areaFileName and fills ctx.areas (in file order),
// ctx.areaNameWidth and settings.areaCount with the selected areas; returns
// their number. Leaves the table untouched and returns 0 when no area is
// selected, and after the two "unsupported AREA.DAT format" lines on ctx.err
// when the signature is missing or the record length is 0.
//
// A record is selected when its download path is not empty and does not
// begin with a blank, its privilege is at most settings.maxListPrivilege,
// its group mask holds no group outside settings.listGroupMask and its name
// passes areaNameSelected(). A selected area whose name is longer than 9
// characters is skipped with "\tArea name too long, area skipped: %s\n" on
// ctx.err.
//
// Throws AreaFileUnreadable (model/failure.h) when the file cannot be read,
// std::bad_alloc when memory runs out. The 32-bit build counts records in 16 bits (as the file size
// divided by the record length); the 16-bit build (settings.wordBits == 16) in 32.
uint16_t readAreas(RunContext& ctx);

// The area name test: with no include prefixes, a name is selected unless
// it begins with an exclude prefix; otherwise it must begin with an include
// prefix and with no exclude prefix. Prefixes compare without regard to case.
bool areaNameSelected(const RunSettings& s, const char* name);

// The padded sort name of an area name for width `width`: a name that begins
// with a digit is right-aligned; any other name is left-aligned and the run
// of digits it ends with is moved to the right edge ("AB12" -> "AB  12").
std::string sortNameOf(const char* name, size_t width);

}  // namespace kv::areas
