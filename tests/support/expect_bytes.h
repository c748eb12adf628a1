// Whole-output comparison for tests that check exact bytes (list files,
// console texts). On a mismatch the failure names the first line that
// differs and shows both versions with CR, LF, tab, other control bytes and
// bytes from 80h up made visible (\r \n \t \xNN), so code-page bytes and
// CR LF line ends can be read in the test log:
//
//   EXPECT_TRUE(kv::test::sameBytes(actual, expected));
//   EXPECT_TRUE(kv::test::matchesDataFile(actual, "lists/all/basic.txt"));
//
// matchesDataFile() reads tests/data/<path> in binary. With the environment
// variable KV_UPDATE_TEST_DATA=1 it writes `actual` to that file instead and
// passes: use it to draft a new expected file, then check the file by hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kv::test {

// The bytes with CR, LF, tab, control and high bytes written as escapes.
std::string visibleBytes(std::string_view bytes);

::testing::AssertionResult sameBytes(std::string_view actual, std::string_view expected);

// Reads a file under tests/data (binary); "" when it is missing.
std::string readTestData(const std::string& relativePath);

::testing::AssertionResult matchesDataFile(std::string_view actual,
                                           const std::string& relativePath);

}  // namespace kv::test
