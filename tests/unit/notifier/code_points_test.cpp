/*
 * Runs each table case through both first_code_points and cut_to_code_points, which must agree.
 * The limit counts code points, not bytes: 121 four-byte emoji with limit 120 keep 480 bytes.
 */
#include "notifier/code_points.h"

#include <gtest/gtest.h>

#include "note_builders.h"

namespace quib {
namespace {

using testing::repeated;

constexpr std::string_view kEmoji = "\xF0\x9F\x94\x94";  // U+1F514, four bytes
constexpr std::string_view kAccented = "\xC3\xA9";       // U+00E9, two bytes
constexpr std::string_view kKana = "\xE3\x81\x82";       // U+3042, three bytes

struct CutCase {
  const char* name;
  std::string text;
  std::size_t limit;
  std::string expected;
};

// In TwoByteAtTheCut, 119 'a' plus the two-byte é make 120 code points, so "b" is dropped. In
// MixedWidths, limit 4 keeps a, é, kana and emoji, which is 10 bytes.
const CutCase kCutCases[] = {
    {"ShortAsciiWhole", "hello", 120, "hello"},
    {"AsciiAtLimitWhole", repeated("a", 120), 120, repeated("a", 120)},
    {"AsciiOneOver", repeated("a", 121), 120, repeated("a", 120)},
    {"EmojiAtLimitWhole", repeated(kEmoji, 120), 120, repeated(kEmoji, 120)},
    {"EmojiOneOver", repeated(kEmoji, 121), 120, repeated(kEmoji, 120)},
    {"TwoByteAtTheCut", repeated("a", 119) + std::string(kAccented) + "b", 120,
     repeated("a", 119) + std::string(kAccented)},
    {"ThreeByteText", repeated(kKana, 401), 400, repeated(kKana, 400)},
    {"MixedWidths", "a" + std::string(kAccented) + std::string(kKana) + std::string(kEmoji) + "z",
     4, "a" + std::string(kAccented) + std::string(kKana) + std::string(kEmoji)},
    {"ZeroLimit", "abc", 0, ""},
    {"Empty", "", 5, ""},
    // Bytes that start no complete sequence count one each; no read past the end.
    {"StrayContinuationBytes", "\x80\x80\x80\x80", 2, "\x80\x80"},
    {"InvalidLeadBytes", "\xFF\xFE" + std::string(kEmoji), 2, "\xFF\xFE"},
    {"TruncatedSequenceAtEnd", "ab\xF0\x9F\x94", 4, "ab\xF0\x9F"},
    {"LeadFollowedByAscii",
     "\xE3"
     "abc",
     2,
     "\xE3"
     "a"},
};

class CodePointCutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CodePointCutTest, KeepsWholeCodePoints) {
  const CutCase& c = GetParam();
  EXPECT_EQ(first_code_points(c.text, c.limit), c.expected);
  std::string text = c.text;
  cut_to_code_points(text, c.limit);
  EXPECT_EQ(text, c.expected);
}

// Each case's name becomes its test name, so a failure names the case.
INSTANTIATE_TEST_SUITE_P(Cases, CodePointCutTest, ::testing::ValuesIn(kCutCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quib
