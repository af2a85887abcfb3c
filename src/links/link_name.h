#pragma once

#include <cstddef>
#include <string>

#include "outcomes/outcome.h"

// Link names come from web pages, and the helpers create, overwrite and
// delete the files they name; so a link name must be one plain file name
// inside the Desktop folder (IsPlainName: no folder part, drive, wildcard,
// control byte, dot or blank at the end, or device name) that names an
// Internet Shortcut (".url" in any letter case), never a document or a
// folder; or empty: the empty name names no file, so it is never found.
bool IsConfinedLinkName(const std::string& name);
// Why a name is not confined (kLinkNameNotPlain, kLinkNameNotUrl), or kNone.
Rule LinkNameRule(const std::string& name);

// Looks the shortcut `name` up at `path` (its full path, or the name
// itself in the working directory). The entry found must be the one the
// name spells, its own name the same but for the letter case of
// single-byte letters: a short name ("QUILLA~1.URL") finds an entry of
// another name, which the helper would then act on. Such a name is refused,
// reported to `sink`.
enum class LinkLookup {
  kFound,
  kNotFound,
  kRefused,  // another entry answered to the name; reported
};
LinkLookup LookUpLink(const std::string& path, const std::string& name,
                      const OutcomeSink& sink);

// Why a "DeleteLink" name is refused (a confined link name without any
// blank, held in its width), or kNone.
Rule DeleteLinkNameRule(const std::string& name);

// The "DeleteLink" name is held in 259 bytes and a terminator; a longer one
// is refused rather than cut.
inline constexpr std::size_t kLinkNameWidth = 260;

// Reports a refused link name, link spec or shortcut path.
void ReportRefusedLink(const OutcomeSink& sink, Rule rule,
                       const std::string& name);
