#pragma once

#include <string>

#include "outcomes/outcome.h"
#include "request/request_url.h"

// "startgame" waits this long after each of its link specs (after the first
// only when it is not empty), so the game starts after the shortcut helpers.
inline constexpr unsigned kLinkPauseMs = 500;

inline constexpr char kStartGameWord[] = "startgame";
inline constexpr char kUninstallGameWord[] = "uninstgame";
inline constexpr char kCreateLinkWord[] = "CreateLink";
inline constexpr char kReplaceLinkWord[] = "ReplaceLink";
inline constexpr char kDeleteLinkWord[] = "DeleteLink";

// True when the whole of `command` equals `word`, with A to Z equal to a to
// z; nothing is trimmed and no prefix counts.
bool IsCommandWord(const std::string& command, const std::string& word);

// Carries out the request's command with the launcher helper at
// `helper_path`, each outcome reported to `sink`. A word that matches no
// command does nothing else.
void DispatchCommand(const RequestFields& fields,
                     const std::string& helper_path, const OutcomeSink& sink);
