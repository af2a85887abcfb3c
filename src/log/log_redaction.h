#pragma once

// What the request log keeps of a run. A portal may put a login ticket or a
// session key into the game's argument or a shortcut's address, and every
// click would leave it on disk; so the log keeps in clear only what a help
// desk needs and what no portal uses for a secret: launcher_dir,
// required_version, info_file, the command word and the shortcut names (the
// link_name and new_link_name tokens of a link spec), with every reason and
// rule, what started and the exit code. Every other part is written as its
// length alone, "<12 bytes>" (an empty part stays empty).

#include <cstddef>
#include <string>

#include "log/request_log.h"

// "<n bytes>" ("<1 byte>"), or "" for n = 0.
std::string HiddenBytes(std::size_t length);

// The link with every part but the kept fields and names written as its
// length. The fields are found as the request's parser finds them, after
// percent-decoding (so "%2C" separates fields as "," does), also in a link
// the parser refused before splitting it; nothing after a decoded zero byte
// is any field. A clear "<" is written "%3C", so that "<n bytes>" in a
// redacted link is never text of the link.
std::string RedactedLink(const std::string& link);

// A helper command line of `helper_code` with its payload redacted as the
// link is: 100 and 14 as their length, 11 and 13 with the four tokens before
// the names as their lengths, 12 (a shortcut's name) and 110 (the SetupUrl,
// which comes from the launcher's own info file and never from the link) in
// clear.
std::string RedactedHelperLine(int helper_code, const std::string& line);

// `account` as the log keeps it by default.
RunAccount RedactedAccount(const RunAccount& account);
