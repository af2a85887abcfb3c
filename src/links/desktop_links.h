#pragma once

#include <cstddef>
#include <string>

#include "outcomes/outcome.h"

// A shortcut path (Desktop folder, backslash, name) is held in 259 bytes and
// a terminator; a longer one is refused rather than cut.
inline constexpr std::size_t kShortcutPathWidth = 260;
// The InternetShortcut / IconFile value is read into 260 bytes.
inline constexpr std::size_t kIconFileWidth = 260;

inline constexpr char kShortcutSection[] = "InternetShortcut";
inline constexpr char kIconFileKey[] = "IconFile";

// Makes sure the shortcut that `link_spec` describes is on the Desktop in its
// current form, by asking the helper at `helper_path` (the common helper when
// empty) to create or replace it when it is not.
//
// Every mode works in the Desktop folder, which becomes and stays the
// working directory. Create mode (no sixth token): CREATE_LINK goes out
// unless the shortcut is there. Replace mode with equal names: the shortcut
// counts as current only when its IconFile value holds `icon_key`; else
// REPLACE_LINK. Replace mode with different names: REPLACE_LINK.
//
// A link name that is no ".url" file name inside the Desktop folder, or that
// the file system would read as another name, a stored token that holds ";"
// (the helper's field separator), a token too long for its slot, a shortcut
// path too long for its buffer, or a name that finds a Desktop entry of
// another name (its short name) is refused, and nothing else is sent. A
// spec refused before its Desktop check (create mode, replace mode with
// equal names) still makes the usable Desktop folder the working directory,
// as that check would have, so that a helper started later in the run
// starts where it would have after an honest spec.
// Without a Desktop folder given in full, or when it can't be made the
// working directory, nothing is done. Every outcome goes to `sink`.
void ReconcileDesktopLink(const std::string& link_spec,
                          const std::string& helper_path,
                          const OutcomeSink& sink);
