#include "links/link_name.h"

#include <optional>

#include "messages/messages.h"
#include "names/file_names.h"
#include "platform/platform.h"

bool IsConfinedLinkName(const std::string& name) {
  // The empty name names no file, so it is never found.
  return name.empty() || (IsPlainName(name) && HasUrlExtension(name));
}

LinkLookup LookUpLink(const std::string& path, const std::string& name) {
  const std::optional<std::string> found = FoundEntryName(path);
  if (!found) return LinkLookup::kNotFound;
  if (!IsSameText(name, *found)) {
    ShowRefusedLink();
    return LinkLookup::kRefused;
  }
  return LinkLookup::kFound;
}

bool IsConfinedDeleteLinkName(const std::string& name) {
  // A name made from a link token never holds a blank; the helper would
  // take one as the end of its argument.
  return name.find(' ') == std::string::npos && IsConfinedLinkName(name);
}

void ShowRefusedLink() { ShowMessage(kWrongAccessText, kWrongAccessCaption); }
