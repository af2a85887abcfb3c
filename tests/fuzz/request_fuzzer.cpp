// libFuzzer target: one whole request through HandleRequest on the fake
// platform, under AddressSanitizer and UndefinedBehaviorSanitizer, with the
// handler's promises checked after every run.
//
// The input is up to four parts separated by zero bytes (a request URL can
// never hold one, as it comes from the command line); an empty part counts
// as absent:
//   1. the request URL;
//   2. the INI text of the launcher info file, put where the request says it
//      is; without this part the info file names a version no request can
//      exceed and a helper, so most inputs get past the gate to the dispatch;
//   3. the INI text of a Desktop shortcut, put on the Desktop under every
//      name the request's link specs and argument could ask for; without
//      this part the Desktop holds no shortcut;
//   4. world settings: in byte 0, bits 0-1 pick the code page (single-byte,
//      949, 932), bit 2 takes away the Desktop value, bit 3 the Windows
//      directory, bit 4 gives the Desktop value a trailing backslash, bit 5
//      makes it name a folder that does not exist; the bits of byte 1 say
//      which of the first eight helper starts fail.
//
// Every helper command line is also judged by what the helper sees: its
// arguments as the system splits them (blanks and tabs outside quotes,
// backslashes before quotes) and, for the link lines, its fields at ";".

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fake/fake_platform.h"
#include "handler/handle_request.h"
#include "helper/helper_command.h"
#include "links/link_name.h"
#include "links/link_tokens.h"
#include "messages/messages.h"
#include "platform/platform.h"
#include "request/request_url.h"

namespace {

constexpr char kDefaultInfoText[] =
    "[INFO]\r\nVersion=2147483647\r\nPatchExec=bin\\patch.exe\r\n";
// Only so many names per link spec get a shortcut file: enough for the six
// slots, and the fake's linear file search stays quick.
constexpr std::size_t kShortcutNamesPerSpec = 8;
// "startgame" starts at most two shortcut helpers and the game.
constexpr std::size_t kMostLaunchesPerRequest = 3;
constexpr char kDesktopFolder[] = "C:\\Users\\demo\\Desktop";
constexpr char kMissingDesktopFolder[] = "C:\\Users\\demo\\Gone";

struct FuzzInput {
  std::string url;
  std::optional<std::string> info_text;
  std::optional<std::string> shortcut_text;
  std::string settings;
};

FuzzInput SplitInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (parts.size() < 3) {
    const std::size_t zero = bytes.find('\0', start);
    if (zero == std::string_view::npos) break;
    parts.emplace_back(bytes.substr(start, zero - start));
    start = zero + 1;
  }
  parts.emplace_back(bytes.substr(start));
  FuzzInput input;
  input.url = parts[0];
  if (parts.size() > 1 && !parts[1].empty()) input.info_text = parts[1];
  if (parts.size() > 2 && !parts[2].empty()) input.shortcut_text = parts[2];
  if (parts.size() > 3) input.settings = parts[3];
  return input;
}

unsigned char SettingByte(const FuzzInput& input, std::size_t index) {
  return index < input.settings.size()
             ? static_cast<unsigned char>(input.settings[index])
             : 0;
}

// The names that a shortcut lookup of this spec could ask for: its
// space-separated pieces, and the whole text ("DeleteLink" takes its
// argument as one name).
std::vector<std::string> CandidateNames(const std::string& spec) {
  std::vector<std::string> names = {spec};
  std::size_t start = 0;
  while (names.size() <= kShortcutNamesPerSpec && start <= spec.size()) {
    const std::size_t space = spec.find(' ', start);
    const std::size_t end = space == std::string::npos ? spec.size() : space;
    if (end > start) names.push_back(spec.substr(start, end - start));
    if (space == std::string::npos) break;
    start = space + 1;
  }
  return names;
}

