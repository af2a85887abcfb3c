#include "request/request_url.h"

#include <array>

#include "platform/platform.h"

namespace {

// The value of one byte after a "%": the hexadecimal digits in either case,
// and whatever the same arithmetic gives for any other byte (modulo 256).
unsigned HexValue(unsigned char c) {
  if (c < 0x3A) return c - 48u;
  if (c >= 0x41 && c <= 0x5A) return c - 55u;
  return c - 87u;
}

bool Refuse(const OutcomeSink& sink, Rule rule, std::string detail = "") {
  Report(sink, Reason::kRequestRefused, rule, std::move(detail));
  return false;
}

// Control bytes and '"' change how a helper's command line is split (a tab
// separates arguments, a quote joins them); no honest request holds one.
// A table, since every decoded byte is looked up.
constexpr std::array<bool, 256> kRefusedBytes = [] {
  std::array<bool, 256> refused{};
  for (std::size_t byte = 0x01; byte <= 0x1F; ++byte) refused[byte] = true;
  refused[0x7F] = true;
  refused['"'] = true;
  return refused;
}();

bool HasRefusedByte(const std::string& decoded) {
  for (const char c : decoded) {
    if (kRefusedBytes[static_cast<unsigned char>(c)]) return true;
  }
  return false;
}

}  // namespace

bool IsHonestRequestText(const std::string& decoded) {
  // A byte the code page cannot take as written would reach file names and
  // helpers as a default character ("?", a wildcard) instead.
  return !HasRefusedByte(decoded) && IsValidAnsiText(decoded);
}

DecodeStep DecodeAt(std::string_view encoded, std::size_t at) {
  const auto byte = static_cast<unsigned char>(encoded[at]);
  if (byte == '%') {
    if (encoded.size() - at < 3) return {byte, 0};
    const unsigned high = HexValue(static_cast<unsigned char>(encoded[at + 1]));
    const unsigned low = HexValue(static_cast<unsigned char>(encoded[at + 2]));
    return {static_cast<unsigned char>((16u * high + low) & 0xFFu), 3};
  }
  return {byte == '+' ? static_cast<unsigned char>(' ') : byte, 1};
}

DecodeStatus PercentDecode(std::string_view encoded, std::string& decoded) {
  decoded.clear();
  for (std::size_t i = 0; i < encoded.size();) {
    const DecodeStep step = DecodeAt(encoded, i);
    if (step.length == 0) return DecodeStatus::kCutEscape;
    if (step.byte == 0) break;
    if (decoded.size() + 1 >= kDecodeBufferWidth) return DecodeStatus::kTooLong;
    decoded.push_back(static_cast<char>(step.byte));
    i += step.length;
  }
  return DecodeStatus::kDecoded;
}

FieldStatus NextField(std::string& field, std::string_view text,
                      std::size_t& cursor, std::size_t width) {
  field.clear();
  if (cursor >= text.size()) return FieldStatus::kAbsent;
  const std::size_t comma = text.find(',', cursor);
  const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
  if (end - cursor >= width) return FieldStatus::kTooLong;
  field.assign(text.substr(cursor, end - cursor));
  cursor = end == text.size() ? end : end + 1;
  return FieldStatus::kPresent;
}

bool ParseRequestUrl(const std::string& url, RequestFields& fields,
                     const OutcomeSink& sink) {
  fields = RequestFields{};
  if (url.compare(0, kRequestPrefix.size(), kRequestPrefix) != 0) {
    return Refuse(sink, Rule::kWrongPrefix);
  }
  if (url.size() >= kRequestUrlLimit) return Refuse(sink, Rule::kUrlTooLong);

  std::string decoded;
  switch (PercentDecode(std::string_view(url).substr(kRequestPrefix.size()),
                        decoded)) {
    case DecodeStatus::kDecoded:
      break;
    case DecodeStatus::kTooLong:
      return Refuse(sink, Rule::kDecodedTooLong);
    case DecodeStatus::kCutEscape:
      return Refuse(sink, Rule::kCutEscape);
  }
  if (HasRefusedByte(decoded)) return Refuse(sink, Rule::kRefusedByte);
  if (!IsValidAnsiText(decoded)) return Refuse(sink, Rule::kNotCodePageText);

  struct Slot {
    std::string* field;
    std::size_t width;
    bool required;
    const char* name;
  };
  const Slot slots[] = {
      {&fields.launcher_dir, kFieldWidth, true, "launcher_dir"},
      {&fields.required_version, kFieldWidth, true, "required_version"},
      {&fields.info_file, kFieldWidth, true, "info_file"},
      {&fields.reserved, kFieldWidth, true, "reserved"},
      {&fields.command, kFieldWidth, true, "command"},
      {&fields.argument, kArgumentWidth, true, "argument"},
      {&fields.link_spec_1, kFieldWidth, false, "link_spec_1"},
      {&fields.link_spec_2, kFieldWidth, false, "link_spec_2"},
  };
  std::size_t cursor = 0;
  for (const Slot& slot : slots) {
    switch (NextField(*slot.field, decoded, cursor, slot.width)) {
      case FieldStatus::kPresent:
        break;
      case FieldStatus::kAbsent:
        // Fields 1 to 6 must be there; an incomplete request ends silently.
        if (slot.required) {
          Report(sink, Reason::kRequestIncomplete, Rule::kNone, slot.name);
          return false;
        }
        break;
      case FieldStatus::kTooLong:
        return Refuse(sink, Rule::kFieldTooLong, slot.name);
    }
  }
  return true;
}
