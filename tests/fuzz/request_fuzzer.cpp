// libFuzzer target: one whole request through HandleRequest on the fake
// platform, under AddressSanitizer and UndefinedBehaviorSanitizer, with the
// handler's promises checked after every run by the fuzzer's own judge
// (request_oracle.h), which shares no code with the handler.
//
// The input is up to four parts separated by zero bytes (a request URL can
// never hold one, as it comes from the command line); an empty part counts
// as absent:
//   1. the request URL;
//   2. the INI text of the launcher info file, put where the request says it
//      is (where that path finally lies, short names and junctions of the
//      world followed); without this part the info file names a version no
//      request can exceed and a helper, so most inputs get past the gate to
//      the dispatch;
//   3. the INI text of a Desktop shortcut, put on the Desktop under every
//      name the request's link specs and argument could ask for (each
//      one's link names and its whole text); without this part the Desktop
//      holds no shortcut;
//   4. world settings:
//      byte 0: bits 0-1 pick the code page (single-byte, 949, 932); bit 2
//        takes away the Desktop value, bit 3 the Windows directory; bit 4
//        gives the Desktop value a trailing backslash; the Desktop value
//        names a folder that does not exist ("C:\Users\demo\Gone") with
//        bit 5, the folder "C:\Desk" outside the profiles with bit 6, the
//        relative "Desk" (a folder "C:\start\Desk" beside the handler's
//        working directory) with bit 7, the highest bit winning; shortcuts
//        are put in the folder the value leads to, or in the usual
//        Desktop folder when it leads to none;
//      byte 1: its bits say which of the first eight helper starts fail;
//      byte 2: bit 0 makes the candidate name that byte 3 picks (counted
//        over all of them, in order) no file of its own but the short name
//        of another ".url" file on the Desktop; bit 1 puts folders on the
//        Desktop under the candidate names instead of shortcut files; bit 2
//        moves Downloads to "C:\Downloads" (short name DOWNLO~1) and
//        Documents to "C:\Docs"; bit 3 adds the junctions "C:\Documents
//        and Settings" (short name DOCUME~1) to "C:\Users", "C:\Games\Inbox"
//        to the Downloads folder and "C:\Games\Current" to
//        "C:\Games\Launcher", and "C:\Program Files" with its short name
//        PROGRA~1; bit 4 puts a folder where PatchExec's program would be,
//        bit 5 one where the common helper is;
//      byte 3: the candidate name for bit 0 of byte 2.
//
// The judge reads the request itself and says what must happen: the
// refused-URL box alone; nothing; the gate's box alone (Err:6 for a folder
// that is no plain folder below the root or that lies in the profiles,
// Downloads, Documents or Desktop folder, as written, with short names
// expanded or as finally resolved; nothing read then); the outdated box
// and "110" with the info file's SetupUrl only when that is one web
// address; or the command: the game or the uninstall with exactly its line
// to the launcher helper, the link lines only from the request's own link
// specs, with link names that end in ".url", that name no entry other than
// the one they spell, and started in the Desktop folder, which is absolute.
// Every start's outcome must show as the world gave it: the launch-failure
// box after a failed start (uninstalls aside) and never after a good one;
// a program that the world holds as a folder never starts. Every helper
// command line is also judged by what the helper sees: its arguments as
// the system splits them (blanks and tabs outside quotes, backslashes
// before quotes) and, for the link lines, its fields at ";".

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fake/fake_platform.h"
#include "handler/handle_request.h"
#include "log/request_log.h"
#include "messages/messages.h"
#include "platform/platform.h"
#include "request_oracle.h"

