// The collection that the NEW, EMI, GBL and BBS list tests share: three
// areas and a dozen entries around a fixed "today" of Thursday 15 June 2023,
// 12:00 UTC, with every kind of entry those lists treat differently: new,
// recent and old files, one dated tomorrow, an offline file, a Hidden and a
// Twit entry, a comment line, a huge file, one name in two areas and a file
// that arrived later than it was written.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "lists/writers.h"
#include "model/list_kinds.h"
#include "model/records.h"
#include "support/expect_bytes.h"
#include "support/list_fixture.h"

namespace kv::test {

struct NewestListsFixture : ListFixture {
  static constexpr int64_t kToday = 1686830400;  // 2023-06-15 12:00:00 UTC

  NewestListsFixture() : ListFixture(kToday) { copyText(ctx.settings.title, "KV"); }

  // The standard collection, in collection order.
  void buildStandard() {
    addArea("UTIL", "Utilities for every day");
    addArea("GAMES", "Games and puzzles");
    addArea("SYSOP", "Sysop only", kPrivSysop);
    addText("UTIL", "Files for the daily work", 1, kPrivTwit);
    addFile("UTIL", {.name = "ZIPPER.ZIP",
                     .size = 123456,
                     .date = packDate(2023, 6, 14),
                     .time = packTime(10, 30, 0),
                     .description = "Fast packer for all archives",
                     .sequence = 8});
    // Written in May, copied here on 1 June: the marks count from 1 June.
    addFile("UTIL", {.name = "ARCTOOL.EXE",
                     .size = 1535,
                     .date = packDate(2023, 5, 30),
                     .time = packTime(21, 5, 0),
                     .created = packDate(2023, 6, 1),
                     .createdTime = packTime(9, 0, 0),
                     .description = "Archive tool that handles every known format and repairs "
                                    "damaged archives on the fly",
                     .sequence = 9});
    addFile("UTIL", {.name = "GONE.ZIP", .description = "Lost file", .sequence = 10});
    addFile("UTIL", {.name = "HIDDEN.DAT",
                     .size = 4096,
                     .date = packDate(2023, 6, 13),
                     .time = packTime(8, 0, 0),
                     .description = "************ ORPHAN ************",
                     .privilege = kPrivHidden});
    addFile("UTIL", {.name = "TOMORROW.ZIP",
                     .size = 2000,
                     .date = packDate(2023, 6, 16),
                     .time = packTime(9, 0, 0),
                     .description = "Dated in the future",
                     .sequence = 11});
    addFile("GAMES", {.name = "CHESS.ZIP",
                      .size = 10238977,
                      .date = packDate(2023, 4, 1),
                      .time = packTime(0, 15, 0),
                      .description = "Chess",
                      .sequence = 8});
    addFile("GAMES", {.name = "ZIPPER.ZIP",
                      .size = 2048,
                      .date = packDate(2023, 6, 10),
                      .time = packTime(12, 30, 0),
                      .description = "Copy of the packer",
                      .sequence = 9});
    addFile("GAMES", {.name = "TWIT.TXT",
                      .size = 100,
                      .date = packDate(2023, 5, 20),
                      .time = packTime(13, 5, 0),
                      .description = "For everyone",
                      .privilege = kPrivTwit,
                      .sequence = 10});
    addFile("GAMES", {.name = "BIGDISK.ISO",
                      .size = 123456789,
                      .date = packDate(2023, 6, 5),
                      .time = packTime(23, 59, 0),
                      .description = "Disk image",
                      .sequence = 11});
    addFile("SYSOP", {.name = "SECRET.TXT",
                      .date = packDate(2023, 6, 12),
                      .time = packTime(7, 45, 0),
                      .description = "Sysop notes",
                      .privilege = kPrivSysop,
                      .sequence = 8});
    build();
  }

  // Runs a writer on `spec` and returns the bytes of the file it wrote.
  std::string run(void (*writer)(RunContext&, ListSpec&), ListSpec& spec) {
    writer(ctx, spec);
    const std::string name = listFileName(spec);
    EXPECT_TRUE(fs.has("/" + name)) << name << " was not written; stderr: " << err.text;
    return output(name);
  }
};

}  // namespace kv::test
