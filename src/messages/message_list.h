#pragma once

// The texts of the handler's message boxes, in UTF-8: one entry a line,
// X(constant, "wording"). The build writes them as code page 949 bytes into
// messages/message_texts.h (cmake/cp949_texts.py), which messages.h brings
// in; tests/unit/messages_test.cpp checks those bytes against this wording.
// Escapes: only \\, \" and \n. Every entry ends in a backslash; the comment
// after the last one ends the list.

// clang-format off
#define QUILLARCH_MESSAGE_TEXTS(X) \
  X(kWrongAccessText, "잘못된 접근입니다.") \
  X(kWrongAccessCaption, "Error1") \
  /* The refused request URL box has no text; its words stand in the caption. */ \
  X(kRefusedUrlText, "") \
  X(kRefusedUrlCaption, "잘못된 접근입니다22.") \
  X(kLauncherMissingFormat, "Quillarch 런처를 설치해 주세요. Err:%d") \
  X(kLauncherMissingCaption, "Error1") \
  X(kVersionMissingFormat, "Quillarch 런처를 설치해 주세요. Err:%d - 1") \
  X(kPatchExecMissingFormat, "Quillarch 런처를 설치해 주세요. Err:%d - 2") \
  X(kKeyMissingCaption, "Error") \
  X(kLauncherOutdatedText, "런처가 업데이트 되었습니다. 재설치 해주세요.") \
  X(kLauncherOutdatedCaption, "") \
  X(kLaunchFailedText, "런처파일의 실행에 실패하였습니다.\n도우미 홈페이지에서 도움말을 확인 하여 주십시오.") \
  X(kLaunchFailedCaption, "오류") \
  /* the end of the list */
// clang-format on
