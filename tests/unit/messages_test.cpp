// The texts the user reads are written once as UTF-8 lists
// (messages/message_list.h, messages/doctor_text_list.h) and made into code
// page 949 bytes by the build. This proves, with a converter of its own,
// that each one's bytes decode to its wording, and that the boxes say what
// they are meant to say.

#include "messages/messages.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <iterator>
#include <string>

#include "messages/doctor_text_list.h"
#include "messages/doctor_texts.h"
#include "messages/message_list.h"
#include "outcomes/reason_list.h"
#include "outcomes/reason_list_cp949.h"
#include "outcomes/rule_list.h"
#include "outcomes/rule_list_cp949.h"

namespace {

std::string Cp949ToUtf8(const std::string& bytes) {
  iconv_t converter = iconv_open("UTF-8", "CP949");
  if (converter == reinterpret_cast<iconv_t>(-1)) return "<no CP949 converter>";
  std::string in = bytes;
  std::string out(bytes.size() * 4 + 4, '\0');
  char* in_ptr = in.data();
  char* out_ptr = out.data();
  std::size_t in_left = in.size();
  std::size_t out_left = out.size();
  const std::size_t result =
      iconv(converter, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1)) return "<invalid CP949>";
  out.resize(out.size() - out_left);
  return out;
}

struct MessageCase {
  const char* name;
  const char* bytes;
  const char* wording;  // UTF-8
};

// The boxes' texts as the user is meant to read them, written out here
// apart from the list.
TEST(Messages, BoxesDecodeFromCp949ToTheirWording) {
  const MessageCase cases[] = {
      {"wrong access", kWrongAccessText, "잘못된 접근입니다."},
      {"wrong access caption", kWrongAccessCaption, "Error1"},
      {"refused URL text", kRefusedUrlText, ""},
      {"refused URL caption", kRefusedUrlCaption, "잘못된 접근입니다22."},
      {"launcher missing", kLauncherMissingFormat,
       "Quillarch 런처를 설치해 주세요. Err:%d"},
      {"launcher missing caption", kLauncherMissingCaption, "Error1"},
      {"Version missing", kVersionMissingFormat,
       "Quillarch 런처를 설치해 주세요. Err:%d - 1"},
      {"PatchExec missing", kPatchExecMissingFormat,
       "Quillarch 런처를 설치해 주세요. Err:%d - 2"},
      {"key missing caption", kKeyMissingCaption, "Error"},
      {"launcher outdated", kLauncherOutdatedText,
       "런처가 업데이트 되었습니다. 재설치 해주세요."},
      {"launcher outdated caption", kLauncherOutdatedCaption, ""},
      {"launch failed", kLaunchFailedText,
       "런처파일의 실행에 실패하였습니다.\n도우미 홈페이지에서 도움말을 확인 "
       "하여 주십시오."},
      {"launch failed caption", kLaunchFailedCaption, "오류"},
  };
  for (const MessageCase& c : cases) {
    EXPECT_EQ(Cp949ToUtf8(c.bytes), c.wording) << c.name;
  }
  EXPECT_EQ(kLauncherMissingNumber, 6);
  EXPECT_EQ(kKeyMissingNumber, 5);
}

#define QUILLARCH_TEXT_CASE(name, wording) {#name, name, wording},

TEST(Messages, EveryTextDecodesFromCp949ToItsListedWording) {
  const MessageCase cases[] = {QUILLARCH_MESSAGE_TEXTS(QUILLARCH_TEXT_CASE)
                                   QUILLARCH_DOCTOR_TEXTS(QUILLARCH_TEXT_CASE)};
  for (const MessageCase& c : cases) {
    EXPECT_EQ(Cp949ToUtf8(c.bytes), c.wording) << c.name;
  }
}

#undef QUILLARCH_TEXT_CASE

// One entry of the reason and rule lists, as the UTF-8 list or the CP949
// list the build makes from it writes it.
struct WhyEntry {
  const char* name;
  const char* log_name;
  const char* english;
  const char* korean;
};

#define QUILLARCH_WHY_ENTRY(name, log_name, english, korean) \
  {#name, log_name, english, korean},

// The list the build made against the list it was made from, entry by entry.
template <std::size_t Count>
void ExpectMadeFromListed(const WhyEntry (&made)[Count],
                          const WhyEntry (&listed)[Count]) {
  for (std::size_t i = 0; i < Count; ++i) {
    const std::string name = listed[i].name;
    EXPECT_EQ(made[i].name, name);
    // The ASCII columns are the list's own bytes.
    EXPECT_EQ(std::string(made[i].log_name), listed[i].log_name) << name;
    EXPECT_EQ(std::string(made[i].english), listed[i].english) << name;
    EXPECT_EQ(Cp949ToUtf8(made[i].korean), listed[i].korean) << name;
  }
}

TEST(Messages, EveryWhyDecodesFromCp949ToItsListedWording) {
  const WhyEntry listed_reasons[] = {QUILLARCH_REASONS(QUILLARCH_WHY_ENTRY)};
  const WhyEntry made_reasons[] = {
      QUILLARCH_REASONS_CP949(QUILLARCH_WHY_ENTRY)};
  const WhyEntry listed_rules[] = {QUILLARCH_RULES(QUILLARCH_WHY_ENTRY)};
  const WhyEntry made_rules[] = {QUILLARCH_RULES_CP949(QUILLARCH_WHY_ENTRY)};
  ExpectMadeFromListed(made_reasons, listed_reasons);
  ExpectMadeFromListed(made_rules, listed_rules);
}

// The doctor explains every rule in both languages, and a reason either in
// both or (leaving it to its rule) in neither.
TEST(Messages, EveryRuleHasAWhyInBothLanguages) {
  const WhyEntry rules[] = {QUILLARCH_RULES(QUILLARCH_WHY_ENTRY)};
  for (const WhyEntry& rule : rules) {
    EXPECT_STRNE(rule.english, "") << rule.name;
    EXPECT_STRNE(rule.korean, "") << rule.name;
  }
  const WhyEntry reasons[] = {QUILLARCH_REASONS(QUILLARCH_WHY_ENTRY)};
  for (const WhyEntry& reason : reasons) {
    EXPECT_EQ(*reason.english == '\0', *reason.korean == '\0') << reason.name;
  }
}

#undef QUILLARCH_WHY_ENTRY

}  // namespace
