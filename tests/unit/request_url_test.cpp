#include "request/request_url.h"

#include <gtest/gtest.h>

#include "fake/fake_platform.h"
#include "messages/messages.h"

namespace {

const std::string kPrefix = "quillarch:/?";

std::vector<std::string> AsList(const RequestFields& f) {
  return {f.launcher_dir, f.required_version, f.info_file,   f.reserved,
          f.command,      f.argument,         f.link_spec_1, f.link_spec_2};
}

std::vector<FakeEvent> RefusedBox() {
  return {Message(kRefusedUrlText, kRefusedUrlCaption)};
}

class RequestUrlTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFake(); }
};

TEST_F(RequestUrlTest, WorkedExample) {
  RequestFields fields;
  ASSERT_TRUE(ParseRequestUrl(kPrefix +
                                  "%5CGames%5CLauncher,205,info.ini,,startgame,"
                                  "level+7%2Bbonus,,one%20two+three",
                              fields, TestSink()));
  EXPECT_EQ(AsList(fields),
            (std::vector<std::string>{"\\Games\\Launcher", "205", "info.ini",
                                      "", "startgame", "level 7+bonus", "",
                                      "one two three"}));
  EXPECT_TRUE(Fake().events.empty());
}

TEST_F(RequestUrlTest, WorkedExampleEndingAfterCommandIsIncomplete) {
  RequestFields fields;
  EXPECT_FALSE(
      ParseRequestUrl(kPrefix + "%5CGames%5CLauncher,205,info.ini,,startgame,",
                      fields, TestSink()));
  EXPECT_TRUE(Fake().events.empty());
}

struct FieldListCase {
  std::string encoded;  // the part after the prefix
  bool complete;
  std::vector<std::string> fields;  // when complete
};

TEST_F(RequestUrlTest, FieldListsSplitIntoEightFields) {
  const FieldListCase cases[] = {
      {",,,,startgame,x", true, {"", "", "", "", "startgame", "x", "", ""}},
      {"a,b,c,d,e", false, {}},
      {"a,b,c,d,e,", false, {}},
      {"a,b,c,d,e,,", true, {"a", "b", "c", "d", "e", "", "", ""}},
      {"a,b,c,d,e,f,g,h,i,j", true, {"a", "b", "c", "d", "e", "f", "g", "h"}},
      {"a%2Cb,c,d,e,f", true, {"a", "b", "c", "d", "e", "f", "", ""}},
      {"a,b%00,c,d,e,f", false, {}},
      {"a,b,c,d,e,x+y%20z%2Bw",
       true,
       {"a", "b", "c", "d", "e", "x y z+w", "", ""}},
      {"", false, {}},
      {"a,b,c,d,e,f,", true, {"a", "b", "c", "d", "e", "f", "", ""}},
      {"a,b,c,d,e,f,,h", true, {"a", "b", "c", "d", "e", "f", "", "h"}},
  };
  for (const FieldListCase& c : cases) {
    ResetFake();
    RequestFields fields;
    EXPECT_EQ(ParseRequestUrl(kPrefix + c.encoded, fields, TestSink()),
              c.complete)
        << c.encoded;
    if (c.complete) {
      EXPECT_EQ(AsList(fields), c.fields) << c.encoded;
    }
    // Complete or not, none of these shows anything.
    EXPECT_TRUE(Fake().events.empty()) << c.encoded << "\n"
                                       << Describe(Fake().events);
  }
}

struct DecodeCase {
  std::string encoded;
  std::string decoded;
};

TEST_F(RequestUrlTest, PercentDecodingFollowsTheByteArithmetic) {
  const DecodeCase cases[] = {
      {"%2c%2C", ",,"},
      {"%e9%E9", "\xE9\xE9"},
      {"%zz", "\x53"},
      {"%G0", ""},
      {"a%G0b", "a"},
      {"%%41",
       "\x54"
       "1"},
      {"%2B", "+"},
      {"%2B20", "+20"},  // no second pass
      {"a+b", "a b"},
      {"%+,", "\xAC"},  // v('+') = -5, v(',') = -4: 16 * -5 - 4 wraps to 0xAC
      {"\x80\xFF%80%ff", "\x80\xFF\x80\xFF"},
      // The edges of each range of v, seen as the second character.
      {"%2A", "*"},     // 'A' is the first capital letter: 10
      {"%0@", "\xE9"},  // '@' just below it: 0x40 - 87 wraps
      {"%0Z", "#"},     // 'Z' is the last capital letter: 35
      {"%0[", "\x04"},  // '[' just above it: 0x5B - 87
      {"%:0", "0"},     // ':' just above the digits: 16 * -29 wraps to 0x30
  };
  for (const DecodeCase& c : cases) {
    std::string decoded;
    EXPECT_EQ(PercentDecode(c.encoded, decoded), DecodeStatus::kDecoded)
        << c.encoded;
    EXPECT_EQ(decoded, c.decoded) << c.encoded;
  }
}

