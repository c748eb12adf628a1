// CatalogWorld: the ListFixture as the tests of the DUP, ORP, OK and
// FILES.BBS writers use it - areas with their own download paths, files
// given by position, the list title left empty - and the expected files of
// those lists.
//
//   CatalogWorld w;
//   AreaEntry& util = w.area("UTIL", "C:\\FILES\\UTIL\\");
//   w.file(util, "A.ZIP", 1000, kv::packDate(1994, 7, 3), "An archive");
//   w.finish();                      // pointer array, counts, sort names
//   kv::lists::writeDupList(w.ctx, spec);
//   expectSameBytes(w.fs.file("/KORVENTA.DUP"), w.expected("dup/exempt_pairs.txt"));
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "model/records.h"
#include "model/run_context.h"
#include "support/expect_bytes.h"
#include "support/list_fixture.h"

namespace kv::test {

struct CatalogWorld : ListFixture {
  CatalogWorld() {
    copyText(ctx.settings.title, "");
    copyText(ctx.settings.runTimeText, "Sat Jun 15 12:00");
  }

  AreaEntry& area(const char* name, const char* downloadPath, Privilege privilege = kPrivNormal,
                  const char* description = "") {
    AreaEntry& a = addArea(name, description, privilege);
    copyText(a.downloadPath, downloadPath);
    return a;
  }

  // A present file (date 0: offline), written at 10:00, whose arrival date
  // is its write date; a null description leaves the entry without one.
  FileEntry& file(AreaEntry& a, const char* name, uint64_t size, PackedDate date,
                  const char* description, Privilege privilege = kPrivNormal,
                  int16_t sequence = -1) {
    return addFile(
        a, {.name = name,
            .size = size,
            .date = date,
            .time = date ? packTime(10, 0, 0) : PackedTime{0},
            .description = description ? std::optional<std::string>(description) : std::nullopt,
            .privilege = privilege,
            .sequence = sequence});
  }

  FileEntry& text(AreaEntry& a, const char* text, Privilege privilege, int16_t sequence) {
    return addText(a, text, sequence, privilege);
  }

  // The pointer array in chain order, the counts, the longest area name and
  // the padded sort names.
  void finish() { build(); }

  static std::string expected(const std::string& relative) {
    std::string data = readTestData("lists/" + relative);
    EXPECT_FALSE(data.empty()) << "missing expected file " << relative;
    return data;
  }
};

// Compares whole outputs; a mismatch names the first differing line.
inline void expectSameBytes(const std::string& actual, const std::string& expected) {
  EXPECT_TRUE(sameBytes(actual, expected));
}

}  // namespace kv::test
