#include "links/link_tokens.h"

#include <gtest/gtest.h>

#include "fake/fake_platform.h"
#include "links/link_name.h"

namespace {

using Slots = std::vector<std::string>;

Slots AsSlots(const LinkSpec& s) {
  return {s.token_1, s.token_2,   s.icon_key,
          s.token_4, s.link_name, s.new_link_name};
}

Slots Filled(Slots first) {
  first.resize(kLinkSlotCount);
  return first;
}

class LinkSpecTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFake(); }
};

struct SplitCase {
  const char* name;
  FakeCodePage code_page;
  std::string link_spec;
  Slots slots;
};

TEST_F(LinkSpecTest, SplittingRules) {
  const auto single = FakeCodePage::kSingleByte;
  const auto korean = FakeCodePage::k949;
  const auto japanese = FakeCodePage::k932;
  const SplitCase cases[] = {
      {"five tokens", single, "alpha bravo charlie delta Example.url",
       Filled({"alpha", "bravo", "charlie", "delta", "Example.url"})},
      {"six tokens, equal names",
       single,
       "alpha bravo charlie delta Example.url Example.url",
       {"alpha", "bravo", "charlie", "delta", "Example.url", "Example.url"}},
      {"six tokens, different names",
       single,
       "alpha bravo charlie delta Old.url New.url",
       {"alpha", "bravo", "charlie", "delta", "Old.url", "New.url"}},
      {"two-byte third token ends the list", single,
       "alpha bravo ab delta Example.url", Filled({"alpha", "bravo"})},
      {"two-byte sixth token leaves create mode", single,
       "alpha bravo charlie delta Old.url ok",
       Filled({"alpha", "bravo", "charlie", "delta", "Old.url"})},
      {"one-byte token ends the list", single, "alpha b charlie",
       Filled({"alpha"})},
      {"three-byte token is stored", single, "abc def", Filled({"abc", "def"})},
      {"two spaces end the list at the first", single,
       "alpha  bravo charlie delta Example.url", Filled({"alpha"})},
      {"leading space leaves every slot empty", single, " alpha bravo",
       Filled({})},
      {"trailing space changes nothing", single, "alpha bravo ",
       Filled({"alpha", "bravo"})},
      {"one space", single, " ", Filled({})},
      {"empty", single, "", Filled({})},
      {"eight tokens keep the first six",
       single,
       "one1 two2 three3 four4 five5 six6 seven7 eight8",
       {"one1", "two2", "three3", "four4", "five5", "six6"}},
      {"semicolons and case kept", single, "A;b C:\\x\\Y.ico",
       Filled({"A;b", "C:\\x\\Y.ico"})},
      // 가 is one syllable, two bytes: a token that ends the list.
      {"one Hangul syllable ends the list", korean, "alpha \xb0\xa1 charlie",
       Filled({"alpha"})},
      // 가나 is two syllables, four bytes.
      {"two Hangul syllables are stored", korean,
       "\xb0\xa1\xb3\xaa \xc7\xd1\xb1\xdb.url",
       Filled({"\xb0\xa1\xb3\xaa", "\xc7\xd1\xb1\xdb.url"})},
      // A lead byte takes the byte after it, even a space.
      {"space after a lead byte does not separate", korean, "ab\xb0 cd efg",
       Filled({"ab\xb0 cd", "efg"})},
      {"the same bytes in a single-byte code page", single, "ab\xb0 cd efg",
       Filled({"ab\xb0"})},
      {"lead byte at the very end", korean, "abc\xb0", Filled({"abc\xb0"})},
      // It is one byte of its own there: the token is two bytes long.
      {"lead byte ending a two-byte last token", korean, "alpha a\xb0",
       Filled({"alpha"})},
      {"code page 932 lead byte takes a space", japanese, "xy\x81 z next",
       Filled({"xy\x81 z", "next"})},
      {"byte that is a lead byte only in 949", japanese, "xy\xa1 z next",
       Filled({"xy\xa1"})},
  };
  for (const SplitCase& c : cases) {
    ResetFake();
    Fake().code_page = c.code_page;
    const std::optional<LinkSpec> spec = SplitLinkSpec(c.link_spec);
    ASSERT_TRUE(spec.has_value()) << c.name;
    EXPECT_EQ(AsSlots(*spec), c.slots) << c.name;
  }
}

// A token that would not fit its 260-byte slot refuses the whole link spec;
// a token that is never stored does not count.
TEST_F(LinkSpecTest, TokenWidthIs259Bytes) {
  const std::string fits(259, 't');
  const std::string too_long(260, 't');
  const struct {
    const char* name;
    std::string link_spec;
    bool accepted;
  } cases[] = {
      {"259-byte first token", fits + " bravo", true},
      {"260-byte first token", too_long + " bravo", false},
      {"260-byte sixth token", "one1 two2 three3 four4 five5 " + too_long,
       false},
      {"260-byte seventh token",
       "one1 two2 three3 four4 five5 six6 " + too_long, true},
      {"260-byte token after the list ended", "one1 ab " + too_long, true},
  };
  for (const auto& c : cases) {
    const std::optional<LinkSpec> spec = SplitLinkSpec(c.link_spec);
    EXPECT_EQ(spec.has_value(), c.accepted) << c.name;
  }
  const std::optional<LinkSpec> longest = SplitLinkSpec(fits + " bravo");
  ASSERT_TRUE(longest.has_value());
  EXPECT_EQ(longest->token_1, fits);
  EXPECT_EQ(longest->token_2, "bravo");
}

