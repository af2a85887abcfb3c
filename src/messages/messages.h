#pragma once

#include <cstddef>
#include <string>

#include "text/decimal.h"

// Every text the user can see, as code page 949 bytes. Each carries its
// Korean wording above it; tests/unit/messages_test.cpp decodes the bytes
// and compares them with that wording.

// Each text stays on one line under its wording, however long.
// clang-format off

// 잘못된 접근입니다.
inline constexpr char kWrongAccessText[] = "\xc0\xdf\xb8\xf8\xb5\xc8 \xc1\xa2\xb1\xd9\xc0\xd4\xb4\xcf\xb4\xd9.";
inline constexpr char kWrongAccessCaption[] = "Error1";

// The refused request URL box has no text; its words stand in the caption.
inline constexpr char kRefusedUrlText[] = "";
// 잘못된 접근입니다22.
inline constexpr char kRefusedUrlCaption[] = "\xc0\xdf\xb8\xf8\xb5\xc8 \xc1\xa2\xb1\xd9\xc0\xd4\xb4\xcf\xb4\xd9" "22.";

// Quillarch 런처를 설치해 주세요. Err:%d
inline constexpr char kLauncherMissingFormat[] = "Quillarch \xb7\xb1\xc3\xb3\xb8\xa6 \xbc\xb3\xc4\xa1\xc7\xd8 \xc1\xd6\xbc\xbc\xbf\xe4. Err:%d";
inline constexpr char kLauncherMissingCaption[] = "Error1";
inline constexpr int kLauncherMissingNumber = 6;

// Quillarch 런처를 설치해 주세요. Err:%d - 1
inline constexpr char kVersionMissingFormat[] = "Quillarch \xb7\xb1\xc3\xb3\xb8\xa6 \xbc\xb3\xc4\xa1\xc7\xd8 \xc1\xd6\xbc\xbc\xbf\xe4. Err:%d - 1";
// Quillarch 런처를 설치해 주세요. Err:%d - 2
inline constexpr char kPatchExecMissingFormat[] = "Quillarch \xb7\xb1\xc3\xb3\xb8\xa6 \xbc\xb3\xc4\xa1\xc7\xd8 \xc1\xd6\xbc\xbc\xbf\xe4. Err:%d - 2";
inline constexpr char kKeyMissingCaption[] = "Error";
inline constexpr int kKeyMissingNumber = 5;

// 런처가 업데이트 되었습니다. 재설치 해주세요.
inline constexpr char kLauncherOutdatedText[] = "\xb7\xb1\xc3\xb3\xb0\xa1 \xbe\xf7\xb5\xa5\xc0\xcc\xc6\xae \xb5\xc7\xbe\xfa\xbd\xc0\xb4\xcf\xb4\xd9. \xc0\xe7\xbc\xb3\xc4\xa1 \xc7\xd8\xc1\xd6\xbc\xbc\xbf\xe4.";
inline constexpr char kLauncherOutdatedCaption[] = "";

// 런처파일의 실행에 실패하였습니다.\n도우미 홈페이지에서 도움말을 확인 하여 주십시오.
inline constexpr char kLaunchFailedText[] = "\xb7\xb1\xc3\xb3\xc6\xc4\xc0\xcf\xc0\xc7 \xbd\xc7\xc7\xe0\xbf\xa1 \xbd\xc7\xc6\xd0\xc7\xcf\xbf\xb4\xbd\xc0\xb4\xcf\xb4\xd9.\n\xb5\xb5\xbf\xec\xb9\xcc \xc8\xa8\xc6\xe4\xc0\xcc\xc1\xf6\xbf\xa1\xbc\xad \xb5\xb5\xbf\xf2\xb8\xbb\xc0\xbb \xc8\xae\xc0\xce \xc7\xcf\xbf\xa9 \xc1\xd6\xbd\xca\xbd\xc3\xbf\xc0.";
// 오류
inline constexpr char kLaunchFailedCaption[] = "\xbf\xc0\xb7\xf9";
// clang-format on

// A message format with its one "%d" filled in.
inline std::string MessageWithNumber(const char* format, int number) {
  std::string text = format;
  const std::size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, DecimalText(number));
  return text;
}