// Builds the world the request meets. The request is parsed once here only
// to learn where its info file and shortcuts would be; the events of that
// parse are dropped. Gives the fields of a complete request.
std::optional<RequestFields> SetUpWorld(const FuzzInput& input) {
  ResetFake();
  FakeWorld& world = Fake();
  const unsigned char flags = SettingByte(input, 0);
  switch (flags & 0x03) {
    case 1:
      world.code_page = FakeCodePage::k949;
      break;
    case 2:
      world.code_page = FakeCodePage::k932;
      break;
    default:
      world.code_page = FakeCodePage::kSingleByte;
      break;
  }
  if ((flags & 0x20) != 0) world.desktop_value = kMissingDesktopFolder;
  if ((flags & 0x10) != 0) *world.desktop_value += "\\";
  if ((flags & 0x04) != 0) world.desktop_value.reset();
  if ((flags & 0x08) != 0) world.windows_directory.reset();
  const unsigned char failures = SettingByte(input, 1);
  for (int bit = 0; bit < 8; ++bit) {
    world.launch_results.push_back((failures & (1u << bit)) == 0);
  }

  RequestFields fields;
  const bool complete = ParseRequestUrl(input.url, fields);
  world.events.clear();
  if (!complete) return std::nullopt;

  AddFile("C:" + fields.launcher_dir + "\\" + fields.info_file,
          input.info_text.value_or(kDefaultInfoText));
  if (input.shortcut_text) {
    const std::string desktop = std::string(kDesktopFolder) + "\\";
    for (const std::string* spec :
         {&fields.argument, &fields.link_spec_1, &fields.link_spec_2}) {
      for (const std::string& name : CandidateNames(*spec)) {
        AddFile(desktop + name, *input.shortcut_text);
      }
    }
  }
  return fields;
}

std::string WithNumber(const char* format, int number) {
  char text[256];
  std::snprintf(text, sizeof text, format, number);
  return text;
}

// Every box the program can show: its own texts and captions, the numbers
// filled in.
const std::vector<FakeEvent>& AllowedBoxes() {
  static const std::vector<FakeEvent> boxes = {
      Message(kWrongAccessText, kWrongAccessCaption),
      Message(kRefusedUrlText, kRefusedUrlCaption),
      Message(WithNumber(kLauncherMissingFormat, kLauncherMissingNumber),
              kLauncherMissingCaption),
      Message(WithNumber(kVersionMissingFormat, kKeyMissingNumber),
              kKeyMissingCaption),
      Message(WithNumber(kPatchExecMissingFormat, kKeyMissingNumber),
              kKeyMissingCaption),
      Message(kLauncherOutdatedText, kLauncherOutdatedCaption),
      Message(kLaunchFailedText, kLaunchFailedCaption),
  };
  return boxes;
}

// A CREATE_LINK or REPLACE_LINK line that one of the request's link specs
// can give, and whether the confinement lets its link names through.
struct LinkLine {
  std::string parameters;
  bool confined = false;
};

template <std::size_t kCount>
std::string JoinLinkLine(HelperCode code,
                         const std::array<std::string, kCount>& tokens) {
  std::string line = std::to_string(static_cast<int>(code)) + " ";
  for (std::size_t i = 0; i < kCount; ++i) {
    if (i > 0) line += ';';
    line += tokens[i];
  }
  return line;
}

// One line per link spec, the one of its mode. Link specs of the same request
// may share a line (a create-mode spec and a replace-mode spec with the same
// first five tokens give the same CREATE_LINK tokens), so a line counts as
// allowed when any spec that gives it is confined.
std::vector<LinkLine> PossibleLinkLines(const RequestFields& fields) {
  std::vector<LinkLine> lines;
  for (const std::string* text :
       {&fields.argument, &fields.link_spec_1, &fields.link_spec_2}) {
    const std::optional<LinkSpec> spec = SplitLinkSpec(*text);
    if (!spec) continue;
    const bool confined = IsConfinedLinkName(spec->link_name) &&
                          IsConfinedLinkName(spec->new_link_name);
    // What the helper reads: the line split at ";" must give back the
    // spec's own slots, which the check of the helper's view does below.
    if (IsReplaceMode(*spec)) {
      lines.push_back(
          {JoinLinkLine(HelperCode::REPLACE_LINK, ReplaceLinkTokens(*spec)),
           confined});
    } else {
      lines.push_back(
          {JoinLinkLine(HelperCode::CREATE_LINK, CreateLinkTokens(*spec)),
           confined});
    }
  }
  return lines;
}

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

[[noreturn]] void Fail(const char* broken, const FuzzInput& input) {
  std::fprintf(stderr, "broken: %s\nurl: %s\nevents:\n%s", broken,
               input.url.c_str(), Describe(Fake().events).c_str());
  std::abort();
}

