#pragma once

// Every rule a stage of the handler refuses by (enum class Rule in
// outcomes/outcome.h), one entry each, in the enum's order, grouped by the
// Reason it refuses with: X(kName, "log-name", "English why", "Korean why").
// The log name is what the request log writes and reads back (lower case,
// words joined by "-"; never rename one that shipped). The whys, in UTF-8,
// are the doctor's words for the rule. The build writes the list again with
// the Korean in code page 949 (outcomes/rule_list_cp949.h,
// cmake/cp949_texts.py); only the doctor uses the whys. Every line ends in a
// backslash; the comment after the last entry ends the list.

// clang-format off
#define QUILLARCH_RULES(X) \
  X(kNone, "", \
    "no rule was recorded", \
    "규칙이 기록되지 않았습니다") \
  /* kRequestRefused */ \
  X(kWrongPrefix, "wrong-prefix", \
    "the request does not begin with quillarch:/? (in this letter case)", \
    "요청이 quillarch:/? 로 (이 대소문자 그대로) 시작하지 않습니다") \
  X(kUrlTooLong, "url-too-long", \
    "the request URL is 5000 bytes or more", \
    "요청 URL이 5000바이트 이상입니다") \
  X(kCutEscape, "cut-escape", \
    "a cut % escape: fewer than two bytes after a %", \
    "잘린 % 이스케이프가 있습니다 (% 뒤에 두 바이트가 없음)") \
  X(kDecodedTooLong, "decoded-too-long", \
    "the decoded request is over 1023 bytes", \
    "디코딩한 요청이 1023바이트를 넘습니다") \
  X(kRefusedByte, "refused-byte", \
    "a decoded byte that no link carries (a control byte, 0x7F or a quote)", \
    "디코딩한 바이트 가운데 링크에 올 수 없는 것(제어 문자, 0x7F, 따옴표)이 있습니다") \
  X(kNotCodePageText, "not-code-page-text", \
    "decoded bytes that the code page does not take as written", \
    "디코딩한 요청에 코드 페이지가 쓰인 그대로 받지 않는 바이트가 있습니다") \
  /* `detail`: the field that does not fit */ \
  X(kFieldTooLong, "field-too-long", \
    "a field is longer than its width", \
    "필드가 자리보다 깁니다") \
  /* kLauncherMissing */ \
  X(kNoSystemDrive, "no-system-drive", \
    "the system drive is not known", \
    "시스템 드라이브를 알 수 없습니다") \
  X(kLauncherDirNotPlain, "launcher-dir-not-plain", \
    "launcher_dir is not a plain folder below the system drive's root", \
    "launcher_dir 이 시스템 드라이브 루트 아래의 평범한 폴더가 아닙니다") \
  X(kInfoFileNotPlain, "info-file-not-plain", \
    "info_file is not a plain file name", \
    "info_file 이 평범한 파일 이름이 아닙니다") \
  X(kInfoPathTooLong, "info-path-too-long", \
    "the info file's path is over 199 bytes", \
    "정보 파일의 경로가 199바이트를 넘습니다") \
  X(kWhereDownloadsGo, "where-downloads-go", \
    "the launcher folder lies where downloads land (a profile, Downloads, Documents, the Desktop)", \
    "런처 폴더가 내려받은 파일이 저장되는 폴더(프로필, 다운로드, 문서, 바탕 화면) 안에 있습니다") \
  X(kNoInfoFile, "no-info-file", \
    "no launcher info file at that path", \
    "그 경로에 런처 정보 파일이 없습니다") \
  /* kKeyMissing */ \
  X(kNoVersion, "no-version", \
    "the info file has no Version", \
    "정보 파일에 Version 값이 없습니다") \
  X(kNoPatchExec, "no-patch-exec", \
    "the info file has no PatchExec", \
    "정보 파일에 PatchExec 값이 없습니다") \
  X(kPatchExecNotProgram, "patch-exec-not-program", \
    "PatchExec is not an .exe inside the launcher folder", \
    "PatchExec 이 런처 폴더 안의 .exe 가 아닙니다") \
  /* kSetupUrlUnusable */ \
  X(kNoSetupUrl, "no-setup-url", \
    "the info file has no SetupUrl to reinstall from", \
    "정보 파일에 다시 설치할 SetupUrl 이 없습니다") \
  X(kSetupUrlNotWebAddress, "setup-url-not-web-address", \
    "SetupUrl is not one web address (http:// or https://)", \
    "SetupUrl 이 하나의 웹 주소(http:// 또는 https://)가 아닙니다") \
  /* kLinkRefused */ \
  X(kLinkTokenTooLong, "link-token-too-long", \
    "a link token is longer than its slot", \
    "링크 토큰이 자리보다 깁니다") \
  /* ";" is the helper's field separator */ \
  X(kSemicolonInToken, "semicolon-in-token", \
    "a link token holds a \";\"", \
    "링크 토큰에 세미콜론(;)이 있습니다") \
  X(kLinkNameNotPlain, "link-name-not-plain", \
    "the link name is no plain file name (a folder part, a wildcard, a device name, a dot or blank at the end)", \
    "링크 이름이 평범한 파일 이름이 아닙니다 (폴더 경로, 와일드카드, 장치 이름, 끝의 점이나 공백)") \
  X(kLinkNameNotUrl, "link-name-not-url", \
    "the link name is no .url", \
    "링크 이름이 .url 로 끝나지 않습니다") \
  X(kShortcutPathTooLong, "shortcut-path-too-long", \
    "the Desktop folder and the link name are over 259 bytes together", \
    "바탕 화면 폴더와 링크 이름을 합쳐 259바이트를 넘습니다") \
  X(kAnotherEntrysName, "another-entrys-name", \
    "the link name finds an entry of another name (a short name)", \
    "링크 이름이 다른 이름의 항목을 찾습니다 (짧은 이름)") \
  X(kDeleteNameTooLong, "delete-name-too-long", \
    "the name of the link to delete is 260 bytes or more", \
    "지울 링크 이름이 260바이트 이상입니다") \
  X(kBlankInDeleteName, "blank-in-delete-name", \
    "the name of the link to delete holds a blank", \
    "지울 링크 이름에 공백이 있습니다") \
  /* kDesktopUnusable */ \
  X(kNoDesktopValue, "no-desktop-value", \
    "no Desktop value in the registry, so no shortcut is looked up or sent", \
    "레지스트리에 바탕 화면 값이 없어 바로 가기를 찾지도 보내지도 않습니다") \
  X(kDesktopNotFullPath, "desktop-not-full-path", \
    "the Desktop value is not given in full, so no shortcut is looked up or sent", \
    "바탕 화면 값이 전체 경로가 아니어서 바로 가기를 찾지도 보내지도 않습니다") \
  X(kDesktopNotEnterable, "desktop-not-enterable", \
    "the Desktop folder cannot be made the working directory, so no shortcut is looked up or sent", \
    "바탕 화면 폴더를 작업 폴더로 만들 수 없어 바로 가기를 찾지도 보내지도 않습니다") \
  /* kHelperStart that did not start */ \
  X(kLineTooLong, "line-too-long", \
    "the command line is over 1023 bytes, so it is not sent", \
    "명령줄이 1023바이트를 넘어 보내지 않습니다") \
  X(kNoHelperProgram, "no-helper-program", \
    "no system drive, so no common helper path", \
    "시스템 드라이브를 몰라 공용 도우미의 경로가 없습니다") \
  X(kStartFailed, "start-failed", \
    "the system does not start the program (it is missing, or a folder)", \
    "시스템이 프로그램을 시작하지 않습니다 (파일이 없거나 폴더입니다)") \
  /* the end of the list */
// clang-format on