TEST_F(RequestUrlTest, PrefixIsExactAndCaseSensitive) {
  for (const std::string url :
       {"QUILLARCH:/?a,b,c,d,e,f", "quillarch://a,b,c,d,e,f", "quillarch:/",
        "quillarch", "", "xquillarch:/?a,b,c,d,e,f",
        "quillarch:?/a,b,c,d,e,f"}) {
    ResetFake();
    RequestFields fields;
    EXPECT_FALSE(ParseRequestUrl(url, fields, TestSink())) << url;
    EXPECT_EQ(Fake().events, RefusedBox()) << url;
  }
}

TEST_F(RequestUrlTest, PrefixAloneEndsSilently) {
  RequestFields fields;
  EXPECT_FALSE(ParseRequestUrl(kPrefix, fields, TestSink()));
  EXPECT_TRUE(Fake().events.empty());
}

TEST_F(RequestUrlTest, UrlLengthLimitIs4999Bytes) {
  // A short field list padded after a zero byte, which ends the decoded text,
  // so only the URL's own length decides.
  const std::string fields_then_zero = kPrefix + "a,b,c,d,e,f%00";
  const std::string at_limit =
      fields_then_zero + std::string(4999 - fields_then_zero.size(), 'z');
  ASSERT_EQ(at_limit.size(), 4999u);
  RequestFields fields;
  EXPECT_TRUE(ParseRequestUrl(at_limit, fields, TestSink()));
  EXPECT_EQ(fields.argument, "f");
  EXPECT_TRUE(Fake().events.empty());

  for (const std::string& url : {at_limit + "z", at_limit + "zzzz"}) {
    ResetFake();
    EXPECT_FALSE(ParseRequestUrl(url, fields, TestSink())) << url.size();
    EXPECT_EQ(Fake().events, RefusedBox()) << url.size();
  }
}

TEST_F(RequestUrlTest, HighBytesPassUnchangedIntoFields) {
  RequestFields fields;
  ASSERT_TRUE(ParseRequestUrl(kPrefix +
                                  "\\\xB0\xD4\xC0\xD3,1,%B0%D4.ini,,startgame,"
                                  "\x80\xFF%80%FF,\xC7\xD1,%C7%D1",
                              fields, TestSink()));
  EXPECT_EQ(fields.launcher_dir, "\\\xB0\xD4\xC0\xD3");
  EXPECT_EQ(fields.info_file, "\xB0\xD4.ini");
  EXPECT_EQ(fields.argument, "\x80\xFF\x80\xFF");
  EXPECT_EQ(fields.link_spec_1, "\xC7\xD1");
  EXPECT_EQ(fields.link_spec_2, "\xC7\xD1");
}

std::string Escapes(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += "%41";
  return out;
}

// Where the decoded text or a field would not fit its buffer, or an escape is
// cut short, the request is refused with the same box as a malformed URL;
// nothing is ever cut.
TEST_F(RequestUrlTest, OversizedOrCutInputIsRefused) {
  const std::string fits_1023 = "a,b,c,d,e," + std::string(1023 - 10, 'x');
  const std::string long_field = std::string(260, 'd');
  const struct {
    const char* name;
    std::string encoded;
    bool accepted;
  } cases[] = {
      {"decoded text of 1023 bytes", fits_1023, true},
      {"decoded text of 1024 bytes", fits_1023 + "x", false},
      {"1024 bytes only before the escape", fits_1023 + "%00", true},
      {"escapes decoding to 1023 bytes", "a,b,c,d,e," + Escapes(1013), true},
      {"escapes decoding to 1024 bytes", "a,b,c,d,e," + Escapes(1014), false},
      {"escape at the very end", "a,b,c,d,e,f%", false},
      {"escape with one byte", "a,b,c,d,e,f%4", false},
      // Hexadecimal digits whose value would be no control byte: only the
      // cut itself refuses them.
      {"escape with one hex letter at the very end", "a,b,c,d,e,f%A", false},
      {"escape with one lower-case hex letter", "a,b,c,d,e,f%b", false},
      {"whole escape at the very end", "a,b,c,d,e,f%41", true},
      {"cut escape after a zero byte", "a,b,c,d,e,f%00%4", true},
      {"field of 259 bytes", std::string(259, 'd') + ",b,c,d,e,f", true},
      {"field of 260 bytes", long_field + ",b,c,d,e,f", false},
      {"command of 260 bytes", "a,b,c,d," + long_field + ",f", false},
      {"second link spec of 260 bytes", "a,b,c,d,e,f,g," + long_field, false},
      {"long argument fits its width", "a,b,c,d,e," + std::string(1000, 'f'),
       true},
  };
  for (const auto& c : cases) {
    ResetFake();
    RequestFields fields;
    EXPECT_EQ(ParseRequestUrl(kPrefix + c.encoded, fields, TestSink()),
              c.accepted)
        << c.name;
    EXPECT_EQ(Fake().events,
              c.accepted ? std::vector<FakeEvent>{} : RefusedBox())
        << c.name;
  }
}

