/*
 * Tests the reader and writer of a file's stored DOS attribute value. dosAttribCreationTime pulls
 * a creation time out of each versioned byte form or reports none, and dosAttribReadable says
 * whether a value is one the reader accepts. dosAttribWithCreationTime rewrites a value as version
 * 4 while keeping its attributes. Blobs are written as hex text and turned into bytes by hex(),
 * and written values are turned back by toHex(), so a mismatch shows both sides byte by byte. A
 * round-trip test ties writer and reader together, and the last test checks the Unix-to-NT time
 * conversions on their own.
 */
#include "platform/dosattrib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace kv::platform {
namespace {

// "00 05 b5 7d" -> bytes; blanks and line breaks are ignored.
std::string hex(const std::string& text) {
  // Built up byte by byte. A digit left unpaired at the end stays in digits and is dropped.
  std::string out;
  std::string digits;
  for (char c : text) {
    // Blanks only separate pairs for the reader, so a pair may also run across the seam of two
    // concatenated strings.
    if (c == ' ' || c == '\n') continue;
    digits.push_back(c);
    if (digits.size() == 2) {
      // Base 16, so the pair "a9" gives the byte 0xa9; a pair that is not hex makes std::stoul
      // throw and fails the test.
      out.push_back(static_cast<char>(std::stoul(digits, nullptr, 16)));
      digits.clear();
    }
  }
  return out;
}

// Lower-case digits with one blank between bytes, so both sides of a comparison come out in the
// same layout whatever spacing the case text used.
std::string toHex(const std::string& bytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out.push_back(' ');
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

// 2001-02-03T04:05:06.1234567Z, the creation time of the worked examples.
constexpr int64_t kExampleUnix = 981173106;
const std::string kExampleNt = "87 db c7 7d 96 8d c0 01";

// The worked examples: what Samba 4.17 and ksmbd write, and older forms.
const std::string kSmbdV5 =
    "00 00 05 00 05 00 00 00 11 00 00 00 20 00 00 00 a9 82 9f 75 4b 8a dd 01";
// The header ends in "00" and kExampleNt begins without a blank; hex() still pairs the digits
// correctly because the header has an even count of them. This value is 16 header bytes plus 8, 24
// bytes in all.
const std::string kV5 = "00 00 05 00 05 00 00 00 11 00 00 00 20 00 00 00" + kExampleNt;
// The example time is appended twice, so this form is 8 bytes longer than kV5.
const std::string kV4Ksmbd =
    "00 00 04 00 04 00 00 00 51 00 00 00 20 00 00 00" + kExampleNt + kExampleNt;
const std::string kV3Attr20 =
    "30 78 32 30 00 00 03 00 03 00 00 00 11 00 00 00"
    "20 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
    "00 00 00 00 00 00 00 00" +
    kExampleNt + "00 00 00 00 00 00 00 00";
const std::string kV3Attr1 =
    "30 78 31 00 03 00 03 00 11 00 00 00 01 00 00 00"
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
    "00 00 00 00" +
    kExampleNt + "00 00 00 00 00 00 00 00";
// Version 1 behind "0x22": attrib, ea_size, size, alloc_size, create, change.
const std::string kV1Attr22 =
    "30 78 32 32 00 00 01 00 01 00 00 00 22 00 00 00"
    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
    "00 00 00 00" +
    kExampleNt + "00 00 00 00 00 00 00 00";
// Version 2 behind "0x20": flags, attrib, ea_size, size, alloc, create,
// change, write, name "a".
const std::string kV2Attr21 =
    "30 78 32 30 00 00 02 00 02 00 00 00 00 00 00 00"
    "21 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
    "00 00 00 00 00 00 00 00" +
    kExampleNt +
    "00 00 00 00 00 00 00 00"
    "00 00 00 00 00 00 00 00 61 00";

struct ReadCase {
  const char* name;
  std::string blobHex;
  // std::nullopt means the reader must report no creation time, not a zero one.
  std::optional<int64_t> creation;
};

// Besides the well-formed forms, the table holds values the reader must still take (trailing
// bytes, non-zero padding, a hex string ahead of the body) and values it must refuse. For "short
// v5", cutting three characters off the hex text drops the final " 01", so the body is one byte
// short.
TEST(DosAttribReader, CreationTimeOfEachForm) {
  const ReadCase cases[] = {
      {"smbd 4.17 v5", kSmbdV5, 1797088459},  // 2026-12-12 15:14:19
      {"v5", kV5, kExampleUnix},
      {"v4 ksmbd", kV4Ksmbd, kExampleUnix},
      {"v3 0x20", kV3Attr20, kExampleUnix},
      {"v3 0x1", kV3Attr1, kExampleUnix},
      {"v1 (no flags)", kV1Attr22, kExampleUnix},
      {"v2 time never used", kV2Attr21, std::nullopt},
      {"hex only", "30 78 32 31 00", std::nullopt},
      {"hex only without NUL", "30 78 32 31", std::nullopt},
      {"trailing bytes", kV5 + "de ad be ef de ad be ef", kExampleUnix},
      {"non-zero padding", "00 ff 05 00 05 00 ff ff 11 00 00 00 20 00 00 00" + kExampleNt,
       kExampleUnix},
      {"hex string before v5",
       "30 78 32 31 00 00 05 00 05 00 00 00 11 00 00 00"
       "20 00 00 00" +
           kExampleNt,
       kExampleUnix},
      {"v5 create flag clear", "00 00 05 00 05 00 00 00 01 00 00 00 20 00 00 00" + kExampleNt,
       std::nullopt},
      {"v5 create time 0",
       "00 00 05 00 05 00 00 00 11 00 00 00 20 00 00 00"
       "00 00 00 00 00 00 00 00",
       std::nullopt},
      {"v5 all ones",
       "00 00 05 00 05 00 00 00 11 00 00 00 20 00 00 00"
       "ff ff ff ff ff ff ff ff",
       std::nullopt},
      {"v5 all ones but one",
       "00 00 05 00 05 00 00 00 11 00 00 00 20 00 00 00"
       "fe ff ff ff ff ff ff ff",
       std::nullopt},
      {"v4 create flag clear",
       "00 00 04 00 04 00 00 00 41 00 00 00 20 00 00 00" + kExampleNt + kExampleNt, std::nullopt},
      {"unknown version 6",
       "00 00 06 00 06 00 00 00 11 00 00 00 20 00 00 00" + kExampleNt + kExampleNt, std::nullopt},
      {"version 0", "00 00 00 00 00 00 00 00 11 00 00 00 20 00 00 00" + kExampleNt, std::nullopt},
      {"version differs from level",
       "00 00 05 00 04 00 00 00 11 00 00 00 20 00 00 00" + kExampleNt + kExampleNt, std::nullopt},
      {"short v5", kV5.substr(0, kV5.size() - 3), std::nullopt},
      {"short v4 (a v5-sized body)", "00 00 04 00 04 00 00 00 11 00 00 00 20 00 00 00" + kExampleNt,
       std::nullopt},
      {"cut after the versions", "00 00 05 00 05", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) {
    // The case name labels a failure, because several cases share the same expected value.
    EXPECT_EQ(dosAttribCreationTime(hex(c.blobHex)), c.creation) << c.name;
  }
}

TEST(DosAttribReader, ValueLongerThan256BytesIsUnreadable) {
  // 24 bytes of kV5 plus 232 filler bytes make exactly 256, which is still read; one byte more
  // makes the whole value unreadable.
  const std::string blob = hex(kV5) + std::string(256 - 24, 'x');
  EXPECT_EQ(dosAttribCreationTime(blob), kExampleUnix);
  EXPECT_EQ(dosAttribCreationTime(blob + "x"), std::nullopt);
  EXPECT_FALSE(dosAttribReadable(blob + "x"));
}

// Readability is separate from holding a time. The empty value and the hex-only value are
// readable, although the read table gives no time for either.
TEST(DosAttribReader, ReadableForms) {
  for (const auto& h : {kSmbdV5, kV4Ksmbd, kV3Attr1, kV1Attr22, kV2Attr21,
                        std::string("30 78 32 31 00"), std::string("")}) {
    EXPECT_TRUE(dosAttribReadable(hex(h))) << h;
  }
  // Refused: version 6, a version that differs from the level, and kV5.substr(0, 30), whose 30
  // characters are only 10 bytes.
  for (const auto& h :
       {std::string("00 00 06 00 06 00 00 00 11 00 00 00 20 00 00 00"),
        std::string("00 00 05 00 04 00 00 00 11 00 00 00 20 00 00 00"), kV5.substr(0, 30)}) {
    EXPECT_FALSE(dosAttribReadable(hex(h))) << h;
  }
}

// A version 4 value holding 2001-02-03 04:05:06 (whole seconds).
std::string v4(const std::string& flags, const std::string& attrib, const std::string& itime) {
  // A fixed header, then the flags, attribute and itime fields the caller passes, then a fixed
  // creation time. Callers pass kZeroTime where no itime is kept.
  return "00 00 04 00 04 00 00 00 " + flags + " " + attrib + " " + itime +
         " 00 05 b5 7d 96 8d c0 01";
}
const std::string kZeroTime = "00 00 00 00 00 00 00 00";

struct WriteCase {
  const char* name;
  std::string existingHex;
  std::string expectedHex;
};

// Every expected result is built with v4(), so each existing form, and a value with an unknown
// version, comes out as version 4 carrying the given time.
TEST(DosAttribWriter, VersionFourKeepingAttributes) {
  const WriteCase cases[] = {
      {"no value yet", "", v4("11 00 00 00", "20 00 00 00", kZeroTime)},
      {"smbd v5 keeps attrib", "00 00 05 00 05 00 00 00 11 00 00 00 23 00 00 00" + kExampleNt,
       v4("11 00 00 00", "23 00 00 00", kZeroTime)},
      {"ksmbd v4 keeps itime and its flag", kV4Ksmbd, v4("51 00 00 00", "20 00 00 00", kExampleNt)},
      {"v4 without itime flag keeps itime, flag stays clear",
       "00 00 04 00 04 00 00 00 01 00 00 00 02 00 00 00 11 22 33 44 55 66 77 88" + kZeroTime,
       v4("11 00 00 00", "02 00 00 00", "11 22 33 44 55 66 77 88")},
      {"v3 attrib 1", kV3Attr1, v4("11 00 00 00", "01 00 00 00", kZeroTime)},
      {"v3 other flags dropped",
       "30 78 32 30 00 00 03 00 03 00 00 00 3f 00 00 00 20 00 00 00 05 00 00 00"
       "00 10 00 00 00 00 00 00 00 10 00 00 00 00 00 00" +
           kExampleNt + kExampleNt,
       v4("11 00 00 00", "20 00 00 00", kZeroTime)},
      {"v2 attrib", kV2Attr21, v4("11 00 00 00", "21 00 00 00", kZeroTime)},
      {"v1 attrib", kV1Attr22, v4("11 00 00 00", "22 00 00 00", kZeroTime)},
      {"hex only", "30 78 32 31 00", v4("11 00 00 00", "21 00 00 00", kZeroTime)},
      {"hex only without 0x", "32 37", v4("11 00 00 00", "27 00 00 00", kZeroTime)},
      {"unknown version replaced", "00 00 06 00 06 00 00 00 11 00 00 00 02 00 00 00",
       v4("11 00 00 00", "20 00 00 00", kZeroTime)},
  };
  for (const auto& c : cases) {
    // Both sides go through hex() and then toHex(), so an expected text with any spacing compares
    // equal to the written bytes.
    EXPECT_EQ(toHex(dosAttribWithCreationTime(hex(c.existingHex), kExampleUnix)),
              toHex(hex(c.expectedHex)))
        << c.name;
  }
}

TEST(DosAttribWriter, ReaderGetsWrittenTimeBack) {
  // Writing onto an empty value and onto a version 3 value must both read back the same second.
  // This includes 0 and -1, so neither the Unix epoch nor a time before it is mistaken for "not
  // set".
  for (int64_t t :
       {int64_t{315532800}, kExampleUnix, int64_t{4354819198}, int64_t{0}, int64_t{-1}}) {
    EXPECT_EQ(dosAttribCreationTime(dosAttribWithCreationTime("", t)), t) << t;
    EXPECT_EQ(dosAttribCreationTime(dosAttribWithCreationTime(hex(kV3Attr20), t)), t) << t;
  }
}

TEST(NtTime, Conversions) {
  // NT time counts 100-nanosecond steps from 1601, so the Unix epoch is 11644473600 s × 10^7 =
  // 116444736000000000.
  EXPECT_EQ(unixToNtTime(0), 116444736000000000ull);
  EXPECT_EQ(ntTimeToUnix(116444736000000000ull), 0);
  // 981173106 × 10^7 + 116444736000000000 = 126256467060000000.
  EXPECT_EQ(unixToNtTime(kExampleUnix), 126256467060000000ull);
  // Parts of a second are cut off, not rounded.
  EXPECT_EQ(ntTimeToUnix(126256467069999999ull), kExampleUnix);
  // The offset minus 10^7 steps is one second before the epoch. Truncation must run toward minus
  // infinity here, which gives -1.
  EXPECT_EQ(ntTimeToUnix(116444735990000000ull), -1);
  // Out of range: never 0 ("not set") and never above INT64_MAX.
  EXPECT_EQ(unixToNtTime(-11644473600), 1u);
  EXPECT_EQ(unixToNtTime(-20000000000), 1u);
  // INT64_MAX / 2 seconds times 10^7 would overflow, so the result is held at INT64_MAX.
  EXPECT_EQ(unixToNtTime(INT64_MAX / 2), 0x7FFFFFFFFFFFFFFFull);
}

}  // namespace
}  // namespace kv::platform