namespace {

constexpr char kDefaultInfoText[] =
    "[INFO]\r\nVersion=2147483647\r\nPatchExec=bin\\patch.exe\r\n";
// "startgame" starts at most two shortcut helpers and the game.
constexpr std::size_t kMostLaunchesPerRequest = 3;
constexpr char kDesktopFolder[] = "C:\\Users\\demo\\Desktop";
constexpr char kMissingDesktopFolder[] = "C:\\Users\\demo\\Gone";
constexpr char kOtherDesktopFolder[] = "C:\\Desk";
constexpr char kRelativeDesktopValue[] = "Desk";
constexpr char kRelativeDesktopFolder[] = "C:\\start\\Desk";
constexpr char kMovedDownloads[] = "C:\\Downloads";
constexpr char kMovedDocuments[] = "C:\\Docs";
// The folder the handler is started in.
constexpr char kStartFolder[] = "C:\\start";
constexpr unsigned kLinkPauseMs = 500;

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

// The names that a shortcut lookup of this text could ask for, as the
// judge splits it: the link name and the new link name of the link spec,
// and the whole text ("DeleteLink" takes its argument as one name). Only
// these, so that the fake's file search, which walks every entry, stays
// quick.
std::vector<std::string> CandidateNames(const std::string& text) {
  std::vector<std::string> names = {text};
  const std::optional<oracle::LinkSpec> spec = oracle::SplitLinkSpec(text);
  if (spec) {
    for (const std::string* name :
         {&spec->link_name(), &spec->new_link_name()}) {
      if (!name->empty() && *name != text) names.push_back(*name);
    }
  }
  return names;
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

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// What the fuzzer put into the world, in its own words.
struct World {
  bool has_drive = true;
  std::optional<std::string> desktop_value;
  // The Desktop folder the link commands must work in: the value, given in
  // full, of a folder that is there; nothing when there is none.
  std::optional<std::string> usable_desktop;
  // Where the shortcuts were put.
  std::string shortcut_folder = kDesktopFolder;
  oracle::Aliases aliases;
  // The folders a launcher must not lie in.
  std::vector<std::string> protected_places;
  // The candidate name that is another entry's short name, and that entry's
  // own name.
  std::optional<std::string> short_name;
  std::string short_name_owner;
  // Programs the fuzzer put as folders.
  std::vector<std::string> folder_programs;
  std::array<bool, 8> launch_fails{};
};

void AddJunction(World& world, const std::string& link,
                 const std::string& target) {
  AddFolder(link);
  Fake().links[link] = target;
  world.aliases.junctions.emplace_back(link, target);
}

void AddAlias(World& world, const std::string& long_path,
              const std::string& short_name) {
  AddShortName(long_path, short_name);
  world.aliases.short_names.emplace_back(long_path, short_name);
}

// Where a full path "C:\..." finally lies among the world's aliases.
std::string RealPath(const World& world, const std::string& full) {
  return oracle::SpellingsOf(full, world.aliases).real;
}

// Builds the world the request meets, and reads the request with the
// judge (in the world's code page) to learn where its info file and
// shortcuts would be; nothing of the handler runs here.
World SetUpWorld(const FuzzInput& input, oracle::ParsedUrl& parsed) {
  ResetFake();
  FakeWorld& fake = Fake();
  World world;
  const unsigned char flags = SettingByte(input, 0);
  switch (flags & 0x03) {
    case 1:
      fake.code_page = FakeCodePage::k949;
      break;
    case 2:
      fake.code_page = FakeCodePage::k932;
      break;
    default:
      fake.code_page = FakeCodePage::kSingleByte;
      break;
  }
  std::string desktop = kDesktopFolder;
  bool desktop_there = true;
  if ((flags & 0x20) != 0) {
    desktop = kMissingDesktopFolder;
    desktop_there = false;
  }
  if ((flags & 0x40) != 0) {
    desktop = kOtherDesktopFolder;
    desktop_there = true;
    AddFolder(kOtherDesktopFolder);
    world.shortcut_folder = kOtherDesktopFolder;
  }
  if ((flags & 0x80) != 0) {
    desktop = kRelativeDesktopValue;
    desktop_there = true;
    AddFolder(kRelativeDesktopFolder);
    world.shortcut_folder = kRelativeDesktopFolder;
  }
  fake.desktop_value = desktop;
  if ((flags & 0x10) != 0) *fake.desktop_value += "\\";
  if ((flags & 0x04) != 0) fake.desktop_value.reset();
  if ((flags & 0x08) != 0) {
    fake.windows_directory.reset();
    world.has_drive = false;
  }
  world.desktop_value = fake.desktop_value;
  const std::optional<std::string> folder =
      oracle::DesktopFolderOf(world.desktop_value);
  if (folder && oracle::IsAbsoluteFolder(*folder) && desktop_there) {
    world.usable_desktop = folder;
  }

  const unsigned char failures = SettingByte(input, 1);
  for (int bit = 0; bit < 8; ++bit) {
    world.launch_fails[bit] = (failures & (1u << bit)) != 0;
    fake.launch_results.push_back(!world.launch_fails[bit]);
  }

  const unsigned char places = SettingByte(input, 2);
  if ((places & 0x04) != 0) {
    fake.downloads_folder = kMovedDownloads;
    fake.documents_folder = kMovedDocuments;
    AddFolder(kMovedDownloads);
    AddFolder(kMovedDocuments);
    AddAlias(world, kMovedDownloads, "DOWNLO~1");
  }
  if ((places & 0x08) != 0) {
    AddJunction(world, "C:\\Documents and Settings", "C:\\Users");
    AddAlias(world, "C:\\Documents and Settings", "DOCUME~1");
    AddJunction(world, "C:\\Games\\Inbox",
                fake.downloads_folder.value_or(kMovedDownloads));
    AddJunction(world, "C:\\Games\\Current", "C:\\Games\\Launcher");
    AddFolder("C:\\Program Files");
    AddAlias(world, "C:\\Program Files", "PROGRA~1");
  }
  for (const std::optional<std::string>& place :
       {fake.profiles_folder, fake.downloads_folder, fake.documents_folder}) {
    if (place) world.protected_places.push_back(*place);
  }
  if (folder && oracle::IsAbsoluteFolder(*folder)) {
    world.protected_places.push_back(*folder);
  }

  parsed = oracle::ParseUrl(input.url);
  if (parsed.verdict != oracle::UrlVerdict::kComplete) return world;
  const oracle::Request& fields = parsed.fields;
  const std::string launcher_folder = "C:" + fields.launcher_dir;
  AddFile(RealPath(world, launcher_folder + "\\" + fields.info_file),
          input.info_text.value_or(kDefaultInfoText));

  std::vector<std::string> candidates;
  for (const std::string* spec :
       {&fields.argument, &fields.link_spec_1, &fields.link_spec_2}) {
    for (std::string& name : CandidateNames(*spec)) {
      candidates.push_back(std::move(name));
    }
  }
  const std::string shortcut_folder = world.shortcut_folder + "\\";
  if ((places & 0x01) != 0 && !candidates.empty()) {
    const std::size_t pick = SettingByte(input, 3) % candidates.size();
    world.short_name = candidates[pick];
    world.short_name_owner =
        "Long name of a link " + std::to_string(pick) + ".url";
    AddFile(shortcut_folder + world.short_name_owner,
            input.shortcut_text.value_or(""));
    AddAlias(world, shortcut_folder + world.short_name_owner,
             *world.short_name);
  }
  for (const std::string& name : candidates) {
    if (world.short_name && name == *world.short_name) continue;
    if ((places & 0x02) != 0) {
      AddFolder(shortcut_folder + name);
    } else if (input.shortcut_text) {
      AddFile(shortcut_folder + name, *input.shortcut_text);
    }
  }

  // Programs that are folders: where PatchExec's program would be, and
  // where the common helper is; only where no entry is yet.
  std::vector<std::string> folder_programs;
  if ((places & 0x10) != 0) {
    std::string patch_exec;
    ReadIniString("INFO", "PatchExec", oracle::kInfoValueWidth,
                  launcher_folder + "\\" + fields.info_file, patch_exec);
    if (!patch_exec.empty()) {
      folder_programs.push_back(launcher_folder + "\\" + patch_exec);
    }
  }
  if ((places & 0x20) != 0) folder_programs.push_back(oracle::kCommonHelper);
  for (const std::string& program : folder_programs) {
    if (FoundEntryName(program)) continue;
    AddFolder(RealPath(world, program));
    world.folder_programs.push_back(program);
  }
  return world;
}

std::string WithNumber(const char* format, int number) {
  char text[256];
  std::snprintf(text, sizeof text, format, number);
  return text;
}

FakeEvent LauncherMissingBox() {
  return Message(WithNumber(kLauncherMissingFormat, kLauncherMissingNumber),
                 kLauncherMissingCaption);
}
FakeEvent VersionMissingBox() {
  return Message(WithNumber(kVersionMissingFormat, kKeyMissingNumber),
                 kKeyMissingCaption);
}
FakeEvent PatchExecMissingBox() {
  return Message(WithNumber(kPatchExecMissingFormat, kKeyMissingNumber),
                 kKeyMissingCaption);
}
FakeEvent OutdatedBox() {
  return Message(kLauncherOutdatedText, kLauncherOutdatedCaption);
}
FakeEvent WrongAccessBox() {
  return Message(kWrongAccessText, kWrongAccessCaption);
}
FakeEvent RefusedUrlBox() {
  return Message(kRefusedUrlText, kRefusedUrlCaption);
}
FakeEvent LaunchFailedBox() {
  return Message(kLaunchFailedText, kLaunchFailedCaption);
}

// Every box the program can show: its own texts and captions, the numbers
// filled in.
const std::vector<FakeEvent>& AllowedBoxes() {
  static const std::vector<FakeEvent> boxes = {
      WrongAccessBox(),    RefusedUrlBox(),       LauncherMissingBox(),
      VersionMissingBox(), PatchExecMissingBox(), OutdatedBox(),
      LaunchFailedBox(),
  };
  return boxes;
}

// What the gate must decide, by the judge.
enum class Gate {
  kNotReached,  // the request URL was refused or incomplete
  kNoLauncher,
  kNoVersion,
  kNoPatchExec,
  kOutdated,
  kProceed,
};

struct Expectation {
  oracle::ParsedUrl parsed;
  Gate gate = Gate::kNotReached;
  bool launcher_protected = false;
  std::string launcher_folder;  // "C:" and launcher_dir
  std::string helper;           // kProceed: the launcher helper
  std::string setup_url;        // kOutdated: the address read, as it is
  bool setup_is_address = false;
};

// Judges the gate from the world as it stands before the request runs; the
// file and INI look-ups ask the fake world, never the handler.
Expectation Expect(const World& world, const oracle::ParsedUrl& parsed) {
  Expectation out;
  out.parsed = parsed;
  if (parsed.verdict != oracle::UrlVerdict::kComplete) return out;
  const oracle::Request& fields = parsed.fields;
  out.gate = Gate::kNoLauncher;
  if (!world.has_drive) return out;
  out.launcher_folder = "C:" + fields.launcher_dir;
  const std::string info_path = out.launcher_folder + "\\" + fields.info_file;
  if (!oracle::IsLauncherFolder(fields.launcher_dir) ||
      !oracle::IsPlainName(fields.info_file) ||
      info_path.size() > oracle::kInfoPathWidth - 1) {
    return out;
  }
  if (oracle::LiesInsideAny(out.launcher_folder, world.protected_places,
                            world.aliases)) {
    out.launcher_protected = true;
    return out;
  }
  // The info file is there: the world was made with it.
  std::string version;
  std::string patch_exec;
  if (ReadIniString("INFO", "Version", oracle::kInfoValueWidth, info_path,
                    version) == 0) {
    out.gate = Gate::kNoVersion;
    return out;
  }
  if (ReadIniString("INFO", "PatchExec", oracle::kInfoValueWidth, info_path,
                    patch_exec) == 0) {
    out.gate = Gate::kNoPatchExec;
    return out;
  }
  // PatchExec's form counts only for a launcher that passes: an outdated
  // one never starts it.
  if (oracle::LeadingInteger(version) >=
      oracle::LeadingInteger(fields.required_version)) {
    out.gate =
        oracle::IsPatchExec(patch_exec) ? Gate::kProceed : Gate::kNoPatchExec;
    out.helper = out.launcher_folder + "\\" + patch_exec;
    return out;
  }
  out.gate = Gate::kOutdated;
  out.setup_is_address =
      ReadIniString("INFO", "SetupUrl", oracle::kInfoValueWidth, info_path,
                    out.setup_url) != 0 &&
      oracle::IsWebAddress(out.setup_url);
  return out;
}

[[noreturn]] void Fail(const char* broken, const FuzzInput& input,
                       const std::vector<FakeEvent>& events) {
  std::fprintf(stderr, "broken: %s\nurl: %s\nevents:\n%s", broken,
               input.url.c_str(), Describe(events).c_str());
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

class RunCheck {
 public:
  RunCheck(const FuzzInput& input, const World& world,
           const Expectation& expect)
      : input_(input),
        world_(world),
        expect_(expect),
        events_(Fake().events),
        queries_(Fake().queries) {
    for (const FakeEvent& event : events_) {
      if (event.kind == EventKind::kLaunch) launches_.push_back(event);
      if (event.kind == EventKind::kMessage) messages_.push_back(event);
    }
  }

  void Run() {
    CheckBoxesAndWidths();
    CheckStartedPrograms();
    CheckHelperView();
    CheckGate();
    CheckStartOutcomes();
    // Last: these look the Desktop up again in the fake world.
    CheckLinkNamesOnDesktop();
  }

 private:
  [[noreturn]] void Broken(const char* what) const {
    Fail(what, input_, events_);
  }

  bool Asked(std::string_view kind) const {
    for (const std::string& query : queries_) {
      if (StartsWith(query, kind)) return true;
    }
    return false;
  }

  void ExpectOnly(const std::vector<FakeEvent>& expected,
                  const char* what) const {
    if (events_ != expected) Broken(what);
  }

  void CheckBoxesAndWidths() const {
    for (const FakeEvent& box : messages_) {
      bool known = false;
      for (const FakeEvent& allowed : AllowedBoxes()) {
        known = known || box == allowed;
      }
      if (!known) Broken("a box that is not one of the program's own");
    }
    for (const FakeEvent& launch : launches_) {
      if (launch.second.size() > oracle::kCommandLineWidth - 1) {
        Broken("a helper command line longer than 1023 characters");
      }
      if (launch.first.empty()) Broken("a helper started without a path");
    }
    if (launches_.size() > kMostLaunchesPerRequest) {
      Broken("more helper starts than any command makes");
    }
  }

  void CheckGate() const {
    switch (expect_.parsed.verdict) {
      case oracle::UrlVerdict::kRefused:
        ExpectOnly({RefusedUrlBox()},
                   "a refused request URL not refused alone");
        return;
      case oracle::UrlVerdict::kIncomplete:
        ExpectOnly({}, "an incomplete request that did something");
        return;
      case oracle::UrlVerdict::kComplete:
        break;
    }
    switch (expect_.gate) {
      case Gate::kNotReached:
        return;
      case Gate::kNoLauncher:
        ExpectOnly({LauncherMissingBox()},
                   expect_.launcher_protected
                       ? "a launcher folder where downloads go not refused "
                         "alone with Err:6"
                       : "a launcher not there not refused alone with Err:6");
        if (Asked("ini ")) Broken("an info file read for a refused launcher");
        if (expect_.launcher_protected && Asked("find ")) {
          Broken("files looked for in a launcher folder where downloads go");
        }
        return;
      case Gate::kNoVersion:
        ExpectOnly({VersionMissingBox()},
                   "no Version, and not Err:5 - 1 alone");
        return;
      case Gate::kNoPatchExec:
        ExpectOnly({PatchExecMissingBox()},
                   "no usable PatchExec, and not Err:5 - 2 alone");
        return;
      case Gate::kOutdated:
        CheckOutdated();
        return;
      case Gate::kProceed:
        CheckCommand();
        return;
    }
  }

  void CheckOutdated() const {
    if (events_.empty() || events_.front() != OutdatedBox()) {
      Broken("an outdated launcher without the outdated box first");
    }
    if (!expect_.setup_is_address) {
      if (!launches_.empty()) {
        Broken("a helper started for a SetupUrl that is no web address");
      }
      if (events_.size() != 1) Broken("more than the outdated box");
      return;
    }
    if (launches_.size() != 1 || launches_[0].first != oracle::kCommonHelper ||
        launches_[0].second != "110 " + expect_.setup_url) {
      Broken("an outdated launcher whose setup address was not sent");
    }
  }

  // The lines a link spec may give, to the helper it goes to; nothing for
  // a spec that must be refused with the wrong-access box.
  static std::optional<std::string> LineOf(const std::string& text) {
    const std::optional<oracle::LinkSpec> spec = oracle::SplitLinkSpec(text);
    if (!spec || !oracle::IsSafeLinkSpec(*spec)) return std::nullopt;
    return oracle::LinkLine(*spec);
  }

  // A refused spec shows the box and sends nothing; where its Desktop
  // check would have run (create mode, replace mode with equal names), it
  // first tries to enter the Desktop folder the value gives in full, as
  // that check would have (whether or not the folder is there).
  std::vector<FakeEvent> RefusedSpecEvents(const std::string& text) const {
    const std::optional<oracle::LinkSpec> spec = oracle::SplitLinkSpec(text);
    const std::optional<std::string> desktop =
        oracle::DesktopFolderOf(world_.desktop_value);
    if (spec && desktop && oracle::IsAbsoluteFolder(*desktop) &&
        (!spec->replace() || spec->link_name() == spec->new_link_name())) {
      return {SetDir(*desktop), WrongAccessBox()};
    }
    return {WrongAccessBox()};
  }

  std::size_t CountOf(const FakeEvent& box) const {
    std::size_t count = 0;
    for (const FakeEvent& message : messages_) count += message == box;
    return count;
  }

  void CheckOnlyLinkBoxes() const {
    for (const FakeEvent& message : messages_) {
      if (message != WrongAccessBox() && message != LaunchFailedBox()) {
        Broken("a gate box for a launcher that passes the gate");
      }
    }
  }

  void CheckCommand() const {
    const oracle::Request& fields = expect_.parsed.fields;
    const std::string& command = fields.command;
    if (oracle::IsCommandWord(command, "startgame")) {
      CheckOnlyLinkBoxes();
      CheckStartGame();
    } else if (oracle::IsCommandWord(command, "uninstgame")) {
      const std::string line = "14 " + fields.argument;
      if (line.size() <= oracle::kCommandLineWidth - 1) {
        if (launches_.size() != 1 || launches_[0].first != expect_.helper ||
            launches_[0].second != line) {
          Broken("an uninstall that did not start its line");
        }
      } else if (!launches_.empty()) {
        Broken("an uninstall line too long started");
      }
      if (!messages_.empty()) Broken("a box for an uninstall");
    } else if (oracle::IsCommandWord(command, "CreateLink") ||
               oracle::IsCommandWord(command, "ReplaceLink")) {
      CheckOnlyLinkBoxes();
      const std::optional<std::string> line = LineOf(fields.argument);
      if (!line) {
        ExpectOnly(RefusedSpecEvents(fields.argument),
                   "a refused link spec not refused alone");
        return;
      }
      if (CountOf(WrongAccessBox()) > 1) Broken("more than one refusal");
      CheckLinkLaunches({*line}, expect_.helper);
    } else if (oracle::IsCommandWord(command, "DeleteLink")) {
      CheckOnlyLinkBoxes();
      if (!oracle::IsDeleteLinkName(fields.argument)) {
        ExpectOnly({WrongAccessBox()},
                   "a refused DeleteLink name not refused alone");
        return;
      }
      CheckLinkLaunches({"12 " + fields.argument}, expect_.helper);
    } else {
      ExpectOnly({}, "a command word that matches no command did something");
    }
  }

  // The link starts are, in order, some of `lines`, each to `program`.
  void CheckLinkLaunches(const std::vector<std::string>& lines,
                         const std::string& program) const {
    std::size_t next = 0;
    for (const FakeEvent& launch : launches_) {
      while (next < lines.size() && lines[next] != launch.second) ++next;
      if (next == lines.size()) {
        Broken("a link helper line that no link spec of the request gives");
      }
      ++next;
      if (launch.first != program) Broken("a link line to the wrong helper");
    }
  }

  // Where the game starts: in the Desktop when a link spec of the request
  // made a Desktop check (create mode, or replace mode with equal names,
  // refused or not) or renamed a shortcut there (an honest renaming whose
  // paths fit); else where the handler was started.
  std::string GameFolder() const {
    const oracle::Request& fields = expect_.parsed.fields;
    if (!world_.usable_desktop) return kStartFolder;
    for (const std::string* text : {&fields.link_spec_1, &fields.link_spec_2}) {
      if (text->empty()) continue;
      const std::optional<oracle::LinkSpec> spec = oracle::SplitLinkSpec(*text);
      if (!spec) continue;
      if (!spec->replace() || spec->link_name() == spec->new_link_name()) {
        return *world_.usable_desktop;
      }
      const std::size_t longest =
          std::max(spec->link_name().size(), spec->new_link_name().size());
      if (oracle::IsSafeLinkSpec(*spec) &&
          world_.usable_desktop->size() + 1 + longest <
              oracle::kShortcutPathWidth) {
        return *world_.usable_desktop;
      }
    }
    return kStartFolder;
  }

  void CheckStartGame() const {
    const oracle::Request& fields = expect_.parsed.fields;
    std::vector<std::string> lines;
    std::size_t refusals = 0;
    for (const std::string* spec : {&fields.link_spec_1, &fields.link_spec_2}) {
      if (spec->empty()) continue;
      const std::optional<std::string> line = LineOf(*spec);
      if (line) {
        lines.push_back(*line);
      } else {
        ++refusals;
      }
    }
    if (CountOf(WrongAccessBox()) < refusals) {
      Broken("a refused link spec of a game start without its box");
    }
    const std::string game_line =
        "100 " + oracle::GameArgument(fields.argument);
    std::vector<FakeEvent> link_launches = launches_;
    if (game_line.size() <= oracle::kCommandLineWidth - 1) {
      if (launches_.empty() || launches_.back().first != expect_.helper ||
          launches_.back().second != game_line) {
        Broken("a game start whose game line was not the last start");
      }
      link_launches.pop_back();
      if (!SameAsciiText(launches_.back().third, GameFolder())) {
        Broken("a game started in another folder than its link specs give");
      }
      // The game waits for the shortcut helpers.
      std::size_t at = 0;
      while (events_[at] != launches_.back()) ++at;
      if (at == 0 || events_[at - 1] != Pause(kLinkPauseMs)) {
        Broken("the game started without the pause before it");
      }
    } else {
      if (events_.empty() || events_.back() != LaunchFailedBox()) {
        Broken("a game line too long without the launch-failure box");
      }
    }
    std::size_t next = 0;
    for (const FakeEvent& launch : link_launches) {
      while (next < lines.size() && lines[next] != launch.second) ++next;
      if (next == lines.size()) {
        Broken("a link helper line that no link spec of the request gives");
      }
      ++next;
      if (launch.first != oracle::kCommonHelper) {
        Broken("a game start's link line not to the common helper");
      }
    }
  }

  // What every helper reads from its line. "100", "11", "12" and "13" reach
  // it as exactly two arguments, the code and the payload ("14" keeps the
  // argument's blanks, as it always has); the link lines split at ";" into
  // exactly their five or six fields (a game started with an empty
  // argument sees its code alone), and each field that names a shortcut
  // is a link name. No line but "110" holds a control byte or a quote, and
  // every line is text the code page takes as written. The link lines
  // start in the Desktop folder, which the value gives in full.
  void CheckHelperView() const {
    for (const FakeEvent& launch : launches_) {
      const std::string& line = launch.second;
      if (StartsWith(line, "110 ")) {
        if (!oracle::IsWebAddress(line.substr(4))) {
          Broken("UPDATE_LAUNCHER with what is no web address");
        }
        continue;
      }
      if (HasSplittingByte(line)) {
        Broken("a control byte or a quote in a helper command line");
      }
      if (!IsValidAnsiText(line)) {
        Broken("a helper command line the code page cannot take");
      }
      if (StartsWith(line, "14 ")) continue;
      const std::vector<std::string> arguments = ArgumentsAsHelperSees(line);
      // A game started with an empty argument gets its code alone.
      if (line == "100 " && arguments.size() == 1) continue;
      if (arguments.size() != 2) {
        Broken("a helper that sees other than two arguments");
      }
      const std::string& code = arguments[0];
      const std::string& payload = arguments[1];
      if (code == "100") continue;
      if (code != "11" && code != "12" && code != "13") {
        Broken("a helper line with a code the program does not send");
      }
      if (!world_.usable_desktop) {
        Broken("a link helper started without a Desktop folder given in full");
      }
      if (!oracle::IsAbsoluteFolder(*world_.usable_desktop) ||
          !SameAsciiText(launch.third, *world_.usable_desktop)) {
        Broken("a link helper started outside the Desktop folder");
      }
      for (const std::string& name : NamesOf(code, payload)) {
        if (code == "12" ? !oracle::IsDeleteLinkName(name)
                         : !oracle::IsLinkName(name)) {
          Broken("a link helper that reads a name that is no link name");
        }
        // DeleteLink looks its name up from the Desktop as the working
        // directory, so only the other two are held to the path width.
        if (code != "12" && world_.usable_desktop->size() + 1 + name.size() >=
                                oracle::kShortcutPathWidth) {
          Broken("a link helper got a name whose shortcut path is too long");
        }
      }
    }
  }

  // The names a link line's helper acts on; fails for a link line that
  // does not split into its fields.
  std::vector<std::string> NamesOf(const std::string& code,
                                   const std::string& payload) const {
    if (code == "12") return {payload};
    const std::vector<std::string> fields = SplitAtSemicolons(payload);
    const std::size_t expected = code == "11" ? 5 : 6;
    if (fields.size() != expected) {
      Broken("a link helper that reads other than its five or six fields");
    }
    return std::vector<std::string>(fields.begin() + 4, fields.end());
  }

  // Every program started is the common helper, or an ".exe" inside the
  // request's launcher folder, which is a plain folder below the root that
  // lies outside the folders downloads go to, as the judge resolves both
  // paths; and then exactly the launcher helper that PatchExec names.
  void CheckStartedPrograms() const {
    for (const FakeEvent& launch : launches_) {
      const std::string& program = launch.first;
      if (program == oracle::kCommonHelper) continue;
      if (expect_.parsed.verdict != oracle::UrlVerdict::kComplete) {
        Broken("a program started for a request that is not complete");
      }
      const std::string& dir = expect_.parsed.fields.launcher_dir;
      const std::string folder = "C:" + dir;
      if (!oracle::IsLauncherFolder(dir)) {
        Broken("a program started from a folder that is not below the root");
      }
      if (oracle::LiesInsideAny(folder, world_.protected_places,
                                world_.aliases)) {
        Broken("a program started from a folder where downloads go");
      }
      const std::string real_folder = RealPath(world_, folder);
      const std::string real = RealPath(world_, program);
      if (!oracle::IsInside(real, real_folder) ||
          oracle::SameName(real, real_folder)) {
        Broken("a program started outside the launcher's folder");
      }
      if (!oracle::HasExtension(program, ".exe")) {
        Broken("a program started that is not an .exe");
      }
      if (expect_.gate != Gate::kProceed || program != expect_.helper) {
        Broken("a program started that the info file does not name");
      }
    }
  }

  // A start's outcome shows as the world gives it: the launch-failure box
  // right after a failed start (an uninstall's is not looked at), none
  // after a good one. The world's answers are had by starting the same
  // programs again, in order, in a fresh copy of the results; and a
  // program that the fuzzer made a folder never starts.
  void CheckStartOutcomes() const {
    Fake().launch_results.clear();
    for (const bool fails : world_.launch_fails) {
      Fake().launch_results.push_back(!fails);
    }
    for (std::size_t i = 0; i < events_.size(); ++i) {
      const FakeEvent& launch = events_[i];
      if (launch.kind != EventKind::kLaunch) continue;
      const bool started = LaunchProgram(launch.first, launch.second);
      const bool looked_at = !StartsWith(launch.second, "14 ");
      const bool boxed =
          i + 1 < events_.size() && events_[i + 1] == LaunchFailedBox();
      if (looked_at && boxed == started) {
        Broken(started ? "the launch-failure box after a good start"
                       : "a failed start without the launch-failure box");
      }
      for (const std::string& folder : world_.folder_programs) {
        if (launch.first == folder && looked_at && !boxed) {
          Broken("a program that is a folder counted as started");
        }
      }
    }
  }

  // No link line names an entry of the Desktop other than the one it
  // spells: not another entry's short name; "11" not a shortcut already
  // there.
  void CheckLinkNamesOnDesktop() const {
    for (const FakeEvent& launch : launches_) {
      const std::vector<std::string> arguments =
          ArgumentsAsHelperSees(launch.second);
      if (arguments.size() != 2) continue;
      const std::string& code = arguments[0];
      if (code != "11" && code != "12" && code != "13") continue;
      for (const std::string& name : NamesOf(code, arguments[1])) {
        if (name.empty()) continue;
        if (world_.short_name && SameAsciiText(name, *world_.short_name) &&
            !oracle::SameName(name, world_.short_name_owner)) {
          Broken("a link helper line names an entry by its short name");
        }
        const std::optional<std::string> found =
            FoundEntryName(*world_.usable_desktop + "\\" + name);
        if (found && !oracle::SameName(name, *found)) {
          Broken("a link helper line names an entry of another name");
        }
        if (found && code == "11") {
          Broken("CREATE_LINK of a shortcut that is already there");
        }
      }
    }
  }

  const FuzzInput& input_;
  const World& world_;
  const Expectation& expect_;
  const std::vector<FakeEvent> events_;
  const std::vector<std::string> queries_;
  std::vector<FakeEvent> launches_;
  std::vector<FakeEvent> messages_;
};

// A part of a complete request the redacted record must not hold: the
// reserved field, and the argument of a command whose argument is no link
// spec or shortcut name. Taken only when it can be told apart: letters and
// digits alone, 12 or more, written once in the URL as it stands and nowhere
// in the world's files or settings (so that no part kept in clear holds it).
std::vector<std::string> HiddenParts(const FuzzInput& input,
                                     const oracle::ParsedUrl& parsed) {
  std::vector<std::string> parts;
  if (parsed.verdict != oracle::UrlVerdict::kComplete) return parts;
  const oracle::Request& fields = parsed.fields;
  const std::string* const all[] = {
      &fields.launcher_dir, &fields.required_version, &fields.info_file,
      &fields.reserved,     &fields.command,          &fields.argument,
      &fields.link_spec_1,  &fields.link_spec_2};
  std::vector<const std::string*> candidates = {&fields.reserved};
  const std::string& command = fields.command;
  if (!oracle::IsCommandWord(command, "CreateLink") &&
      !oracle::IsCommandWord(command, "ReplaceLink") &&
      !oracle::IsCommandWord(command, "DeleteLink")) {
    candidates.push_back(&fields.argument);
  }
  for (const std::string* candidate : candidates) {
    const std::string& part = *candidate;
    // The other fields, decoded, reach paths and details in clear.
    bool elsewhere = false;
    for (const std::string* field : all) {
      elsewhere = elsewhere || (field != candidate &&
                                field->find(part) != std::string::npos);
    }
    bool plain = part.size() >= 12;
    for (const char c : part) {
      plain = plain && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                        (c >= 'a' && c <= 'z'));
    }
    const std::size_t first = input.url.find(part);
    if (!plain || elsewhere || first == std::string::npos ||
        input.url.find(part, first + 1) != std::string::npos ||
        input.info_text.value_or("").find(part) != std::string::npos ||
        input.shortcut_text.value_or("").find(part) != std::string::npos ||
        input.settings.find(part) != std::string::npos) {
      continue;
    }
    parts.push_back(part);
  }
  return parts;
}

// The run's record in the request log is one line within its bound,
// whatever the link held; a whole record reads back as the outcomes the
// stages reported, up to the values it had to cut.
void CheckRecord(const FuzzInput& input, const oracle::ParsedUrl& parsed,
                 const std::vector<FakeEvent>& events) {
  RunAccount account;
  account.time = LocalTime{2026, 12, 19, 9, 30, 5, 250};
  account.link = input.url;
  account.outcomes = Fake().outcomes;
  account.exit_code = 1;
  for (const LogValues values : {LogValues::kRedacted, LogValues::kWhole}) {
    const std::string record = FormatLogRecord(account, values);
    if (record.size() > 4096) {
      Fail("a log record past 4096 bytes", input, events);
    }
    for (std::size_t i = 0; i < record.size(); ++i) {
      const auto byte = static_cast<unsigned char>(record[i]);
      const bool line_end = i + 1 == record.size();
      if ((byte < 0x20 && byte != '\t' && !(line_end && byte == '\n')) ||
          byte == 0x7F || (line_end && byte != '\n')) {
        Fail("a log record that is not one line of text", input, events);
      }
    }
    const std::optional<LogEntry> entry = ParseLogRecord(record);
    if (!entry || entry->redacted != (values == LogValues::kRedacted)) {
      Fail("a log record that does not read back", input, events);
    }
    if (values == LogValues::kRedacted) {
      for (const std::string& part : HiddenParts(input, parsed)) {
        if (record.find(part) != std::string::npos) {
          Fail("a redacted log record that holds a hidden part", input, events);
        }
      }
      continue;
    }
    if ((entry->link_bytes ? *entry->link_bytes != input.url.size()
                           : entry->account.link != input.url) ||
        entry->account.outcomes.size() + entry->outcomes_left_out !=
            account.outcomes.size()) {
      Fail("a log record that does not read back", input, events);
    }
    for (std::size_t i = 0; i < entry->account.outcomes.size(); ++i) {
      const Outcome& sent = account.outcomes[i];
      const Outcome& read = entry->account.outcomes[i];
      bool cut = false;
      for (const CutValue& value : entry->cuts[i]) {
        cut = cut || value.key == "detail" || value.key == "program" ||
              value.key == "line" || value.key == "dir";
      }
      if (read.reason != sent.reason || read.rule != sent.rule ||
          read.started != sent.started ||
          (!cut && (read.detail != sent.detail ||
                    read.program != sent.program || read.line != sent.line ||
                    read.working_directory != sent.working_directory))) {
        Fail("a log record that reads back other outcomes", input, events);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const FuzzInput input = SplitInput(data, size);
  oracle::ParsedUrl parsed;
  const World world = SetUpWorld(input, parsed);
  const Expectation expect = Expect(world, parsed);
  Fake().events.clear();
  Fake().queries.clear();
  Fake().outcomes.clear();
  HandleRequest(input.url, TestSink());
  RunCheck(input, world, expect).Run();
  CheckRecord(input, parsed, Fake().events);
  return 0;
}
