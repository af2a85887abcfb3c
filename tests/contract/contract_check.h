#pragma once

// Checks for the platform contract cases. A failed check is handed to
// ContractFailure, which each runner defines: the host runner turns it into a
// GoogleTest failure, the Windows runner prints it and counts it.

#include <cstddef>
#include <optional>
#include <sstream>
#include <string>

void ContractFailure(const char* file, int line, const std::string& message);

// Text shown with every byte outside printable ASCII escaped, so that CP949
// bytes and control characters are readable in failure output.
inline std::string ContractShow(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\' || byte == '"') {
      out += '\\';
      out += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out + "\"";
}
inline std::string ContractShow(const char* text) {
  return ContractShow(std::string(text));
}
inline std::string ContractShow(const std::optional<std::string>& value) {
  return value ? ContractShow(*value) : std::string("(nothing)");
}
inline std::string ContractShow(bool value) { return value ? "true" : "false"; }
inline std::string ContractShow(std::size_t value) {
  return std::to_string(value);
}
inline std::string ContractShow(int value) { return std::to_string(value); }
inline std::string ContractShow(unsigned value) {
  return std::to_string(value);
}
// After every plain overload, which it may call.
template <typename T>
std::string ContractShow(const std::optional<T>& value) {
  return value ? ContractShow(*value) : std::string("(nothing)");
}

// Checks that `actual` equals `expected`; `what` names what was looked at.
#define CONTRACT_EXPECT_EQ(actual, expected, what)                         \
  do {                                                                     \
    const auto contract_actual_ = (actual);                                \
    const auto contract_expected_ = (expected);                            \
    if (!(contract_actual_ == contract_expected_)) {                       \
      std::ostringstream contract_message_;                                \
      contract_message_ << (what) << ": got "                              \
                        << ContractShow(contract_actual_) << ", expected " \
                        << ContractShow(contract_expected_);               \
      ContractFailure(__FILE__, __LINE__, contract_message_.str());        \
    }                                                                      \
  } while (false)

#define CONTRACT_EXPECT_TRUE(condition, what)                           \
  do {                                                                  \
    if (!(condition)) {                                                 \
      ContractFailure(__FILE__, __LINE__,                               \
                      std::string(what) + ": " #condition " is false"); \
    }                                                                   \
  } while (false)
