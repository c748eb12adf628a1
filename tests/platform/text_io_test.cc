// Text files in and out: C text-mode reading, CR LF writing, consoles.
#include <climits>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/out_file.h"
#include "platform/rc.h"
#include "platform/text_stream.h"

namespace kv::platform {
namespace {

// getLine works like fgets with a buffer of size bytes, so each piece holds at most size - 1
// bytes. For example, size 4 gives "abc" pieces.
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
  // The CR of CR CR LF that meets the LF goes away, and the first CR stays. A lone CR at the end
  // stays too.
  EXPECT_EQ(lines("a\r\r\nb\r", 80), (Lines{"a\r\n", "b\r"}));  // only CR LF loses its CR
  EXPECT_EQ(lines("", 80), Lines{});
  EXPECT_EQ(lines(std::string("a\0b\n", 4), 80), (Lines{std::string("a\0b\n", 4)}));
  EXPECT_TRUE(TextStream(std::string("a\n\0", 3)).holdsNul());
  // This Ctrl-Z ends the file, so nothing after it is counted. In the next case a NUL follows it,
  // so it is no end and the NUL is text.
  EXPECT_FALSE(TextStream(std::string("a\n\x1a\r\n", 5)).holdsNul());
  EXPECT_TRUE(TextStream(std::string("a\n\x1a\0", 4)).holdsNul());  // a Ctrl-Z with text after
}

// A Ctrl-Z ends the file only when nothing but line ends, blanks and more
// Ctrl-Z bytes follow it; any other one is read as nothing.
TEST(TextStream, CtrlZEndsOnlyATailOfBlanks) {
  struct Case {
    const char* what;
    std::string data;
    Lines expected;
  };
  // "between CR and LF": once the Ctrl-Z is dropped, the CR and LF become one line end. "only the
  // last tail": the first Ctrl-Z has text after it, so it is skipped and its LF makes the "\n"
  // line.
  const Case cases[] = {
      {"alone", "\x1a", {}},
      {"at the end", "a\r\nb\r\n\x1a", {"a\n", "b\n"}},
      {"at the end of a line without a line end", "a\r\nb\x1a", {"a\n", "b"}},
      {"followed by CR LF", "a\r\n\x1a\r\n", {"a\n"}},
      {"followed by blanks, tabs and line ends", "a\n\x1a \t\r\n  \n", {"a\n"}},
      {"a run of them (record padding)", "a\r\n\x1a\x1a\x1a\x1a", {"a\n"}},
      {"blanks before the first of a run", "a\n\x1a \x1a\r\n\x1a", {"a\n"}},
      {"a blank before it stays", "a \x1a\r\n", {"a "}},
      {"mid-line",
       "ab\x1a"
       "cd\r\n",
       {"abcd\n"}},
      {"mid-file, lines follow",
       "a\r\n\x1a"
       "b\r\nc\r\n",
       {"a\n", "b\n", "c\n"}},
      {"between CR and LF", "a\r\x1a\nb\n", {"a\n", "b\n"}},
      {"old end mark, lines appended, new end mark",
       "a\r\n\x1a\x1a"
       "b\r\n\x1a",
       {"a\n", "b\n"}},
      {"pasted DIZ block",
       "A.ZIP Tool\r\n  line 1\r\n  line 2\x1a\r\nB.ZIP next\r\n",
       {"A.ZIP Tool\n", "  line 1\n", "  line 2\n", "B.ZIP next\n"}},
      {"only the last tail ends the file",
       "\x1a\n\x1a"
       "a\n\x1a\n",
       {"\n", "a\n"}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines(c.data, 80), c.expected) << c.what;
  // Line limits count the text after the Ctrl-Z bytes are gone.
  EXPECT_EQ(lines("ab\x1a\x1a"
                  "cd\n",
                  5),
            (Lines{"abcd", "\n"}));
}

// Size 4: "abcdefg" splits into 3-byte pieces. In "abc\r\n" the CR LF becomes the "\n" piece after
// "abc".
TEST(TextStream, ALongLineArrivesInPieces) {
  EXPECT_EQ(lines("abcdefg\r\nh\n", 4), (Lines{"abc", "def", "g\n", "h\n"}));
  EXPECT_EQ(lines("abc\r\n", 4), (Lines{"abc", "\n"}));
}

// The text after the Ctrl-Z rule, byte by byte: a Ctrl-Z followed only by
// line ends, blanks and Ctrl-Z bytes ends it, any other one is skipped.
std::string textOf(const std::string& data) {
  // Scans the rest of the data for each Ctrl-Z, which is quadratic but fine for the short inputs
  // it serves.
  std::string text;
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] != '\x1a') {
      text.push_back(data[i]);
      continue;
    }
    const std::string_view tail("\r\n \t\x1a");
    bool onlyTail = true;
    for (size_t k = i + 1; k < data.size(); ++k)
      onlyTail = onlyTail && tail.find(data[k]) != std::string_view::npos;
    // The first Ctrl-Z with only tail bytes after it drops itself and everything after. Any
    // earlier Ctrl-Z is just not copied.
    if (onlyTail) break;
  }
  return text;
}

