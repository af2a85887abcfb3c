// The code-page text stepping that the name rules, the log and the doctor
// share: one meaning for every text, the empty one included.

#include "text/ansi_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "fake/fake_platform.h"
#include "text/hex.h"

namespace {

struct LastCase {
  const char* name;
  FakeCodePage code_page;
  std::string text;
  std::size_t last;
};

TEST(AnsiText, LastCharacterStepsByCharacters) {
  const LastCase cases[] = {
      {"empty text", FakeCodePage::k949, "", std::string_view::npos},
      {"one byte", FakeCodePage::kSingleByte, "a", 0},
      {"0x95 is no lead byte in a single-byte code page",
       FakeCodePage::kSingleByte, "x\x95\x5c", 2},
      // 表 is 0x95 0x5C: its second byte is a backslash.
      {"a CP932 character with a backslash second byte", FakeCodePage::k932,
       "x\x95\x5c", 1},
      {"a lead byte with nothing after it", FakeCodePage::k949, "x\xb0", 1},
      {"Hangul after ASCII", FakeCodePage::k949, "ab\xb0\xa1", 2},
  };
  for (const LastCase& c : cases) {
    ResetFake();
    Fake().code_page = c.code_page;
    EXPECT_EQ(LastCharacter(c.text), c.last) << c.name;
  }
}

TEST(AnsiText, AsciiWordsCompareWithoutLetterCase) {
  EXPECT_TRUE(IsSameAsciiWord("GameStart", "gamestart"));
  EXPECT_TRUE(IsSameAsciiWord("", ""));
  EXPECT_FALSE(IsSameAsciiWord("GameStart", "GameStar"));
  // Only letters fold: '@' (0x40) and '`' (0x60) stay apart.
  EXPECT_FALSE(IsSameAsciiWord("@", "`"));
  EXPECT_FALSE(IsSameAsciiWord("[", "{"));
}

TEST(Hex, WritesAndReadsTwoDigits) {
  std::string upper;
  AppendHexByte(upper, 0x0A, HexLetters::kUpper);
  AppendHexByte(upper, 0xFF, HexLetters::kUpper);
  EXPECT_EQ(upper, "0AFF");
  std::string lower;
  AppendHexByte(lower, 0xBC, HexLetters::kLower);
  AppendHexByte(lower, 0x00, HexLetters::kLower);
  EXPECT_EQ(lower, "bc00");
  EXPECT_EQ(HexDigitValue('0'), 0);
  EXPECT_EQ(HexDigitValue('9'), 9);
  EXPECT_EQ(HexDigitValue('a'), 10);
  EXPECT_EQ(HexDigitValue('F'), 15);
  EXPECT_EQ(HexDigitValue('g'), -1);
  EXPECT_EQ(HexDigitValue('/'), -1);
  EXPECT_EQ(HexDigitValue(':'), -1);
  EXPECT_EQ(HexDigitValue('@'), -1);
}

}  // namespace
