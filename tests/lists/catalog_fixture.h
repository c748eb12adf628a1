// CatalogWorld: a small area table and collection built by hand over a
// HostFixture, for the tests of the DUP, ORP, OK and FILES.BBS writers.
//
//   CatalogWorld w;
//   AreaEntry& util = w.area("UTIL", "C:\\FILES\\UTIL\\");
//   w.file(util, "A.ZIP", 1000, kv::packDate(1994, 7, 3), "An archive");
//   w.finish();                      // pointer array, counts, sort names
//   kv::lists::writeDupList(w.ctx, spec);
//   expectSameBytes(w.f.fs.file("/KORVENTA.DUP"), w.expected("dup/exempt_pairs.txt"));
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "model/records.h"
#include "model/run_context.h"
#include "support/expect_bytes.h"
#include "support/host_fixture.h"

namespace kv::test {

struct CatalogWorld {
  CatalogWorld() : ctx(f.ctx) {
    ctx.areas.reserve(32);  // entries point into the table
    copyText(ctx.settings.runTimeText, "Sat Jun 15 12:00");
    ctx.host.setSystemInfo({"Linux", 6, 1});
    ctx.settings.wordBits = 64;
  }

  AreaEntry& area(const char* name, const char* downloadPath, Privilege privilege = kPrivNormal,
                  const char* description = "") {
    AreaEntry& a = ctx.areas.emplace_back();
    copyText(a.name, name);
    copyText(a.downloadPath, downloadPath);
    copyText(a.description, description);
    a.privilege = privilege;
    a.recordIndex = static_cast<uint16_t>(ctx.areas.size() - 1);
    return a;
  }

  // A present file (date 0: offline) whose arrival date is its write date.
  FileEntry& file(AreaEntry& a, const char* name, uint64_t size, PackedDate date,
                  const char* description, Privilege privilege = kPrivNormal,
                  int16_t sequence = -1) {
    FileEntry* e = ctx.collection.newEntry();
    e->area = &a;
    ctx.collection.setName(*e, name);
    e->size = size;
    e->writeDate = date;
    e->writeTime = date ? packTime(10, 0, 0) : 0;
    e->arrivalDate = e->writeDate;
    e->arrivalTime = e->writeTime;
    e->description = description ? ctx.collection.newText(description) : nullptr;
    e->privilege = privilege;
    e->sequence = sequence;
    ctx.collection.append(nullptr, e);
    return *e;
  }

  FileEntry& text(AreaEntry& a, const char* text, Privilege privilege, int16_t sequence) {
    FileEntry* e = ctx.collection.newEntry();
    e->area = &a;
    e->description = ctx.collection.newText(text);
    e->privilege = privilege;
    e->sequence = sequence;
    e->flags = kFlagText;
    ctx.collection.append(nullptr, e);
    return *e;
  }

  // The pointer array in chain order, the counts, the longest area name and
  // the padded sort names.
  void finish() {
    size_t width = 0;
    for (const AreaEntry& a : ctx.areas) width = std::max(width, std::string(a.name).size());
    for (AreaEntry& a : ctx.areas) {
      std::string padded(a.name);
      padded.resize(width, ' ');
      copyText(a.sortName, padded);
    }
    ctx.areaNameWidth = static_cast<uint16_t>(width);
    ctx.entries.clear();
    ctx.keptOrders = {};
    for (FileEntry* e = ctx.collection.head; e; e = e->next) ctx.entries.push_back(e);
    ctx.settings.entryCount = static_cast<uint32_t>(ctx.entries.size());
    ctx.settings.areaCount = static_cast<uint16_t>(ctx.areas.size());
  }

  static std::string expected(const std::string& relative) {
    std::string data = readTestData("lists/" + relative);
    EXPECT_FALSE(data.empty()) << "missing expected file " << relative;
    return data;
  }

  HostFixture f;
  RunContext& ctx;
};

// Compares whole outputs; a mismatch names the first differing line.
inline void expectSameBytes(const std::string& actual, const std::string& expected) {
  EXPECT_TRUE(sameBytes(actual, expected));
}

}  // namespace kv::test