// fgets() in C text mode, byte by byte, as the reference for every small input.
std::vector<std::string> referenceLines(const std::string& raw, size_t size) {
  // Ctrl-Z bytes are handled first, so line limits count only the text that is left, as TextStream
  // does.
  const std::string data = textOf(raw);
  const size_t end = data.size();
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < end) {
    std::string line;
    while (pos < end && line.size() < size - 1) {
      // A CR right before an LF is skipped without counting toward the limit, so a piece never
      // ends between them. A CR as the last byte of the data stays.
      if (data[pos] == '\r' && pos + 1 < end && data[pos + 1] == '\n') {
        ++pos;
        continue;
      }
      line.push_back(data[pos++]);
      if (line.back() == '\n') break;
    }
    out.push_back(line);
  }
  return out;
}

// Every string of up to 6 bytes over these 6 bytes, 55987 inputs in all, is read at buffer sizes 2
// to 5. Size 2 means one byte per piece.
TEST(TextStream, EveryShortInputReadsAsFgetsWould) {
  const char alphabet[] = {'a', '\r', '\n', '\x1a', '\0', ' '};
  constexpr size_t kLetters = sizeof alphabet;
  for (size_t length = 0; length <= 6; ++length) {
    size_t count = 1;
    for (size_t i = 0; i < length; ++i) count *= kLetters;
    for (size_t code = 0; code < count; ++code) {
      std::string data;
      // Turns code into base-6 digits, least significant first, one byte per digit.
      for (size_t i = 0, c = code; i < length; ++i, c /= kLetters)
        data.push_back(alphabet[c % kLetters]);
      for (size_t size = 2; size <= 5; ++size)
        ASSERT_EQ(lines(data, size), referenceLines(data, size))
            << "length " << length << " code " << code << " size " << size;
    }
  }
}

