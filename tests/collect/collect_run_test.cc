// A whole verbose run over a small tree reaches the entry array through the
// collection phase and prints its progress lines.
#include <gtest/gtest.h>

#include <string>

#include "driver/korventa_run.h"
#include "support/area_dat_builder.h"
#include "support/host_fixture.h"

namespace kv::test {
namespace {

TEST(CollectRun, VerboseRunOverSharedDirectories) {
  HostFixture f;
  f.fs.addFile("/AREA.DAT", AreaDatBuilder()
                                .addArea("TOOLS", "C:\\FILES\\TOOLS", kPrivTwit)
                                .addArea("MORE", "c:\\files\\tools", kPrivTwit, 0, "C:\\MORE.BBS")
                                .bytes());
  f.fs.addFile("/c/FILES/TOOLS/A.ZIP", "a");
  f.fs.addFile("/c/FILES/TOOLS/B.ZIP", "b");
  f.fs.addFile("/c/FILES/TOOLS/FILES.BBS", "A.ZIP tool\n");
  f.fs.addFile("/c/MORE.BBS", "A.ZIP more\nB.ZIP only more\nC.ZIP offline\n");
  const char* argv[] = {"korventa", "/V"};
  ASSERT_EQ(runKorventa(f.ctx, 2, argv), 0) << f.err.text;
  EXPECT_NE(f.out.text.find("Collecting file data\n"
                            "     0\tfiles in DL-dir c:\\files\\tools\\ (area MORE)\r"
                            "     3\n"
                            " \t -- OFFLINE --   C.ZIP\n"
                            "     4\tfiles (+1) after merging file descriptions for area MORE\n"
                            "     0\tfiles in DL-dir C:\\FILES\\TOOLS\\ (area TOOLS)\r"
                            "     0\n"
                            "     1\tfiles (+1) after merging file descriptions for area TOOLS\n"
                            "     1\torphans detected and dropped in total\n"),
            std::string::npos)
      << f.out.text;
  // A.ZIP twice (MORE first: its directory is spelt in lower case), B.ZIP,
  // C.ZIP offline; the scanned FILES.BBS was an orphan.
  EXPECT_EQ(f.ctx.entries.size(), 4u);
  EXPECT_EQ(f.ctx.settings.entryCount, 4u);
}

}  // namespace
}  // namespace kv::test
