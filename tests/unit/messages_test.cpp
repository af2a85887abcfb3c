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
      {"kDoctorLogTitle", kDoctorLogTitle,
       "요청 기록: 최근 %d개까지, 오래된 것부터"},
      {"kDoctorOk", kDoctorOk, "정상"},
      {"kDoctorProblem", kDoctorProblem, "문제"},
      {"kDoctorInfo", kDoctorInfo, "정보"},
      {"kDoctorFix", kDoctorFix, "해결"},
      {"kDoctorScheme", kDoctorScheme, "quillarch: 링크 등록"},
      {"kDoctorSchemeUser", kDoctorSchemeUser, "현재 사용자"},
      {"kDoctorSchemeMachine", kDoctorSchemeMachine, "컴퓨터 전체"},
      {"kDoctorNotRegistered", kDoctorNotRegistered, "등록되어 있지 않습니다"},
      {"kDoctorDefaultValue", kDoctorDefaultValue, "기본값"},
      {"kDoctorUrlProtocol", kDoctorUrlProtocol, "URL Protocol 값"},
      {"kDoctorMissingValue", kDoctorMissingValue, "값이 없습니다"},
      {"kDoctorWrongValue", kDoctorWrongValue, "값이 다릅니다"},
      {"kDoctorOpenCommand", kDoctorOpenCommand, "열기 명령"},
      {"kDoctorUnquoted", kDoctorUnquoted,
       "프로그램 경로와 %1 이 각각 따옴표로 묶여 공백으로 나뉘어 있지 "
       "않습니다"},
      {"kDoctorProgram", kDoctorProgram, "프로그램"},
      {"kDoctorFileMissing", kDoctorFileMissing, "파일이 없습니다"},
      {"kDoctorNotThisHandler", kDoctorNotThisHandler,
       "이 링크 처리기가 아닙니다"},
      {"kDoctorThisRelease", kDoctorThisRelease, "이 릴리스의 처리기"},
      {"kDoctorNotThisRelease", kDoctorNotThisRelease,
       "버전 정보는 이 릴리스의 것이지만 파일은 이 릴리스의 처리기가 아닙니다 "
       "(이미지가 다름)"},
      {"kDoctorImageUnreadable", kDoctorImageUnreadable,
       "파일을 읽을 수 없어 이 릴리스의 처리기인지 알 수 없습니다"},
      {"kDoctorOtherVersion", kDoctorOtherVersion,
       "다른 버전의 처리기라 이 점검 도구로는 확인할 수 없습니다"},
      {"kDoctorSignature", kDoctorSignature, "서명"},
      {"kDoctorSignedBy", kDoctorSignedBy,
       "서명자 (신뢰 여부는 확인하지 않음)"},
      {"kDoctorSignerUnknown", kDoctorSignerUnknown,
       "서명되어 있지만 시스템이 서명자를 알려 주지 않습니다"},
      {"kDoctorInstallation", kDoctorInstallation, "설치 방식"},
      {"kDoctorByInstaller", kDoctorByInstaller, "설치 프로그램으로 설치됨"},
      {"kDoctorZipCopy", kDoctorZipCopy, "ZIP 패키지에서 풀어 놓은 복사본"},
      {"kDoctorKindUnknown", kDoctorKindUnknown, "알 수 없음"},
      {"kDoctorRunInstaller", kDoctorRunInstaller,
       "설치 프로그램을 다시 실행하십시오"},
      {"kDoctorByInstallerAllUsers", kDoctorByInstallerAllUsers,
       "설치 프로그램으로 모든 사용자에게 설치됨"},
      {"kDoctorRunInstallerAllUsers", kDoctorRunInstallerAllUsers,
       "관리자 권한으로 설치 프로그램을 /AllUsers 로 다시 실행하십시오"},
      {"kDoctorRunRegister", kDoctorRunRegister,
       "이 폴더에서 register.cmd 를 실행하십시오"},
      {"kDoctorRunRegisterMoved", kDoctorRunRegisterMoved,
       "처리기가 지금 있는 폴더에서 register.cmd 를 실행하십시오"},
      {"kDoctorRunEither", kDoctorRunEither,
       "설치 프로그램을 실행하거나, 처리기가 있는 폴더에서 register.cmd 를 "
       "실행하십시오"},
      {"kDoctorShellCommand", kDoctorShellCommand, "셸이 여는 명령"},
      {"kDoctorShellDiffers", kDoctorShellDiffers,
       "레지스트리의 열기 명령과 다릅니다"},
      {"kDoctorShellFindsNone", kDoctorShellFindsNone, "셸이 찾지 못합니다"},
      {"kDoctorShellUserOnly", kDoctorShellUserOnly,
       "셸이 찾지 못합니다: 현재 사용자에게만 된 등록을 읽지 않습니다 (Wine "
       "처럼)"},
      {"kDoctorShellNoRegistry", kDoctorShellNoRegistry,
       "레지스트리에는 열기 명령이 없는데 셸이 찾습니다"},
      {"kDoctorFixMachineCopy", kDoctorFixMachineCopy,
       "HKEY_CURRENT_USER\\Software\\Classes\\quillarch 키를 "
       "HKEY_LOCAL_MACHINE\\Software\\Classes\\quillarch 로 복사하십시오 "
       "(관리자 권한 필요)"},
      {"kDoctorSystemDrive", kDoctorSystemDrive, "시스템 드라이브"},
      {"kDoctorNotKnown", kDoctorNotKnown, "알 수 없습니다"},
      {"kDoctorFixSystemDrive", kDoctorFixSystemDrive,
       "컴퓨터를 다시 시작하고, 그래도 Windows 폴더를 알 수 없으면 Windows 를 "
       "복구하십시오"},
      {"kDoctorDesktop", kDoctorDesktop, "바탕 화면 폴더"},
      {"kDoctorNoDesktopValue", kDoctorNoDesktopValue,
       "레지스트리에 값이 없습니다"},
      {"kDoctorNotFullPath", kDoctorNotFullPath, "전체 경로가 아닙니다"},
      {"kDoctorNoFolder", kDoctorNoFolder, "폴더가 없습니다"},
      {"kDoctorFixDesktop", kDoctorFixDesktop,
       "HKEY_CURRENT_"
       "USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell "
       "Folders 키의 Desktop 값을 바탕 화면 폴더의 전체 경로(예: "
       "C:\\Users\\<이름>\\Desktop)로 설정하십시오. Windows 는 다음 로그인 때 "
       "이 값을 다시 씁니다"},
      {"kDoctorCommonHelper", kDoctorCommonHelper, "공용 도우미"},
      {"kDoctorReinstallLauncher", kDoctorReinstallLauncher,
       "Quillarch 런처를 다시 설치하십시오"},
      {"kDoctorLastRun", kDoctorLastRun, "마지막 실행"},
      {"kDoctorNoRun", kDoctorNoRun, "기록된 실행이 없습니다"},
      {"kDoctorNoLog", kDoctorNoLog, "요청 기록 파일이 없습니다"},
      {"kDoctorNoLogFolder", kDoctorNoLogFolder,
       "LOCALAPPDATA 가 없어 요청 기록이 있는 곳을 알 수 없습니다"},
      {"kDoctorLogOff", kDoctorLogOff,
       "요청 기록이 꺼져 있습니다 "
       "(HKEY_CURRENT_USER\\Software\\quillarch-url-handler 의 Log 값이 0)"},
      {"kDoctorLogFile", kDoctorLogFile, "기록 파일"},
      {"kDoctorNoRecords", kDoctorNoRecords, "기록이 없습니다"},
      {"kDoctorRecord", kDoctorRecord, "기록"},
      {"kDoctorDamagedLine", kDoctorDamagedLine,
       "손상된 줄 (잘렸거나 읽을 수 없음), 실행 기록이 아님"},
      {"kDoctorEchoCut", kDoctorEchoCut, "앞부분만 보임, 모두 %d 바이트"},
      {"kDoctorDamagedSkipped", kDoctorDamagedSkipped,
       "손상된 줄 %d개를 건너뜀 (실행 기록이 아님)"},
      {"kDoctorLogEndOnly", kDoctorLogEndOnly,
       "파일의 끝부분만 읽음: 그 앞의 바이트와 거기서 시작하는 첫 줄은 빠짐"},
      {"kDoctorRedactedLink", kDoctorRedactedLink,
       "링크 (<n bytes> 는 기록하지 않은 n 바이트)"},
      {"kDoctorCut", kDoctorCut, "잘림"},
      {"kDoctorCutValue", kDoctorCutValue, "앞부분만 기록됨, 모두 %d 바이트"},
      {"kDoctorLeftOut", kDoctorLeftOut, "기록의 크기 한도로 빠진 결과"},
      {"kDoctorRequestLog", kDoctorRequestLog, "요청 기록"},
      {"kDoctorWholeLinks", kDoctorWholeLinks,
       "링크 전체를 기록하는 중 (Log = 2), 되돌리려면"},
      {"kDoctorExitCode", kDoctorExitCode, "종료 코드"},
      {"kDoctorNoLink", kDoctorNoLink, "없음 (인수가 하나가 아님)"},
      {"kDoctorLink", kDoctorLink, "링크"},
      {"kDoctorFields", kDoctorFields, "요청 필드"},
      {"kDoctorFind", kDoctorFind, "파일 찾기"},
      {"kDoctorFound", kDoctorFound, "있음"},
      {"kDoctorNotFound", kDoctorNotFound, "없음"},
      {"kDoctorRead", kDoctorRead, "값 읽기"},
      {"kDoctorWorkingDir", kDoctorWorkingDir, "작업 폴더"},
      {"kDoctorFailed", kDoctorFailed, "실패"},
      {"kDoctorBox", kDoctorBox, "메시지 상자"},
      {"kDoctorMeaning", kDoctorMeaning, "뜻"},
      {"kDoctorStart", kDoctorStart, "도우미 시작"},
      {"kDoctorCommandLine", kDoctorCommandLine, "명령줄"},
      {"kDoctorNotStarted", kDoctorNotStarted, "시작되지 않음"},
      {"kDoctorBrowserFolder", kDoctorBrowserFolder,
       "브라우저가 처리기를 시작하는 폴더"},
      {"kDoctorPause", kDoctorPause, "대기"},
      {"kDoctorReason", kDoctorReason, "이유"},
      {"kDoctorNothingStarted", kDoctorNothingStarted,
       "시작될 도우미가 없습니다"},
      {"kDoctorUsageText", kDoctorUsageText, "사용법"},
      {"kDoctorUsageLog", kDoctorUsageLog,
       "요청 기록의 마지막 N개 (기본 10개)"},
      {"kDoctorUsageHelp", kDoctorUsageHelp, "이 도움말"},
      {"kDoctorUsageVersion", kDoctorUsageVersion, "버전"},
      {"kDoctorExitWell", kDoctorExitWell,
       "설치에 문제가 없음, 도우미가 시작됨, 기록을 보임"},
      {"kDoctorExitProblems", kDoctorExitProblems,
       "설치에 문제가 있음, 시작될 도우미가 없음, 기록이 없음"},
      {"kDoctorExitUsage", kDoctorExitUsage, "잘못된 사용"},
      {"kDoctorWhyWrongArgumentCount", kDoctorWhyWrongArgumentCount,
       "처리기가 인수를 정확히 하나 받지 않았습니다"},
      {"kDoctorWhyIncomplete", kDoctorWhyIncomplete,
       "필드가 여섯 개보다 적어 아무 표시 없이 끝납니다 (처음 빠진 필드)"},
      {"kDoctorWhyOutdated", kDoctorWhyOutdated,
       "설치된 런처의 버전이 링크가 요구하는 버전보다 낮습니다"},
      {"kDoctorWhyLinkCurrent", kDoctorWhyLinkCurrent,
       "바탕 화면이 이미 요청대로입니다: 바로 가기가 있거나 지울 것이 "
       "없습니다"},
      {"kDoctorWhyUnknownCommand", kDoctorWhyUnknownCommand,
       "알 수 없는 명령어입니다"},
      {"kDoctorWhyNoRule", kDoctorWhyNoRule, "규칙이 기록되지 않았습니다"},
      {"kDoctorWhyWrongPrefix", kDoctorWhyWrongPrefix,
       "요청이 quillarch:/? 로 (이 대소문자 그대로) 시작하지 않습니다"},
      {"kDoctorWhyUrlTooLong", kDoctorWhyUrlTooLong,
       "요청 URL이 5000바이트 이상입니다"},
      {"kDoctorWhyCutEscape", kDoctorWhyCutEscape,
       "잘린 % 이스케이프가 있습니다 (% 뒤에 두 바이트가 없음)"},
      {"kDoctorWhyDecodedTooLong", kDoctorWhyDecodedTooLong,
       "디코딩한 요청이 1023바이트를 넘습니다"},
      {"kDoctorWhyRefusedByte", kDoctorWhyRefusedByte,
       "디코딩한 바이트 가운데 링크에 올 수 없는 것(제어 문자, 0x7F, 따옴표)이 "
       "있습니다"},
      {"kDoctorWhyNotCodePageText", kDoctorWhyNotCodePageText,
       "디코딩한 요청에 코드 페이지가 쓰인 그대로 받지 않는 바이트가 있습니다"},
      {"kDoctorWhyFieldTooLong", kDoctorWhyFieldTooLong,
       "필드가 자리보다 깁니다"},
      {"kDoctorWhyNoSystemDrive", kDoctorWhyNoSystemDrive,
       "시스템 드라이브를 알 수 없습니다"},
      {"kDoctorWhyLauncherDirNotPlain", kDoctorWhyLauncherDirNotPlain,
       "launcher_dir 이 시스템 드라이브 루트 아래의 평범한 폴더가 아닙니다"},
      {"kDoctorWhyInfoFileNotPlain", kDoctorWhyInfoFileNotPlain,
       "info_file 이 평범한 파일 이름이 아닙니다"},
      {"kDoctorWhyInfoPathTooLong", kDoctorWhyInfoPathTooLong,
       "정보 파일의 경로가 199바이트를 넘습니다"},
      {"kDoctorWhyWhereDownloadsGo", kDoctorWhyWhereDownloadsGo,
       "런처 폴더가 내려받은 파일이 저장되는 폴더(프로필, 다운로드, 문서, 바탕 "
       "화면) 안에 있습니다"},
      {"kDoctorWhyNoInfoFile", kDoctorWhyNoInfoFile,
       "그 경로에 런처 정보 파일이 없습니다"},
      {"kDoctorWhyNoVersion", kDoctorWhyNoVersion,
       "정보 파일에 Version 값이 없습니다"},
      {"kDoctorWhyNoPatchExec", kDoctorWhyNoPatchExec,
       "정보 파일에 PatchExec 값이 없습니다"},
      {"kDoctorWhyPatchExecNotProgram", kDoctorWhyPatchExecNotProgram,
       "PatchExec 이 런처 폴더 안의 .exe 가 아닙니다"},
      {"kDoctorWhyNoSetupUrl", kDoctorWhyNoSetupUrl,
       "정보 파일에 다시 설치할 SetupUrl 이 없습니다"},
      {"kDoctorWhySetupUrlNotWebAddress", kDoctorWhySetupUrlNotWebAddress,
       "SetupUrl 이 하나의 웹 주소(http:// 또는 https://)가 아닙니다"},
      {"kDoctorWhyLinkTokenTooLong", kDoctorWhyLinkTokenTooLong,
       "링크 토큰이 자리보다 깁니다"},
      {"kDoctorWhySemicolonInToken", kDoctorWhySemicolonInToken,
       "링크 토큰에 세미콜론(;)이 있습니다"},
      {"kDoctorWhyLinkNameNotPlain", kDoctorWhyLinkNameNotPlain,
       "링크 이름이 평범한 파일 이름이 아닙니다 (폴더 경로, 와일드카드, 장치 "
       "이름, 끝의 점이나 공백)"},
      {"kDoctorWhyLinkNameNotUrl", kDoctorWhyLinkNameNotUrl,
       "링크 이름이 .url 로 끝나지 않습니다"},
      {"kDoctorWhyShortcutPathTooLong", kDoctorWhyShortcutPathTooLong,
       "바탕 화면 폴더와 링크 이름을 합쳐 259바이트를 넘습니다"},
      {"kDoctorWhyAnotherEntrysName", kDoctorWhyAnotherEntrysName,
       "링크 이름이 다른 이름의 항목을 찾습니다 (짧은 이름)"},
      {"kDoctorWhyDeleteNameTooLong", kDoctorWhyDeleteNameTooLong,
       "지울 링크 이름이 260바이트 이상입니다"},
      {"kDoctorWhyBlankInDeleteName", kDoctorWhyBlankInDeleteName,
       "지울 링크 이름에 공백이 있습니다"},
      {"kDoctorWhyNoDesktopValue", kDoctorWhyNoDesktopValue,
       "레지스트리에 바탕 화면 값이 없어 바로 가기를 찾지도 보내지도 않습니다"},
      {"kDoctorWhyDesktopNotFullPath", kDoctorWhyDesktopNotFullPath,
       "바탕 화면 값이 전체 경로가 아니어서 바로 가기를 찾지도 보내지도 "
       "않습니다"},
      {"kDoctorWhyDesktopNotEnterable", kDoctorWhyDesktopNotEnterable,
       "바탕 화면 폴더를 작업 폴더로 만들 수 없어 바로 가기를 찾지도 보내지도 "
       "않습니다"},
      {"kDoctorWhyLineTooLong", kDoctorWhyLineTooLong,
       "명령줄이 1023바이트를 넘어 보내지 않습니다"},
      {"kDoctorWhyNoHelperProgram", kDoctorWhyNoHelperProgram,
       "시스템 드라이브를 몰라 공용 도우미의 경로가 없습니다"},
      {"kDoctorWhyStartFailed", kDoctorWhyStartFailed,
       "시스템이 프로그램을 시작하지 않습니다 (파일이 없거나 폴더입니다)"},
      {"kDoctorSummary", kDoctorSummary, "요약"},
      {"kDoctorNoProblems", kDoctorNoProblems, "문제 없음"},
      {"kDoctorProblemCount", kDoctorProblemCount, "문제 %d개"},
      {"kDoctorRecordsShown", kDoctorRecordsShown, "기록 %d개를 보임"},
      {"kDoctorHelperStarts", kDoctorHelperStarts, "도우미가 시작됩니다"},
      {"kDoctorPressEnter", kDoctorPressEnter,
       "Enter 키를 누르면 창이 닫힙니다"},
      {"kDoctorBadLogCount", kDoctorBadLogCount,
       "--log 에는 1부터 99999까지의 정수를 씁니다"},
      {"kDoctorLookedFor", kDoctorLookedFor,
       "찾아본 정보 파일 (이 시스템의 드라이브)"},
  };
  for (const MessageCase& c : cases) {
    EXPECT_EQ(Cp949ToUtf8(c.bytes), c.wording) << c.name;
  }
}

}  // namespace
