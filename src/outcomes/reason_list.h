#pragma once

// What a stage of the handler did (enum class Reason in outcomes/outcome.h),
// one entry each, in the enum's order: X(kName, "log-name", "English why",
// "Korean why"). The log name is what the request log writes and reads back
// (never rename one that shipped). The whys, in UTF-8, are the doctor's
// words for a reason that is its own why, whatever the rule; a reason whose
// whys are empty is explained by its rule (outcomes/rule_list.h). The build
// writes the list again with the Korean in code page 949
// (outcomes/reason_list_cp949.h, cmake/cp949_texts.py); only the doctor
// uses the whys. Every line ends in a backslash; the comment after the last
// entry ends the list.

// clang-format off
#define QUILLARCH_REASONS(X) \
  /* the program got other than one argument */ \
  X(kWrongArgumentCount, "wrong-argument-count", \
    "the handler was not given exactly one argument", \
    "처리기가 인수를 정확히 하나 받지 않았습니다") \
  /* the request URL broke `rule` */ \
  X(kRequestRefused, "request-refused", "", "") \
  /* fewer than six fields: the handler ends silently */ \
  X(kRequestIncomplete, "request-incomplete", \
    "fewer than six fields: the handler ends without a word (the first one missing)", \
    "필드가 여섯 개보다 적어 아무 표시 없이 끝납니다 (처음 빠진 필드)") \
  /* no usable launcher info file, by `rule` */ \
  X(kLauncherMissing, "launcher-missing", "", "") \
  /* the info file lacks a value, by `rule` */ \
  X(kKeyMissing, "key-missing", "", "") \
  /* older than the request needs; the command is not run, a kSetupUrlUnusable */ \
  /* or the update start follows */ \
  X(kLauncherOutdated, "launcher-outdated", \
    "the installed launcher is older than the link requires", \
    "설치된 런처의 버전이 링크가 요구하는 버전보다 낮습니다") \
  /* no SetupUrl to reinstall from, by `rule` */ \
  X(kSetupUrlUnusable, "setup-url-unusable", "", "") \
  /* a link spec or name broke `rule`; `detail`: the name */ \
  X(kLinkRefused, "link-refused", "", "") \
  /* no Desktop folder to work in, by `rule` */ \
  X(kDesktopUnusable, "desktop-unusable", "", "") \
  /* the shortcut `detail` is on the Desktop as asked */ \
  X(kLinkCurrent, "link-current", \
    "the Desktop is already as asked: the shortcut is there, or there is nothing to delete", \
    "바탕 화면이 이미 요청대로입니다: 바로 가기가 있거나 지울 것이 없습니다") \
  /* `detail`: a command word that names no command */ \
  X(kUnknownCommand, "unknown-command", \
    "an unknown command word", \
    "알 수 없는 명령어입니다") \
  /* a helper start, see the fields below */ \
  X(kHelperStart, "helper-start", "", "") \
  /* `milliseconds` */ \
  X(kPause, "pause", "", "") \
  /* the end of the list */
// clang-format on