// Bytes that change how a helper splits its command line (control bytes,
// '"') and text that the code page cannot take as written refuse the whole
// request when they stand in a field that reaches a file name, an INI value
// or a helper; in the other fields they are kept as they are.
TEST_F(RequestUrlTest, BytesNoHonestRequestCarriesAreRefused) {
  const auto single = FakeCodePage::kSingleByte;
  const auto korean = FakeCodePage::k949;
  const auto japanese = FakeCodePage::k932;
  const struct {
    const char* name;
    FakeCodePage code_page;
    std::string encoded;
    bool accepted;
  } cases[] = {
      {"honest startgame", single, ",,,,startgame,level+7", true},
      {"tab in the argument", single,
       ",,,,startgame,level%097%09--config%3DC%3A%5Cevil.cfg", false},
      {"raw tab", single, ",,,,startgame,a\tb", false},
      {"byte 0x01", single, ",,,,startgame,a%01", false},
      {"line feed", single, ",,,,startgame,a%0Ab", false},
      {"byte 0x1F", single, ",,,,startgame,a%1F", false},
      {"byte 0x20 is a space", single, ",,,,startgame,a%20b", true},
      {"byte 0x7F", single, ",,,,startgame,a%7F", false},
      {"byte 0x7E", single, ",,,,startgame,a%7E", true},
      {"double quote", single, ",,,,startgame,a%22b", false},
      {"raw double quote", single, ",,,,startgame,\"a b\"", false},
      {"single quote", single, ",,,,startgame,it's", true},
      {"control byte in launcher_dir", single, "%5Ca%0D,,,,startgame,x", false},
      {"control byte in a link spec", single, ",,,,startgame,x,a%09b", false},
      {"control byte after a zero byte", single, ",,,,startgame,x%00%09", true},
      {"Hangul argument, 949", korean, ",,,,startgame,%B0%A1+%B3%AA", true},
      {"lead byte before a space, 949", korean,
       ",,,,DeleteLink,E%81%20ample.url", false},
      {"lead byte before a backslash, 949", korean, "%81%5C,,,,startgame,x",
       false},
      {"lead byte last, 949", korean, ",,,,DeleteLink,Example.url%81", false},
      {"lead byte before the comma, 949", korean, ",,,,startgame,%B0,x", false},
      {"lead byte alone in a field, 949", korean, ",,,,startgame,x,%B0", false},
      {"unmapped pair, 949", korean, ",,,,startgame,%A2%E8", false},
      {"0xFF, 949", korean, ",,,,startgame,%FF", false},
      {"0x80, 949", korean, ",,,,startgame,%80", true},
      {"the same 0xFF, single-byte", single, ",,,,startgame,%FF", true},
      {"trail byte 0x5C, 932", japanese, ",,,,DeleteLink,%83%5C.url", true},
      {"lead byte before a space, 932", japanese, ",,,,startgame,%83%20",
       false},
      {"control byte in info_file", single, ",,info%09.ini,,startgame,x",
       false},
      {"double quote in link_spec_2", single, ",,,,startgame,x,,a%22b", false},
      {"lead byte before a slash in launcher_dir, 932", japanese,
       "%2F%95%2FL,,,,startgame,x", false},
      // Fields whose bytes reach no file name, INI value or helper: the
      // version is only converted, reserved is read by nothing, a command
      // word that matches none does nothing, and the text after the eighth
      // field is dropped.
      {"double quote in reserved", single, ",,,a%22b,startgame,x", true},
      {"tab in reserved", single, ",,,a%09b,startgame,x", true},
      {"UTF-8 Hangul in reserved, 949", korean,
       ",,,%ED%95%9C%EA%B8%80,startgame,x", true},
      {"double quote after the eighth field", single,
       ",,,,startgame,x,,,%22%09", true},
      {"UTF-8 Hangul after the eighth field, 949", korean,
       ",,,,startgame,x,a,b,%ED%95%9C", true},
      {"control byte in required_version", single, ",3%0A,,,startgame,x", true},
      {"lead byte last in required_version, 949", korean, ",3%B0,,,startgame,x",
       true},
      {"double quote in the command word", single, ",,,,start%22game,x", true},
      {"0xFF in the command word, 949", korean, ",,,,%FF,x", true},
      // The fields that reach further are each judged alone: a lead byte
      // that ends reserved does not take the comma after it.
      {"lead byte ending reserved, 949", korean, ",,,%B0,startgame,x", true},
  };
  for (const auto& c : cases) {
    ResetFake();
    Fake().code_page = c.code_page;
    RequestFields fields;
    EXPECT_EQ(ParseRequestUrl(kPrefix + c.encoded, fields, TestSink()),
              c.accepted)
        << c.name;
    EXPECT_EQ(Fake().events,
              c.accepted ? std::vector<FakeEvent>{} : RefusedBox())
        << c.name;
    if (!c.accepted) {
      EXPECT_EQ(AsList(fields), std::vector<std::string>(8)) << c.name;
    }
  }
}