struct NameCase {
  const char* name;
  FakeCodePage code_page;
  std::string link_name;
  bool confined;
};

TEST_F(LinkSpecTest, LinkNamesStayInTheDesktopFolder) {
  const auto single = FakeCodePage::kSingleByte;
  const auto korean = FakeCodePage::k949;
  const auto japanese = FakeCodePage::k932;
  const NameCase cases[] = {
      {"plain name", single, "Example.url", true},
      {"name with spaces and dots", single, "My Game v1.2.url", true},
      {"leading dot", single, ".hidden.url", true},
      {"semicolon, plus, brackets", single, "a;b+c[1](2).url", true},
      {"empty name", single, "", true},
      {"absolute path", single, "C:\\Users\\demo\\Desktop\\x.url", false},
      {"drive-relative path", single, "C:x.url", false},
      {"network path", single, "\\\\server\\share\\x.url", false},
      {"parent folder", single, "..\\x.url", false},
      {"rooted path", single, "\\x.url", false},
      {"forward slash", single, "a/b.url", false},
      {"star", single, "*.url", false},
      {"question mark", single, "x?.url", false},
      {"double quote", single, "a\"b.url", false},
      {"less than", single, "a<b.url", false},
      {"greater than", single, "a>b.url", false},
      {"bar", single, "a|b.url", false},
      {"stream name", single, "x.url:evil", false},
      {"tab", single, "a\tb.url", false},
      {"byte 0x1F", single,
       "a\x1f"
       "b.url",
       false},
      {"byte 0x01", single, "\x01", false},
      {"dot", single, ".", false},
      {"two dots", single, "..", false},
      // 갂 is 0x81 0x41: its trail byte is the letter A.
      {"CP949 name with a letter trail byte", korean, "\x81\x41.url", true},
      {"Hangul name", korean, "\xc7\xd1\xb1\xdb \xb0\xd4\xc0\xd3.url", true},
      {"backslash after a CP949 character", korean, "\x81\x41\\x.url", false},
      {"CP949 folder part", korean, "\xc7\xd1\\..\\x.url", false},
      // 表 is 0x95 0x5C in code page 932: its trail byte is a backslash.
      {"CP932 trail byte 0x5C", japanese, "\x95\x5c.url", true},
      {"the same bytes in a single-byte code page", single, "\x95\x5c.url",
       false},
      {"backslash after a CP932 character", japanese, "\x95\x5c\\x.url", false},
      {"star after a CP932 character", japanese, "\x95\x5c*.url", false},
      // A lead byte at the end is a character of its own: the name no
      // longer ends in ".url".
      {"lead byte at the very end", korean, "x.url\xb0", false},
      // The file system drops dots and blanks at the end of a name.
      {"trailing dot", single, "Example.url.", false},
      {"trailing blank", single, "Example.url ", false},
      {"trailing blank and dots", single, "Example.url ..", false},
      {"dot inside", single, "Example.v2.url", true},
      {"blank inside", single, "My Game.url", true},
      {"dot after a CP949 character", korean, "\xb0\xa1.", false},
      {"CP949 character before the extension", korean, "x\xb0\xa1.url", true},
      {"CP949 character last", korean, "x.\xb0\xa1", false},
      // Device names, alone or before an extension, in any letter case.
      {"CON", single, "CON", false},
      {"nul.url", single, "nul.url", false},
      {"Aux with two extensions", single, "Aux.tar.url", false},
      {"PRN with a blank before the extension", single, "prn .url", false},
      {"COM0", single, "COM0.url", false},
      {"com9", single, "com9", false},
      {"LPT1", single, "LPT1.url", false},
      {"lpt0", single, "lpt0.url", false},
      {"CONIN$", single, "CONIN$", false},
      {"conout$.url", single, "conout$.url", false},
      {"COM with a superscript one, CP949", korean, "COM\xa9\xf6.url", false},
      {"LPT with a superscript three, CP949", korean, "lpt\xa9\xf8", false},
      {"device name inside a longer name", single, "Console.url", true},
      {"device name after other letters", single, "MyCON.url", true},
      {"COM10", single, "COM10.url", true},
      {"COM without a digit", single, "COM.url", true},
      {"LPT and a letter", single, "LPTx.url", true},
      {"NUL as an inner extension", single, "game.nul.url", true},
      {"aux.url in lower case", single, "aux.url", false},
      {"LPT with a superscript two, CP949", korean, "lpt\xa9\xf7.url", false},
      {"LPT with a superscript two, 1252", single, "LPT\xb2.url", false},
      // Only Internet Shortcuts: the helpers create, overwrite and delete
      // what the link names.
      {"a document", single, "Thesis.docx", false},
      {"a folder name", single, "Games", false},
      {"the extension in capitals", single, "EXAMPLE.URL", true},
      {"the extension in mixed case", single, "a.UrL", true},
      {"the extension alone", single, ".url", true},
      {"another extension after it", single, "a.url.lnk", false},
      {"url without its dot", single, "aurl", false},
      {"a lead byte taking the dot, CP949", korean, "a\xb0.url", false},
  };
  for (const NameCase& c : cases) {
    ResetFake();
    Fake().code_page = c.code_page;
    EXPECT_EQ(IsConfinedLinkName(c.link_name), c.confined) << c.name;
  }
}

}  // namespace
