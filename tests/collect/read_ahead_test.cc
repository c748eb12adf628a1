// Reading ahead on helper threads: the collection of a BBS with many areas is
// the same, message for message, whatever the number of threads, and a
// failure of a read made on a helper ends the collection where the same read
// would have ended it on one thread.
#include "collect/read_ahead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "collect_fixture.h"

namespace kv::test {
namespace {

// A FakeFs that notes which threads searched directories.
class WatchedFs : public FakeFs {
 public:
  int listDir(const std::string& dir, std::vector<std::string>& names) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      threads_.insert(std::this_thread::get_id());
    }
    return FakeFs::listDir(dir, names);
  }
  std::set<std::thread::id> threads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return threads_;
  }

 private:
  std::mutex mutex_;
  std::set<std::thread::id> threads_;
};

// Sixty areas: own and shared directories, a missing directory, a missing
// description file, an area on an unmapped drive, excluded files, a file
// named with a path, offline files and kept comment lines.
struct ManyAreas : CollectFixture {
  explicit ManyAreas(unsigned threads) {
    ctx.threads = threads;
    ctx.settings.progressLevel = ProgressLevel::kVerbose;
    ctx.settings.keepOrderNeeded = true;
    ctx.settings.fileExcludes = {"*.BAK"};
    withOrphanList();
    fs.addFile("/c/ELSEWHERE/FAR.ZIP", "far away");
    for (int i = 0; i < 60; ++i) {
      const std::string name = "A" + std::to_string(i);
      // Every fifth area shares the directory of the area before it.
      const int dirNumber = i % 5 == 4 ? i - 1 : i;
      const std::string dir = "D" + std::to_string(dirNumber);
      std::string filesBbs = ";\n;\n;\n;\n;\n;\n;\n;\n; comment of " + name + "\n";
      const int files = (i * 7) % 31;
      if (i % 5 != 4) {
        for (int f = 0; f < files; ++f) {
          const std::string file = "F" + std::to_string(f) + (f % 9 == 8 ? ".BAK" : ".ZIP");
          fs.addFile("/c/FILES/" + dir + "/" + file, std::string(static_cast<size_t>(f), 'x'),
                     FakeFs::kDefaultTime - 86400 * f);
        }
      }
      for (int f = 0; f < files; f += 3)
        filesBbs += "F" + std::to_string(f) + ".ZIP in " + name + "\n";
      filesBbs += "GONE.ZIP offline in " + name + "\n";
      if (i == 17) filesBbs += "C:\\ELSEWHERE\\FAR.ZIP named with its path\n";
      const std::string path = "C:\\FILES\\" + dir + "\\";
      if (i == 23) {
        addArea(name.c_str(), "C:\\FILES\\NOWHERE\\");
      } else if (i == 31) {
        addArea(name.c_str(), "Q:\\FILES\\UNMAPPED\\");
      } else if (i == 42) {
        fs.addDir("/c/FILES/" + dir);
        addArea(name.c_str(), path.c_str());  // no description file
      } else {
        fs.addFile("/c/FILES/" + dir + "/FILES.BBS", filesBbs);
        addArea(name.c_str(), path.c_str());
      }
    }
  }
};

struct Collected {
  uint32_t count;
  std::string out, err, chain;
};

Collected collectWith(unsigned threads) {
  ManyAreas bbs(threads);
  const uint32_t count = bbs.collect();
  return {count, bbs.out.text, bbs.err.text, bbs.dump()};
}

