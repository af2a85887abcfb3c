// The message texts are kept as code page 949 bytes; this proves each one
// decodes to the Korean wording the user is meant to read.

#include "messages/messages.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "messages/doctor_texts.h"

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

TEST(Messages, DecodeFromCp949ToTheirWording) {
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

TEST(Messages, DoctorTextsDecodeFromCp949ToTheirWording) {
  const MessageCase cases[] = {
      {"kDoctorCheckTitle", kDoctorCheckTitle, "설치 점검"},
      {"kDoctorDryRunTitle", kDoctorDryRunTitle,
       "링크 시험 실행 (아무것도 시작하지 않음)"},
      {"kDoctorOk", kDoctorOk, "정상"},
      {"kDoctorProblem", kDoctorProblem, "문제"},
      {"kDoctorFix", kDoctorFix, "해결"},
      {"kDoctorScheme", kDoctorScheme, "quillarch: 링크 등록"},
      {"kDoctorSchemeUser", kDoctorSchemeUser, "현재 사용자"},
      {"kDoctorSchemeMachine", kDoctorSchemeMachine, "컴퓨터 전체"},
      {"kDoctorNotRegistered", kDoctorNotRegistered, "등록되어 있지 않습니다"},
      {"kDoctorRunInstaller", kDoctorRunInstaller,
       "설치 프로그램을 다시 실행하십시오"},
      {"kDoctorDefaultValue", kDoctorDefaultValue, "기본값"},
      {"kDoctorUrlProtocol", kDoctorUrlProtocol, "URL Protocol 값"},
      {"kDoctorMissingValue", kDoctorMissingValue, "값이 없습니다"},
      {"kDoctorOpenCommand", kDoctorOpenCommand, "열기 명령"},
      {"kDoctorUnquoted", kDoctorUnquoted,
       "프로그램 경로와 %1 이 각각 따옴표로 묶여 있지 않습니다"},
      {"kDoctorProgram", kDoctorProgram, "프로그램"},
      {"kDoctorFileMissing", kDoctorFileMissing, "파일이 없습니다"},
      {"kDoctorNotThisHandler", kDoctorNotThisHandler,
       "이 링크 처리기가 아닙니다"},
      {"kDoctorSystemDrive", kDoctorSystemDrive, "시스템 드라이브"},
      {"kDoctorNotKnown", kDoctorNotKnown, "알 수 없습니다"},
      {"kDoctorDesktop", kDoctorDesktop, "바탕 화면 폴더"},
      {"kDoctorNoDesktopValue", kDoctorNoDesktopValue,
       "레지스트리에 값이 없습니다"},
      {"kDoctorNoFolder", kDoctorNoFolder, "폴더가 없습니다"},
      {"kDoctorCommonHelper", kDoctorCommonHelper, "공용 도우미"},
      {"kDoctorReinstallLauncher", kDoctorReinstallLauncher,
       "Quillarch 런처를 다시 설치하십시오"},
      {"kDoctorFields", kDoctorFields, "요청 필드"},
      {"kDoctorFind", kDoctorFind, "파일 찾기"},
      {"kDoctorFound", kDoctorFound, "있음"},
      {"kDoctorNotFound", kDoctorNotFound, "없음"},
      {"kDoctorRead", kDoctorRead, "값 읽기"},
      {"kDoctorWorkingDir", kDoctorWorkingDir, "작업 폴더"},
      {"kDoctorFailed", kDoctorFailed, "실패"},
      {"kDoctorBox", kDoctorBox, "메시지 상자"},
      {"kDoctorStart", kDoctorStart, "도우미 시작"},
      {"kDoctorWouldFail", kDoctorWouldFail, "시작 실패 (파일 없음)"},
      {"kDoctorPause", kDoctorPause, "대기"},
      {"kDoctorReason", kDoctorReason, "이유"},
      {"kDoctorRefusedUrl", kDoctorRefusedUrl,
       "요청 URL이 거부됩니다: 접두사가 다르거나, 5000바이트 이상이거나, "
       "잘못된 %xx 가 있거나, 링크에 올 수 없는 바이트(제어 문자, 따옴표)나 "
       "코드 페이지에 없는 글자가 있습니다"},
      {"kDoctorIncomplete", kDoctorIncomplete,
       "필드가 여섯 개보다 적어 아무 표시 없이 끝납니다"},
      {"kDoctorRefusedLink", kDoctorRefusedLink,
       "바탕 화면 링크가 거부됩니다: 폴더 경로, 와일드카드, 세미콜론, 장치 "
       "이름, 끝의 점이나 공백, .url 이 아닌 이름, 다른 파일의 짧은 이름이 "
       "있습니다"},
      {"kDoctorNoLauncher", kDoctorNoLauncher,
       "런처 정보 파일이 없거나, 런처 폴더나 정보 파일 이름이 올바르지 "
       "않거나, 런처 폴더가 내려받은 파일이 저장되는 폴더 안에 있습니다"},
      {"kDoctorNoKey", kDoctorNoKey,
       "정보 파일에 Version 이나 PatchExec 이 없거나, PatchExec 이 런처 폴더 "
       "안의 .exe 가 아닙니다"},
      {"kDoctorOutdated", kDoctorOutdated,
       "설치된 런처의 버전이 링크가 요구하는 버전보다 낮습니다"},
      {"kDoctorNotStarted", kDoctorNotStarted,
       "도우미 프로그램이 없거나 폴더여서 시작되지 않습니다"},
      {"kDoctorNothingStarted", kDoctorNothingStarted,
       "시작될 도우미가 없습니다"},
      {"kDoctorWrongValue", kDoctorWrongValue, "값이 다릅니다"},
      {"kDoctorCommandLine", kDoctorCommandLine, "명령줄"},
      {"kDoctorFixDesktop", kDoctorFixDesktop,
       "바탕 화면 폴더의 위치를 확인하십시오"},
      {"kDoctorLink", kDoctorLink, "링크"},
      {"kDoctorUsageText", kDoctorUsageText, "사용법"},
  };
  for (const MessageCase& c : cases) {
    EXPECT_EQ(Cp949ToUtf8(c.bytes), c.wording) << c.name;
  }
}

}  // namespace
