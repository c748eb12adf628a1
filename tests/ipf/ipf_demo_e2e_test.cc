// The real program over the demo BBS: every IPF and IP2 source it writes
// must have the structure the IPF compiler needs, and the IPF list must name
// every file the IP2 list does (a compiler that ends a list early loses
// files). Beside the demo's own lists, IPF lists in description-file order
// cut into parts of two, newest first, and without privilege texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "support/ipf_structure.h"
#include "support/process_runner.h"
#include "support/temp_tree.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// The file names a list shows as terms (IPF) or first cells (IP2).
std::multiset<std::string> listedNames(const std::string& doc) {
  static const std::regex term(":dt\\.:link refid=F\\$[0-9]+ reftype=fn\\.([^:]*):elink\\.");
  static const std::regex row(":row\\.:c\\.([^:]*):c\\.");
  std::multiset<std::string> names;
  for (const std::regex* re : {&term, &row})
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), *re); it != std::sregex_iterator();
         ++it)
      names.insert((*it)[1]);
  return names;
}

class DemoIpf : public ::testing::Test {
 protected:
  DemoIpf() { fs::create_directories(root_ / "lists"); }

  ProcessResult run(const std::vector<std::string>& argv, const fs::path& cwd) {
    ProcessRun p;
    p.argv = argv;
    p.env = {{"OS2_DRIVE_C", (root_ / "bbs").string()}, {"SOURCE_DATE_EPOCH", "1765000000"}};
    p.cwd = cwd.string();
    return runProcess(p);
  }

  test::TempDir tmp_{"kv-ipf"};
  const fs::path& root_ = tmp_.path();
};

TEST_F(DemoIpf, EverySourceIsSoundAndListsEveryFile) {
  ProcessResult r = run({KV_BINARY_DIR "/bin/mkbbs", "sample", (root_ / "bbs").string()}, root_);
  ASSERT_EQ(r.exitCode, 0) << r.describe();
  std::string cfg = slurp(fs::path(KV_TEST_DATA_DIR) / "../../data/sample/KORVENTA.CFG");
  ASSERT_NE(cfg.find("IpfFileList"), std::string::npos);
  cfg +=
      "\nIpfFileList Sysop/* KEPT 2 /K /X\n"
      "Ip2FileList Sysop/* KEPT2 2 /K /X\n"
      "IpfFileList Sysop/* NEWEST 3 /D\n";
  std::ofstream(root_ / "bbs/MAX/KORVENTA.CFG", std::ios::binary) << cfg;
  r = run({KV_BINARY_DIR "/bin/korventa", "/Q", "@C:\\MAX\\KORVENTA.CFG"}, root_ / "lists");
  ASSERT_EQ(r.exitCode, 0) << r.describe();

  const std::pair<const char*, const char*> pairs[] = {
      {"KORVENTA.I~N", "IP2LIST.I~N"}, {"KEPT.I~S", "KEPT2.I~S"}, {"NEWEST.I~S", "KEPT2.I~S"}};
  for (const auto& [ipfName, ip2Name] : pairs) {
    SCOPED_TRACE(std::string(ipfName) + " / " + ip2Name);
    const std::string ipf = slurp(root_ / "lists" / ipfName);
    const std::string ip2 = slurp(root_ / "lists" / ip2Name);
    for (const std::string* doc : {&ipf, &ip2})
      for (const std::string& problem : checkIpfStructure(*doc)) ADD_FAILURE() << problem;
    const std::multiset<std::string> names = listedNames(ipf);
    EXPECT_GT(names.size(), 10u);
    EXPECT_EQ(names, listedNames(ip2));
  }
}

}  // namespace
}  // namespace kv::test
