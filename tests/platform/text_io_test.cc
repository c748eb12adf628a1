// Text files in and out: C text-mode reading, CR LF writing, consoles.
#include <cstdio>

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/out_file.h"
#include "platform/rc.h"
#include "platform/text_stream.h"

namespace kv::platform {
namespace {

std::vector<std::string> lines(const std::string& data, size_t size) {
  TextStream in(data);
  std::vector<std::string> out;
  std::string line;
  while (in.getLine(line, size)) out.push_back(line);
  return out;
}

using Lines = std::vector<std::string>;

TEST(TextStream, ReadsAsCTextMode) {
  EXPECT_EQ(lines("a\r\nb\nc", 80), (Lines{"a\n", "b\n", "c"}));
  EXPECT_EQ(lines("a\r\r\nb\r", 80), (Lines{"a\r\n", "b\r"}));  // only CR LF loses its CR
  EXPECT_EQ(lines("a\n\x1a" "b\n", 80), (Lines{"a\n"}));        // Ctrl-Z ends the file
  EXPECT_EQ(lines("\x1a", 80), Lines{});
  EXPECT_EQ(lines("", 80), Lines{});
  EXPECT_EQ(lines(std::string("a\0b\n", 4), 80), (Lines{std::string("a\0b\n", 4)}));
}

TEST(TextStream, ALongLineArrivesInPieces) {
  EXPECT_EQ(lines("abcdefg\r\nh\n", 4), (Lines{"abc", "def", "g\n", "h\n"}));
  EXPECT_EQ(lines("abc\r\n", 4), (Lines{"abc", "\n"}));
}

class MemoryFile : public HostWriteFile {
 public:
  explicit MemoryFile(std::string& sink, int failAfterWrites = -1, int closeRc = 0)
      : sink_(sink), left_(failAfterWrites), closeRc_(closeRc) {}
  int write(const char* data, size_t size) override {
    ++*writes;
    if (left_ == 0) return kRcDiskFull;
    if (left_ > 0) --left_;
    sink_.append(data, size);
    return 0;
  }
  int close() override { return closeRc_; }
  std::shared_ptr<int> writes = std::make_shared<int>(0);

 private:
  std::string& sink_;
  int left_;
  int closeRc_;
};

TEST(OutFile, WritesCrLfAndNothingElseTranslated) {
  std::string sink;
  OutFile out(std::make_unique<MemoryFile>(sink));
  out.write("a\nb\r\n");
  out.put('\n');
  out.printf("%s=%d\n\xCD\x1a", "n", 42);
  EXPECT_EQ(out.close(), 0);
  EXPECT_EQ(sink, "a\r\nb\r\r\n\r\nn=42\r\n\xCD\x1a");
}

TEST(OutFile, RemembersTheFirstErrorAndStopsWriting) {
  std::string sink;
  auto file = std::make_unique<MemoryFile>(sink, 1, kRcAccessDenied);
  auto writes = file->writes;
  OutFile out(std::move(file));
  std::string big(100000, 'x');
  out.write(big);  // first buffer goes out
  out.write(big);  // the next one fails
  EXPECT_EQ(out.error(), kRcDiskFull);
  out.write(big);
  EXPECT_EQ(out.close(), kRcDiskFull);  // not the close's own failure
  EXPECT_EQ(*writes, 2);
  EXPECT_EQ(out.close(), kRcDiskFull);
}

TEST(OutFile, ReportsAFailingClose) {
  std::string sink;
  OutFile out(std::make_unique<MemoryFile>(sink, -1, kRcDiskFull));
  out.printf("%0*d", 2000, 7);  // longer than any small format buffer
  EXPECT_EQ(out.close(), kRcDiskFull);
  EXPECT_EQ(sink.size(), 2000u);
}

TEST(Console, PrintfAndCodePageToUtf8) {
  StringConsole c;
  c.printf("%s %d %s\n", "rc", 5, std::string(600, 'y').c_str());
  EXPECT_EQ(c.text, "rc 5 " + std::string(600, 'y') + "\n");
  struct Case {
    unsigned char byte;
    int cp;
    const char* utf8;
  } cases[] = {{'A', 437, "A"},         {0x80, 437, "\u00C7"}, {0xB0, 437, "\u2591"},
               {0xBA, 437, "\u2551"},    {0xC4, 437, "\u2500"}, {0xCD, 437, "\u2550"},
               {0xDB, 437, "\u2588"},    {0xE1, 437, "\u00DF"}, {0xFF, 437, "\u00A0"},
               {0x9B, 437, "\u00A2"},    {0x9B, 850, "\u00F8"}, {0xDB, 850, "\u2588"},
               {0xD5, 850, "\u0131"},    {0xF0, 850, "\u00AD"}, {0xFE, 850, "\u25A0"}};
  for (const Case& k : cases)
    EXPECT_EQ(codePageToUtf8(k.byte, k.cp), k.utf8) << std::hex << int(k.byte) << " cp" << std::dec << k.cp;
}

std::string throughStream(bool utf8, int cp, const std::string& bytes) {
  FILE* f = std::tmpfile();
  StreamConsole c(f, utf8, cp);
  c.write(bytes);
  c.flush();
  std::rewind(f);
  std::string out;
  for (int ch; (ch = std::fgetc(f)) != EOF;) out.push_back(static_cast<char>(ch));
  std::fclose(f);
  return out;
}

TEST(StreamConsole, ConvertsOnlyWhenAskedTo) {
  EXPECT_EQ(throughStream(false, 437, "\xC9\xCD\xBB\n"), "\xC9\xCD\xBB\n");
  EXPECT_EQ(throughStream(true, 437, "\xC9\xCD\xBB\n"), "\u2554\u2550\u2557\n");
  EXPECT_EQ(throughStream(true, 850, "\x9D\r"), "\u00D8\r");
  FILE* f = std::tmpfile();
  EXPECT_FALSE(StreamConsole::wantsUtf8(f));  // not a terminal
  std::fclose(f);
}

}  // namespace
}  // namespace kv::platform