// The arguments after the program's own, as the system splits a command
// line for the program it starts: runs of blanks and tabs outside double
// quotes separate; 2n backslashes before a quote give n and the quote
// toggles quoting, 2n+1 give n and a quote; "" inside quotes gives one
// quote. The text is stepped by characters of the code page, so the second
// byte of a double-byte character (a 0x5C under 932) is no backslash.
std::vector<std::string> ArgumentsAsHelperSees(const std::string& line) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  const std::size_t n = line.size();
  const auto blank = [&](std::size_t at) {
    return line[at] == ' ' || line[at] == '\t';
  };
  while (true) {
    while (i < n && blank(i)) ++i;
    if (i == n) break;
    std::string argument;
    bool quoted = false;
    while (i < n && (quoted || !blank(i))) {
      const char c = line[i];
      if (IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < n) {
        argument += line.substr(i, 2);
        i += 2;
      } else if (c == '\\') {
        std::size_t run = 0;
        while (i < n && line[i] == '\\') ++run, ++i;
        if (i < n && line[i] == '"') {
          argument.append(run / 2, '\\');
          if (run % 2 == 1) {
            argument += '"';
            ++i;
          }
        } else {
          argument.append(run, '\\');
        }
      } else if (c == '"') {
        if (quoted && i + 1 < n && line[i + 1] == '"') {
          argument += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        argument += c;
        ++i;
      }
    }
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

std::vector<std::string> SplitAtSemicolons(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t semicolon = text.find(';', start);
    fields.push_back(text.substr(start, semicolon - start));
    if (semicolon == std::string::npos) return fields;
    start = semicolon + 1;
  }
}

bool HasSplittingByte(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || byte == '"') return true;
  }
  return false;
}

// What every helper reads from its line. "100", "11", "12" and "13" reach it
// as exactly two arguments, the code and the payload ("14" keeps the
// argument's blanks, as it always has); the link lines split at ";" into
// exactly their five or six fields (a game started with an empty argument
// sees its code alone), and each field that names a shortcut is
// one the confinement lets through. No line but "110", which carries the
// info file's own SetupUrl unchanged, holds a control byte or a quote, and
// every line is text the code page takes as written.
void CheckHelperView(const FuzzInput& input,
                     const std::optional<RequestFields>& fields,
                     const std::vector<FakeEvent>& launches) {
  for (const FakeEvent& launch : launches) {
    const std::string& line = launch.second;
    if (StartsWith(line, "110 ")) {
      std::string setup_url;
      if (fields) {
        ReadIniString("INFO", "SetupUrl", 260,
                      "C:" + fields->launcher_dir + "\\" + fields->info_file,
                      setup_url);
      }
      if (line.substr(4) != setup_url) {
        Fail("UPDATE_LAUNCHER without the info file's SetupUrl", input);
      }
      continue;
    }
    if (HasSplittingByte(line)) {
      Fail("a control byte or a quote in a helper command line", input);
    }
    if (!IsValidAnsiText(line)) {
      Fail("a helper command line the code page cannot take", input);
    }
    if (StartsWith(line, "14 ")) continue;
    const std::vector<std::string> arguments = ArgumentsAsHelperSees(line);
    // A game started with an empty argument gets its code alone.
    if (line == "100 " && arguments.size() == 1) continue;
    if (arguments.size() != 2) {
      Fail("a helper that sees other than two arguments", input);
    }
    const std::string& payload = arguments[1];
    if (arguments[0] == "12") {
      if (payload.size() >= kLinkNameWidth ||
          !IsConfinedDeleteLinkName(payload)) {
        Fail("DELETE_LINK of a name the confinement refuses", input);
      }
      // Deletion acts in the working directory: the Desktop.
      if (launch.third != kDesktopFolder) {
        Fail("DELETE_LINK started outside the Desktop folder", input);
      }
    } else if (arguments[0] == "11" || arguments[0] == "13") {
      const std::vector<std::string> link_fields = SplitAtSemicolons(payload);
      const std::size_t expected = arguments[0] == "11" ? 5 : 6;
      if (link_fields.size() != expected) {
        Fail("a link helper that reads other than its five or six fields",
             input);
      }
      for (std::size_t field = 4; field < expected; ++field) {
        if (!IsConfinedLinkName(link_fields[field])) {
          Fail("a link helper that reads a name the confinement refuses",
               input);
        }
      }
      // Creation acts in the working directory: the Desktop.
      if (arguments[0] == "11" && launch.third != kDesktopFolder) {
        Fail("CREATE_LINK started outside the Desktop folder", input);
      }
    } else if (arguments[0] != "100") {
      Fail("a helper line with a code the program does not send", input);
    }
  }
}

