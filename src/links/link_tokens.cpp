#include "links/link_tokens.h"

#include "platform/platform.h"

namespace {

std::string* Slot(LinkSpec& spec, std::size_t index) {
  std::string* const slots[kLinkSlotCount] = {
      &spec.token_1, &spec.token_2,   &spec.icon_key,
      &spec.token_4, &spec.link_name, &spec.new_link_name};
  return slots[index];
}

}  // namespace

std::size_t LinkTokenEnd(const std::string& text, std::size_t start) {
  std::size_t i = start;
  while (i < text.size()) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(byte) && i + 1 < text.size()) {
      i += 2;
    } else if (byte == ' ') {
      return i;
    } else {
      ++i;
    }
  }
  return i;
}

std::optional<LinkSpec> SplitLinkSpec(const std::string& link_spec) {
  LinkSpec spec;
  std::size_t start = 0;
  // Tokens after the sixth are never stored, so the walk ends there.
  for (std::size_t index = 0; index < kLinkSlotCount; ++index) {
    if (start > link_spec.size()) break;  // fewer separators than tokens
    const std::size_t end = LinkTokenEnd(link_spec, start);
    const std::size_t length = end - start;
    if (length <= kLinkTokenEndLength) break;
    if (length >= kLinkTokenWidth) return std::nullopt;
    *Slot(spec, index) = link_spec.substr(start, length);
    start = end + 1;
  }
  return spec;
}

bool IsReplaceMode(const LinkSpec& spec) { return !spec.new_link_name.empty(); }

CreateLinkFields CreateLinkTokens(const LinkSpec& spec) {
  return {spec.token_1, spec.token_2, spec.icon_key, spec.token_4,
          spec.link_name};
}

ReplaceLinkFields ReplaceLinkTokens(const LinkSpec& spec) {
  return {spec.token_1, spec.token_2,   spec.icon_key,
          spec.token_4, spec.link_name, spec.new_link_name};
}