TEST_F(RequestUrlTest, BytesOfFieldsThatReachNothingAreKept) {
  RequestFields fields;
  ASSERT_TRUE(ParseRequestUrl(
      kPrefix + "%5CGames,205%22,info.ini,%22%09,startgame,x,,,%22", fields,
      TestSink()));
  EXPECT_EQ(AsList(fields),
            (std::vector<std::string>{"\\Games", "205\"", "info.ini", "\"\t",
                                      "startgame", "x", "", ""}));
  EXPECT_TRUE(Fake().outcomes.empty());
}

// A request that stops at a field names the field in its outcome.
TEST_F(RequestUrlTest, AnIncompleteOrTooLongRequestNamesItsField) {
  const std::string long_field(260, 'q');
  const struct {
    std::string encoded;
    Reason reason;
    Rule rule;
    std::string detail;
  } cases[] = {
      {"", Reason::kRequestIncomplete, Rule::kNone, "launcher_dir"},
      {"a,", Reason::kRequestIncomplete, Rule::kNone, "required_version"},
      {"a,b,", Reason::kRequestIncomplete, Rule::kNone, "info_file"},
      {"a,b,c,", Reason::kRequestIncomplete, Rule::kNone, "reserved"},
      {"a,b,c,d,", Reason::kRequestIncomplete, Rule::kNone, "command"},
      {"a,b,c,d,e,", Reason::kRequestIncomplete, Rule::kNone, "argument"},
      {long_field + ",b,c,d,e,f", Reason::kRequestRefused, Rule::kFieldTooLong,
       "launcher_dir"},
      {"a," + long_field + ",c,d,e,f", Reason::kRequestRefused,
       Rule::kFieldTooLong, "required_version"},
      {"a,b," + long_field + ",d,e,f", Reason::kRequestRefused,
       Rule::kFieldTooLong, "info_file"},
      {"a,b,c," + long_field + ",e,f", Reason::kRequestRefused,
       Rule::kFieldTooLong, "reserved"},
      {"a,b,c,d," + long_field + ",f", Reason::kRequestRefused,
       Rule::kFieldTooLong, "command"},
      {"a,b,c,d,e,f," + long_field, Reason::kRequestRefused,
       Rule::kFieldTooLong, "link_spec_1"},
      {"a,b,c,d,e,f,g," + long_field, Reason::kRequestRefused,
       Rule::kFieldTooLong, "link_spec_2"},
      // A too-long field before a missing one is what stops the request.
      {long_field + ",b", Reason::kRequestRefused, Rule::kFieldTooLong,
       "launcher_dir"},
  };
  for (const auto& c : cases) {
    ResetFake();
    RequestFields fields;
    EXPECT_FALSE(ParseRequestUrl(kPrefix + c.encoded, fields, TestSink()))
        << c.detail;
    ASSERT_EQ(Fake().outcomes.size(), 1u) << c.detail;
    EXPECT_EQ(Fake().outcomes[0].reason, c.reason) << c.detail;
    EXPECT_EQ(Fake().outcomes[0].rule, c.rule) << c.detail;
    EXPECT_EQ(Fake().outcomes[0].detail, c.detail);
  }
}

TEST_F(RequestUrlTest, FieldsAtTheirWidthAreKeptWhole) {
  const std::string longest(259, 'q');
  RequestFields fields;
  ASSERT_TRUE(ParseRequestUrl(kPrefix + longest + ",1,i,,c,arg,," + longest,
                              fields, TestSink()));
  EXPECT_EQ(fields.launcher_dir, longest);
  EXPECT_EQ(fields.argument, "arg");
  EXPECT_EQ(fields.link_spec_2, longest);
}

}  // namespace