// Every link helper gets a line of one of the request's own link specs, and
// only when the confinement lets its names through (DELETE_LINK's name is
// judged with the helper's view below). So no helper ever gets a link name
// that was refused with the wrong-access box.
void CheckLinkLaunches(const FuzzInput& input,
                       const std::optional<RequestFields>& fields,
                       const std::vector<FakeEvent>& launches) {
  const std::vector<LinkLine> possible =
      fields ? PossibleLinkLines(*fields) : std::vector<LinkLine>{};
  for (const FakeEvent& launch : launches) {
    const std::string& line = launch.second;
    if (StartsWith(line, "11 ") || StartsWith(line, "13 ")) {
      bool from_request = false;
      bool allowed = false;
      for (const LinkLine& link : possible) {
        if (link.parameters != line) continue;
        from_request = true;
        allowed = allowed || link.confined;
      }
      if (!from_request) {
        Fail("a link helper line that no link spec of the request gives",
             input);
      }
      if (!allowed) {
        Fail("a link helper got a name the confinement refuses", input);
      }
    }
  }
}

bool SameAsciiText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Every program started is the common helper, or an ".exe" that lies
// inside the launcher's folder: a folder below the system drive's root, as
// the system resolves both paths.
void CheckStartedPrograms(const FuzzInput& input,
                          const std::optional<RequestFields>& fields,
                          const std::vector<FakeEvent>& launches) {
  for (const FakeEvent& launch : launches) {
    const std::string& program = launch.first;
    if (program == "C:\\TORVA\\COMMON\\launchaid_v3019.exe") continue;
    if (!fields || fields->launcher_dir.empty() ||
        (fields->launcher_dir[0] != '\\' && fields->launcher_dir[0] != '/')) {
      Fail("a program started from a folder that is not below the root", input);
    }
    const std::string folder = ResolvedPath("C:" + fields->launcher_dir);
    const std::string resolved = ResolvedPath(program);
    if (resolved.size() <= folder.size() + 1 ||
        !SameAsciiText(std::string_view(resolved).substr(0, folder.size()),
                       folder) ||
        resolved[folder.size()] != '\\') {
      Fail("a program started outside the launcher's folder", input);
    }
    if (program.size() < 4 ||
        !SameAsciiText(std::string_view(program).substr(program.size() - 4),
                       ".exe")) {
      Fail("a program started that is not an .exe", input);
    }
  }
}

void CheckRun(const FuzzInput& input,
              const std::optional<RequestFields>& fields) {
  const std::vector<FakeEvent>& events = Fake().events;
  const std::vector<FakeEvent> launches = EventsOf(EventKind::kLaunch);
  const FakeEvent refused_url = Message(kRefusedUrlText, kRefusedUrlCaption);

  for (const FakeEvent& event : events) {
    if (event.kind != EventKind::kMessage) continue;
    bool known = false;
    for (const FakeEvent& box : AllowedBoxes()) known = known || event == box;
    if (!known) Fail("a box that is not one of the program's own", input);
    if (event == refused_url && !launches.empty()) {
      Fail("a helper started for a refused request URL", input);
    }
  }
  for (const FakeEvent& launch : launches) {
    if (launch.second.size() > kCommandLineWidth - 1) {
      Fail("a helper command line longer than 1023 characters", input);
    }
    if (launch.first.empty()) Fail("a helper started without a path", input);
  }
  if (launches.size() > kMostLaunchesPerRequest) {
    Fail("more helper starts than any command makes", input);
  }
  CheckLinkLaunches(input, fields, launches);
  CheckHelperView(input, fields, launches);
  CheckStartedPrograms(input, fields, launches);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const FuzzInput input = SplitInput(data, size);
  const std::optional<RequestFields> fields = SetUpWorld(input);
  HandleRequest(input.url);
  CheckRun(input, fields);
  return 0;
}
