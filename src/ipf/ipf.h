// The IPF hypertext lists: IPF (definition lists) and IP2 (tables).
//
// Both writers produce one source document for the IPF compiler per list
// specification: title and about pages, the overview page, one page per file
// area (further parts of a long area on their own pages) and the epilog. The
// documents are kept compilable: every list the writers open is closed,
// every link names an identifier the document defines, footnotes stand at
// the end of their page (never inside a list), and free text goes through
// escapeIpf. They name the bitmap KORVENTA.BMP, which must stand
// beside the source when it is compiled (the program does not write it).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "model/records.h"
#include "model/run_context.h"

namespace kv::ipf {

// Writes the IPF list (definition lists with footnotes) of `spec`. An output
// file that cannot be opened is reported on standard error (not at level Q)
// and the list is skipped.
void writeIpfList(RunContext& ctx, ListSpec& spec);
// Writes the IP2 list (three-column tables) of `spec`. An open failure is
// reported on standard output (not at level Q).
void writeIp2List(RunContext& ctx, ListSpec& spec);

// Escaping stops once this many bytes are written (a symbol in progress
// completes, so a result never exceeds kEscapeCut + 6 bytes).
inline constexpr size_t kEscapeCut = 2022;

// IPF text escaping: ':' becomes "&colon.", '&' "&amp." and '`' "&rbl."
// (required blank); every other byte, line ends included, is copied.
std::string escapeIpf(const std::string& text);
// escapeIpf(text) appended to `out` (the cut counts from where it starts).
void appendEscapedIpf(std::string& out, std::string_view text);

// The first `width` bytes of an escaped text, without a symbol cut in two
// (a symbol that would cross the cut is left out whole).
std::string cutEscaped(const std::string& escaped, size_t width);

}  // namespace kv::ipf
