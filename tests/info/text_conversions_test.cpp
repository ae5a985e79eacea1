#include "info/text_conversions.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "info/reader_limits.h"

namespace tavu {
namespace {

TEST(Utf8ToUtf16, UnitsUpToTheFirstZeroByteWithOneZeroUnit) {
  struct Case {
    ByteSet in;
    ByteSet out;
  };
  const Case cases[] = {
      {{'a', 'b', 'c'}, {0x61, 0, 0x62, 0, 0x63, 0, 0, 0}},
      {{0xE4, 0xB8, 0xAD}, {0x2D, 0x4E, 0, 0}},                    // U+4E2D
      {{0xF0, 0x9F, 0x8E, 0xB5}, {0x3C, 0xD8, 0xB5, 0xDF, 0, 0}},  // U+1F3B5, a surrogate pair
      {{0x61, 0x00, 0x62}, {0x61, 0, 0, 0}},
      {{}, {}},
      {{0x00, 0x61}, {}},
      // Invalid UTF-8 becomes one U+FFFD per broken sequence, and what follows it is read afresh:
      // a cut sequence, a stray continuation byte, an encoded surrogate, an overlong form.
      {{0xE4, 0xB8, 0x41}, {0xFD, 0xFF, 0x41, 0, 0, 0}},
      {{0x80, 0x41}, {0xFD, 0xFF, 0x41, 0, 0, 0}},
      {{0xED, 0xA0, 0x80, 0x41}, {0xFD, 0xFF, 0x41, 0, 0, 0}},
      {{0xC0, 0xAF}, {0xFD, 0xFF, 0, 0}},
      {{0xFF, 0xE4, 0xB8}, {0xFD, 0xFF, 0xFD, 0xFF, 0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_to_utf16(c.in), c.out) << ::testing::PrintToString(c.in);
  }
}

TEST(Utf16ToLocalText, UnitsUpToTheFirstZeroUnitOrTheEndAsUtf8) {
  struct Case {
    ByteSet in;
    std::string out;
  };
  const Case cases[] = {
      {{0x41, 0, 0, 0}, "A"},
      {{0x2D, 0x4E, 0, 0}, "中"},
      {{}, ""},
      {{0x41, 0, 0x42, 0}, "AB"},                  // no zero unit
      {{0x41, 0, 0, 0, 0x42, 0}, "A"},             // stops at the zero unit
      {{0x41, 0, 0x42}, "A"},                      // an odd last byte is dropped
      {{0x3C, 0xD8, 0xB5, 0xDF}, "🎵"},             // a surrogate pair
      {{0x3C, 0xD8, 0x41, 0}, "\uFFFDA"},          // a lone high surrogate
      {{0xB5, 0xDF, 0x3C, 0xD8}, "\uFFFD\uFFFD"},  // a low one first, and a high one at the end
      {{0xFF, 0x4E}, "仿"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf16_to_local_text(c.in), c.out) << ::testing::PrintToString(c.in);
  }
}

TEST(TextConversions, ValidUtf8SurvivesTheRoundTrip) {
  for (std::string text : {"abc", "中文歌词 — ünïcödé", "🎵 music 🎶", "\x7F"}) {
    EXPECT_EQ(utf16_to_local_text(utf8_to_utf16(to_bytes(text))), text);
  }
}

TEST(TextConversions, Utf8ToLocalTextIsTheRoundTripThroughUtf16) {
  std::vector<ByteSet> inputs = {
      {},
      to_bytes("abc"),
      to_bytes("中文 🎵 ünïcödé"),
      {0x61, 0x00, 0x62},
      {0x00, 0x61},
      {0xE4, 0xB8, 0x41},        // cut sequence
      {0x80, 0x41},              // stray continuation byte
      {0xED, 0xA0, 0x80, 0x41},  // encoded surrogate
      {0xC0, 0xAF},              // overlong form
      {0xF4, 0x90, 0x80, 0x80},  // past U+10FFFF
      {0xFF, 0xE4, 0xB8},
  };
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    ByteSet bytes(random() % 12);
    for (auto& b : bytes)
      b = static_cast<std::uint8_t>(random() % 3 ? 0x80 + random() % 0x80 : random());
    inputs.push_back(bytes);
  }
  for (const auto& bytes : inputs) {
    EXPECT_EQ(utf8_to_local_text(as_text_view(bytes)), utf16_to_local_text(utf8_to_utf16(bytes)))
        << ::testing::PrintToString(bytes);
  }
}

// A bounded conversion keeps the whole characters that fit, never part of one.
TEST(TextConversions, ABoundCutsAfterTheLastWholeCharacter) {
  ByteSet two_chinese = {0x2D, 0x4E, 0x87, 0x65};  // 中文 in UTF-16LE
  struct Case {
    std::size_t most;
    std::string utf8;   // of "a中\x80" (the stray byte becomes U+FFFD)
    std::string utf16;  // of "中文"
  };
  const Case cases[] = {
      {0, "", ""},      {1, "a", ""},       {3, "a", "中"},
      {4, "a中", "中"}, {6, "a中", "中文"}, {7, "a中\uFFFD", "中文"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8_to_local_text("a中\x80", c.most), c.utf8) << c.most;
    EXPECT_EQ(utf16_to_local_text(two_chinese, c.most), c.utf16) << c.most;
  }
}

// A text over the kept bound is cut before the character that the bound falls inside, at whatever
// byte of it, and stays the UTF-8 it is: a character cut in two would fail the UTF-8 test, and
// local text would then be decoded as GB18030 (中中 read as 涓腑). GB18030 text is still decoded.
TEST(TextConversions, AKeptTextIsCutBetweenCharactersBeforeTheUtf8Test) {
  // `head`, then as many `unit`s as fit in `bytes`.
  auto repeated = [](std::string_view head, std::string_view unit, std::size_t bytes) {
    std::string text(head);
    while (text.size() + unit.size() <= bytes) text += unit;
    return text;
  };
  constexpr std::size_t kLong = 3 * kMostKeptTextBytes;
  for (std::string_view unit : {"é", "中", "🎵"}) {
    for (std::string_view head : {"", "a", "ab", "abc"}) {
      std::string text = repeated(head, unit, kLong);
      std::string kept = repeated(head, unit, kMostKeptTextBytes);
      SCOPED_TRACE(testing::Message() << unit << " after " << head.size() << " ASCII bytes");
      EXPECT_EQ(kept_local_text(text), kept);
      EXPECT_EQ(kept_value_text(to_bytes(text)), kept);
      EXPECT_EQ(utf8_to_local_text(text, kMostKeptTextBytes), kept);
    }
  }
  std::string gb18030 = repeated("", "\xD6\xD0", kLong);  // 中 in GB18030
  EXPECT_EQ(kept_local_text(gb18030), repeated("", "中", kMostKeptTextBytes));
}

}  // namespace
}  // namespace tavu