TEST(ReadAhead, ManyAreasCollectTheSameOnAnyNumberOfThreads) {
  const Collected one = collectWith(1);
  ASSERT_GT(one.count, 300u);
  // The one-thread run met every case the fixture sets up.
  EXPECT_NE(one.err.find("Drive Q: is not mapped"), std::string::npos) << one.err;
  EXPECT_NE(one.err.find("Could not open inputfile: C:\\FILES\\D42\\FILES.BBS"), std::string::npos);
  EXPECT_NE(one.chain.find("FAR.ZIP"), std::string::npos);
  EXPECT_NE(one.out.find("    25\r"), std::string::npos);
  for (unsigned threads : {2u, 3u, 8u}) {
    SCOPED_TRACE(threads);
    // Helpers race one another: a few runs give them the chance to.
    for (int run = 0; run < 5; ++run) {
      const Collected many = collectWith(threads);
      EXPECT_EQ(many.count, one.count);
      EXPECT_EQ(many.out, one.out);
      EXPECT_EQ(many.err, one.err);
      EXPECT_EQ(many.chain, one.chain);
    }
  }
}

// Memory runs out in one read: the collection stops there with the same
// output before it, whichever thread made the read.
TEST(ReadAhead, FailureOfAReadEndsTheCollectionWhereItHappened) {
  struct Case {
    FakeFs::Op op;
    const char* path;
    const char* lastArea;
    const char* nextArea;
  };
  const Case cases[] = {
      {FakeFs::Op::ListDir, "/c/FILES/D36", "(area A36)", "(area A37)"},
      {FakeFs::Op::Read, "/c/FILES/D20/FILES.BBS", "(area A20)", "(area A21)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string serialOut, serialErr;
    for (unsigned threads : {1u, 4u}) {
      ManyAreas bbs(threads);
      bbs.fs.exhaustMemoryOn(c.op, c.path);
      EXPECT_THROW(bbs.collect(), std::bad_alloc);
      if (threads == 1) {
        serialOut = bbs.out.text;
        serialErr = bbs.err.text;
      } else {
        EXPECT_EQ(bbs.out.text, serialOut);
        EXPECT_EQ(bbs.err.text, serialErr);
      }
    }
    EXPECT_NE(serialOut.find(c.lastArea), std::string::npos);
    EXPECT_EQ(serialOut.find(c.nextArea), std::string::npos);
  }
}

TEST(ReadAhead, HelpersReadAheadOfTheCaller) {
  WatchedFs fs;
  platform::FixedClock clock(FakeFs::kDefaultTime);
  platform::Environment env{{{"OS2_DRIVE_C", "/c"}}};
  platform::StringConsole out, err;
  platform::Host host(fs, clock, env, err);
  RunContext ctx(host, out, err);
  std::vector<bool> scans;
  for (int i = 0; i < 4; ++i) {
    const std::string dir = "D" + std::to_string(i);
    fs.addFile("/c/" + dir + "/" + dir + ".ZIP", "z");
    fs.addFile("/c/" + dir + "/FILES.BBS", dir + ".ZIP described\n");
    AreaEntry a;
    copyText(a.name, dir);
    copyText(a.downloadPath, "C:\\" + dir + "\\");
    ctx.areas.push_back(a);
    scans.push_back(true);
  }
  collect::ReadAhead reads(ctx, scans, 2);
  // Nothing is taken yet, so only a helper can have searched.
  for (int wait = 0; wait < 500 && fs.threads().empty(); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::set<std::thread::id> searchers = fs.threads();
  ASSERT_FALSE(searchers.empty());
  EXPECT_EQ(searchers.count(std::this_thread::get_id()), 0u);
  for (size_t i = 0; i < 4; ++i) {
    const collect::DirectoryListing listing = reads.takeListing(i);
    ASSERT_EQ(listing.files.size(), 2u);
    EXPECT_EQ(listing.files[0].name, "D" + std::to_string(i) + ".ZIP");
    EXPECT_EQ(listing.files[1].name, "FILES.BBS");
    const collect::DescriptionFile file = reads.takeDescriptions(i);
    EXPECT_EQ(file.rc, 0);
    EXPECT_EQ(file.data, "D" + std::to_string(i) + ".ZIP described\n");
  }
}

}  // namespace
}  // namespace kv::test