// A HostWriteFile that appends to a caller's string. failAfterWrites -1 never fails. A positive n
// lets n writes succeed, and every later write returns kRcDiskFull without appending.
class MemoryFile : public HostWriteFile {
 public:
  explicit MemoryFile(std::string& sink, int failAfterWrites = -1, int closeRc = 0)
      : sink_(sink), left_(failAfterWrites), closeRc_(closeRc) {}
  int write(const char* data, size_t size) override {
    // Failed writes are counted too. The counter is shared, so a test can still read it after
    // OutFile owns the file.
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
  // Only '\n' gains a CR, so an existing CR LF becomes CR CR LF. High bytes and Ctrl-Z pass
  // through, and close adds nothing.
  EXPECT_EQ(sink, "a\r\nb\r\r\n\r\nn=42\r\n\xCD\x1a");
}

// OutFile::printf formats common conversions itself; every text must be
// what the C library's printf gives (with each '\n' then written as CR LF).
template <typename... Args>
void expectPrintfAsC(const char* fmt, Args... args) {
  std::string sink;
  OutFile out(std::make_unique<MemoryFile>(sink));
  out.printf(fmt, args...);
  EXPECT_EQ(out.close(), 0) << fmt;
  // A null buffer makes snprintf return only the length. The extra byte holds the terminator,
  // which resize then drops.
  const int n = std::snprintf(nullptr, 0, fmt, args...);
  ASSERT_GE(n, 0) << fmt;
  std::string want(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(want.data(), want.size(), fmt, args...);
  want.resize(static_cast<size_t>(n));
  std::string expected;
  for (char c : want) {
    if (c == '\n') expected.push_back('\r');
    expected.push_back(c);
  }
  EXPECT_EQ(sink, expected) << "format \"" << fmt << "\"";
}

TEST(OutFile, PrintfWritesWhatTheCLibraryWrites) {
  const char* longText = "A description well over twelve characters";
  expectPrintfAsC("%-12.12s %15s |%-s\n", "LONGNAME.ZIPX", "  12K 1-02-24*", longText);
  expectPrintfAsC("%-12.12s|%12s|%.3s|%-5s|%5.2s|%s", "A.ZIP", "B", "abcdef", "ab", "xyz", "");
  expectPrintfAsC("%*s%-.*s\n", 12, "", 20, longText);
  // A negative width from '*' left-justifies in 6 columns. A negative precision acts as if none
  // were given.
  expectPrintfAsC("%*s|%-*s|%.*s|%-.*s", -6, "neg", 4, "x", -1, "all of it", 0, "none");
  expectPrintfAsC("%c%c\n%5c|%-3c|", '\x10', 'W', 'z', '\xCD');
  // The NUL from %c is counted in snprintf's length, so the expected text holds it too.
  expectPrintfAsC("a%cb", 0);  // a NUL byte is written too
  expectPrintfAsC("%d %i %5d %-5d| %05d %-05d| %.3d %8.3d %.0d|%.0d", 42, -7, -42, 42, -42, 42, 7,
                  -7, 0, 3);
  expectPrintfAsC("%d %d %u", INT_MIN, INT_MAX, UINT_MAX);
  expectPrintfAsC("%ld %lu %lld %llu %6lu", LONG_MIN, ULONG_MAX, LLONG_MIN, ULLONG_MAX, 12ul);
  // Values are narrowed as C does: %hu of 70000 gives 4464, %hhu of 300 gives 44, and %hhd of 200
  // gives -56.
  expectPrintfAsC("%hu %hd %hhu %hhd %zu %zd", 70000, 70000, 300, 200, size_t{123}, size_t{456});
  expectPrintfAsC("%%|%5%|100%% done\n");
  expectPrintfAsC(":fn id=F$%lu.%s:efn.\n%s id=%.8sP%d.", 17ul, "x", ":h3", "LONGAREANAME", 2);
  // The general path: other conversions and flags, outsized fields.
  expectPrintfAsC("%x %X %o %+d % d %#x %5.1f %e %g", 255, 255, 8, 5, 5, 255, 3.14159, 1e10, 0.5);
  // The width -9000 from '*' means left-justified in 9000 columns.
  expectPrintfAsC("%8000d|%*d|%.5000d", 1, -9000, 2, 3);
}

TEST(OutFile, RemembersTheFirstErrorAndStopsWriting) {
  std::string sink;
  // One write succeeds, and close would report kRcAccessDenied.
  auto file = std::make_unique<MemoryFile>(sink, 1, kRcAccessDenied);
  auto writes = file->writes;
  OutFile out(std::move(file));
  std::string big(300000, 'x');  // more than the write buffer holds
  out.write(big);                // first buffer goes out
  out.write(big);                // the next one fails
  EXPECT_EQ(out.error(), kRcDiskFull);
  out.write(big);
  EXPECT_EQ(out.close(), kRcDiskFull);  // not the close's own failure
  // Two calls: the good one and the failing one. Neither the third write nor the close flush
  // reached the file.
  EXPECT_EQ(*writes, 2);
  EXPECT_EQ(out.close(), kRcDiskFull);
}

TEST(OutFile, ReportsAFailingClose) {
  std::string sink;
  OutFile out(std::make_unique<MemoryFile>(sink, -1, kRcDiskFull));
  // Zero padding gives 1999 zeros and a 7. All 2000 bytes reach the sink even though close fails.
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
  } cases[] = {{'A', 437, "A"},       {0x80, 437, "\u00C7"}, {0xB0, 437, "\u2591"},
               {0xBA, 437, "\u2551"}, {0xC4, 437, "\u2500"}, {0xCD, 437, "\u2550"},
               {0xDB, 437, "\u2588"}, {0xE1, 437, "\u00DF"}, {0xFF, 437, "\u00A0"},
               {0x9B, 437, "\u00A2"}, {0x9B, 850, "\u00F8"}, {0xDB, 850, "\u2588"},
               {0xD5, 850, "\u0131"}, {0xF0, 850, "\u00AD"}, {0xFE, 850, "\u25A0"}};
  // 0x9B differs between the code pages: a cent sign in 437 and ø in 850.
  for (const Case& k : cases)
    EXPECT_EQ(codePageToUtf8(k.byte, k.cp), k.utf8)
        << std::hex << int(k.byte) << " cp" << std::dec << k.cp;
}

// Writes through a StreamConsole to a temporary file, flushes it, then reads the bytes back from
// the start.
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
  // CR passes through unchanged, and only the code-page byte becomes UTF-8.
  EXPECT_EQ(throughStream(true, 850, "\x9D\r"), "\u00D8\r");
  FILE* f = std::tmpfile();
  EXPECT_FALSE(StreamConsole::wantsUtf8(f));  // not a terminal
  std::fclose(f);
}

}  // namespace
}  // namespace kv::platform
