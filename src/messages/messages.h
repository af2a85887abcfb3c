#pragma once

#include <cstddef>
#include <string>

// The message boxes' texts as code page 949 bytes, made by the build from
// their UTF-8 wording in messages/message_list.h.
#include "messages/message_texts.h"
#include "text/decimal.h"

// The error numbers the launcher boxes fill into their "Err:%d".
inline constexpr int kLauncherMissingNumber = 6;
inline constexpr int kKeyMissingNumber = 5;

// A message format with its one "%d" filled in.
inline std::string MessageWithNumber(const char* format, int number) {
  std::string text = format;
  const std::size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, DecimalText(number));
  return text;
}
