#include "request/request_url.h"

#include <array>
#include <iterator>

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

// The eight fields in their order, and what each must be.
struct FieldRule {
  std::string RequestFields::*field;
  const char* name;
  std::size_t width;
  bool required;  // fields 1 to 6 must be there
  // The field's bytes reach a file name, an INI value or a helper's command
  // line, so a byte that would split a helper's arguments or that the code
  // page cannot take refuses the request. required_version is only
  // converted to a number, reserved is read by nothing, and a command word
  // that matches none is an unknown command: their bytes are kept. The text
  // after the eighth field is dropped unread.
  bool bytes_checked;
};
constexpr FieldRule kFieldRules[] = {
    {&RequestFields::launcher_dir, "launcher_dir", kFieldWidth, true, true},
    {&RequestFields::required_version, "required_version", kFieldWidth, true,
     false},
    {&RequestFields::info_file, "info_file", kFieldWidth, true, true},
    {&RequestFields::reserved, "reserved", kFieldWidth, true, false},
    {&RequestFields::command, "command", kFieldWidth, true, false},
    {&RequestFields::argument, "argument", kArgumentWidth, true, true},
    {&RequestFields::link_spec_1, "link_spec_1", kFieldWidth, false, true},
    {&RequestFields::link_spec_2, "link_spec_2", kFieldWidth, false, true},
};

// The rule the checked fields break, each judged on its own as the split at
// commas gives it (whole, before any width is applied): a refused byte in
// any of them first, then text the code page does not take; or kNone.
Rule FieldBytesRule(std::string_view decoded) {
  std::string pieces[std::size(kFieldRules)];
  std::size_t start = 0;
  for (std::string& piece : pieces) {
    if (start > decoded.size()) break;
    const std::size_t comma = decoded.find(',', start);
    const std::size_t end =
        comma == std::string_view::npos ? decoded.size() : comma;
    piece.assign(decoded.substr(start, end - start));
    start = end + 1;
  }
  for (std::size_t i = 0; i < std::size(kFieldRules); ++i) {
    if (kFieldRules[i].bytes_checked && HasRefusedByte(pieces[i])) {
      return Rule::kRefusedByte;
    }
  }
  for (std::size_t i = 0; i < std::size(kFieldRules); ++i) {
    if (kFieldRules[i].bytes_checked && !IsValidAnsiText(pieces[i])) {
      return Rule::kNotCodePageText;
    }
  }
  return Rule::kNone;
}

}  // namespace

bool IsHonestRequestText(const std::string& text) {
  // A byte the code page cannot take as written would reach file names and
  // helpers as a default character ("?", a wildcard) instead.
  return !HasRefusedByte(text) && IsValidAnsiText(text);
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
  const Rule refused_bytes = FieldBytesRule(decoded);
  if (refused_bytes != Rule::kNone) return Refuse(sink, refused_bytes);

  std::size_t cursor = 0;
  for (const FieldRule& rule : kFieldRules) {
    switch (NextField(fields.*rule.field, decoded, cursor, rule.width)) {
      case FieldStatus::kPresent:
        break;
      case FieldStatus::kAbsent:
        // Fields 1 to 6 must be there; an incomplete request ends silently.
        if (rule.required) {
          Report(sink, Reason::kRequestIncomplete, Rule::kNone, rule.name);
          return false;
        }
        break;
      case FieldStatus::kTooLong:
        return Refuse(sink, Rule::kFieldTooLong, rule.name);
    }
  }
  return true;
}
