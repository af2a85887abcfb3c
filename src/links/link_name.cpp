#include "links/link_name.h"

#include <optional>

#include "names/file_names.h"
#include "platform/platform.h"

Rule LinkNameRule(const std::string& name) {
  // The empty name names no file, so it is never found.
  if (name.empty()) return Rule::kNone;
  if (!IsPlainName(name)) return Rule::kLinkNameNotPlain;
  if (!HasUrlExtension(name)) return Rule::kLinkNameNotUrl;
  return Rule::kNone;
}

bool IsConfinedLinkName(const std::string& name) {
  return LinkNameRule(name) == Rule::kNone;
}

LinkLookup LookUpLink(const std::string& path, const std::string& name,
                      const OutcomeSink& sink) {
  const std::optional<std::string> found = FoundEntryName(path);
  if (!found) return LinkLookup::kNotFound;
  if (!IsSameText(name, *found)) {
    ReportRefusedLink(sink, Rule::kAnotherEntrysName, name);
    return LinkLookup::kRefused;
  }
  return LinkLookup::kFound;
}

Rule DeleteLinkNameRule(const std::string& name) {
  if (name.size() >= kLinkNameWidth) return Rule::kDeleteNameTooLong;
  // A name made from a link token never holds a blank; the helper would
  // take one as the end of its argument.
  if (name.find(' ') != std::string::npos) return Rule::kBlankInDeleteName;
  return LinkNameRule(name);
}

void ReportRefusedLink(const OutcomeSink& sink, Rule rule,
                       const std::string& name) {
  Report(sink, Reason::kLinkRefused, rule, name);
}
