/*
 * Checks the text helpers: trimming blanks, splitting on a separator, finding and cutting parts by
 * 1-based positions, reading integers from text, turning values into text, decoding legacy bytes,
 * and cutting a real to 32 bits.
 */
#include "platform/runtime/text.h"

#include <gtest/gtest.h>

namespace tavu {
namespace {

using Pieces = std::vector<std::string>;

TEST(Text, TrimRemovesAsciiAndFullWidthBlanksOnly) {
  EXPECT_EQ(text_trim_spaces("  ab c  "), "ab c");
  EXPECT_EQ(text_trim_spaces("\u3000 歌\u3000"), "歌");
  // Tabs, carriage returns and line feeds are not blanks here, so they stay.
  EXPECT_EQ(text_trim_spaces("\tx\r\n"), "\tx\r\n");
  EXPECT_EQ(text_trim_spaces("   "), "");
}

TEST(Text, SplitKeepsLeadingAndInnerEmptyPiecesButNotATrailingOne) {
  EXPECT_EQ(text_split("a,b"), (Pieces{"a", "b"}));
  // A leading or inner empty piece is kept and a trailing one dropped, so "," alone gives a single
  // empty piece.
  EXPECT_EQ(text_split(",a,,b,"), (Pieces{"", "a", "", "b"}));
  EXPECT_EQ(text_split(""), Pieces{});
  EXPECT_EQ(text_split(","), (Pieces{""}));
  EXPECT_EQ(text_split("x\r\ny\r\n", "\r\n"), (Pieces{"x", "y"}));
  EXPECT_EQ(text_split("甲，乙", "，"), (Pieces{"甲", "乙"}));
}

TEST(Text, FindAndParts) {
  // Positions are 1-based and -1 means no match; the fourth argument turns on ignoring letter
  // case.
  EXPECT_EQ(text_find("a stereo b", "stereo"), 3);
  EXPECT_EQ(text_find("a Stereo", "stereo"), -1);
  EXPECT_EQ(text_find("a Stereo", "stereo", 0, true), 3);
  // Start 2 begins the search at the second character, which passes the first "ab" and finds the
  // one at 3.
  EXPECT_EQ(text_find("abab", "ab", 2), 3);
  EXPECT_EQ(text_find_last("a.b.c", "."), 4);
  EXPECT_EQ(text_find_last("abc", "."), -1);
  EXPECT_EQ(text_lower_ascii("SONG.MP3"), "song.mp3");
  // Only ASCII letters are lowered; "É" is kept as it is.
  EXPECT_EQ(text_lower_ascii("É.FLAC"), "É.flac");
  EXPECT_EQ(text_right_part("ab", 4), "ab");
  EXPECT_EQ(text_left_part("abc", 2), "ab");
  EXPECT_EQ(text_middle_part("abcdef", 5, 9), "ef");
  EXPECT_EQ(text_middle_part("abc", 4, 1), "");
  // A start of 0 gives nothing here, unlike bytes_middle_part, where a start below 1 counts as 1.
  EXPECT_EQ(text_middle_part("abc", 0, 1), "");
}

TEST(Text, ValueToInteger) {
  struct Case {
    const char* text;
    std::int64_t value;
  } cases[] = {
      {"42", 42},
      {"  -7x", -7},
      {"+3", 3},
      {"", 0},
      {"abc", 0},
      {"１２3", 123},
      {"99999999999999999999999", INT64_MAX},
  };
  // Leading blanks are skipped, reading stops at the first character that is not a digit,
  // full-width digits count as digits, text with no number gives 0, and a value too large is held
  // at INT64_MAX.
  for (const auto& c : cases) EXPECT_EQ(value_to_integer(c.text), c.value) << c.text;
}

TEST(Text, ValueToText) {
  EXPECT_EQ(value_to_text(std::int64_t{-12}), "-12");
  EXPECT_EQ(value_to_text(0.5), "0.5");
  // A third is written with thirteen decimal digits.
  EXPECT_EQ(value_to_text(1.0 / 3.0), "0.3333333333333");
  // The bytes end at the first zero byte, so a leading zero gives an empty text.
  EXPECT_EQ(value_to_text(ByteSet{'a', 'b', 0, 'c'}), "ab");
  EXPECT_EQ(value_to_text(ByteSet{0, 'a'}), "");
}

TEST(Text, LocalTextKeepsUtf8AndDecodesLegacyBytes) {
  EXPECT_EQ(local_text_from_bytes("abc"), "abc");
  EXPECT_EQ(local_text_from_bytes("中文"), "中文");
  EXPECT_EQ(local_text_from_bytes("\xD6\xD0\xCE\xC4"), "中文");  // GBK
  EXPECT_EQ(local_text_from_bytes("\xA1\xA1"), "\u3000");
  // A byte that has no valid reading becomes U+FFFD, while the bytes before it are kept.
  EXPECT_EQ(local_text_from_bytes("a\xFF"), "a\uFFFD");  // no valid reading: replaced
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));           // an encoded surrogate
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));               // overlong
  EXPECT_FALSE(is_valid_utf8("\xE4\xB8"));               // cut short
}

TEST(Text, RealToInt32KeepsTheLow32BitsOfTheTruncatedValue) {
  EXPECT_EQ(real_to_int32(12.9), 12);
  EXPECT_EQ(real_to_int32(-12.9), -12);
  // 2^32 + 5 keeps its low 32 bits, which are 5; 2^31 wraps round to INT32_MIN; infinity and NaN
  // give 0.
  EXPECT_EQ(real_to_int32(4294967296.0 + 5), 5);
  EXPECT_EQ(real_to_int32(2147483648.0), INT32_MIN);
  EXPECT_EQ(real_to_int32(1.0 / 0.0), 0);
  EXPECT_EQ(real_to_int32(0.0 / 0.0), 0);
  // Halves round away from zero, in both directions.
  EXPECT_EQ(real_round(2.5), 3);
  EXPECT_EQ(real_round(-2.5), -3);
}

}  // namespace
}  // namespace tavu
