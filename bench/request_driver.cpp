// Runs one request through HandleRequest on the fake platform, for counting
// the instructions of the request alone under callgrind:
//   request_driver <scenario>        runs it once
//   request_driver --list            prints the scenario names
// The world is set up before HandleRequest is called and the outcome is
// printed after it returns, so neither counts when collection is toggled on
// HandleRequest. The printed events show that the request did what its
// scenario name says.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "fake/fake_platform.h"
#include "handler/handle_request.h"
#include "platform/platform.h"
#include "request/request_url.h"

namespace {

struct Scenario {
  const char* name;
  const char* description;
  std::string url;
};

// The worked example of the request format.
constexpr char kWorkedExample[] =
    "quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,"
    "level+7%2Bbonus,,one%20two+three";

// Two link specs: the first is missing from the Desktop (creation), the
// second names a shortcut whose icon is not the current one (replacement).
constexpr char kLinkSpec1[] = "quill+game+charlie+delta+Quillarch.url";
constexpr char kLinkSpec2[] = "quill+game+charlie+delta+Old.url+Old.url";

constexpr char kStartGameHead[] =
    "quillarch:/?%5CGames%5CLauncher,205,info.ini,,startgame,";

// Appends "%41" escapes and then plain "A" bytes until `url` is `size`
// bytes long.
std::string PadTo(std::string url, std::size_t size, const char* escape) {
  const std::size_t step = std::strlen(escape);
  while (url.size() + step <= size) url += escape;
  while (url.size() < size) url += 'A';
  return url;
}

std::vector<Scenario> Scenarios() {
  std::vector<Scenario> list;
  list.push_back({"worked-example", "worked example URL", kWorkedExample});
  list.push_back({"startgame-two-links", "startgame with two link specs",
                  std::string(kStartGameHead) + "level+7," + kLinkSpec1 + "," +
                      kLinkSpec2});

  // The longest URL that passes the length test, escapes only: decoding runs
  // up to the 1023-byte cap of the decode buffer and the request is refused.
  const std::size_t longest = kRequestUrlLimit - 1;
  list.push_back({"url-4999-refused",
                  "4999-byte URL, escapes only (refused at the decode cap)",
                  PadTo(std::string(kStartGameHead), longest, "%41")});

  // The longest URL that is carried out in full: a startgame whose decoded
  // text fills the decode buffer (1023 bytes: the argument is made as long as
  // it can be), ended by a decoded zero byte, then padding up to 4999 bytes
  // that is never decoded.
  std::string tail = std::string(",") + kLinkSpec1 + "," + kLinkSpec2 + "%00";
  std::string head = kStartGameHead;
  // The head and the tail decode to fewer bytes than they are long; the
  // argument gets the room they leave.
  std::string decoded_fixed;
  PercentDecode(std::string_view(head).substr(kRequestPrefix.size()),
                decoded_fixed);
  std::string decoded_tail;
  PercentDecode(tail, decoded_tail);
  std::size_t room =
      kDecodeBufferWidth - 1 - decoded_fixed.size() - decoded_tail.size();
  std::string argument;
  // "%41+" decodes to "A " (two bytes), so START_GAME has spaces to turn
  // into commas all along the argument.
  while (room >= 2) {
    argument += "%41+";
    room -= 2;
  }
  if (room == 1) argument += "%42";
  list.push_back({"url-4999-startgame",
                  "4999-byte URL, startgame with two link specs, 1023 bytes "
                  "decoded",
                  PadTo(head + argument + tail, longest, "A")});
  return list;
}

void SetUpWorld() {
  ResetFake();
  AddFile("C:\\Games\\Launcher\\info.ini",
          "[INFO]\r\nVersion=300\r\nPatchExec=patcher.exe\r\n"
          "SetupUrl=http://example.invalid/setup\r\n");
  AddFile("C:\\Users\\demo\\Desktop\\Old.url",
          "[InternetShortcut]\r\nURL=quillarch:/?\r\n"
          "IconFile=C:\\icons\\bravo.ico\r\n");
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<Scenario> scenarios = Scenarios();
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const Scenario& s : scenarios) {
      std::printf("%s\t%zu\t%s\n", s.name, s.url.size(), s.description);
    }
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <scenario> | --list\n", argv[0]);
    return 2;
  }
  for (const Scenario& s : scenarios) {
    if (std::strcmp(argv[1], s.name) != 0) continue;
    SetUpWorld();
    // The fake's first INI read sets up its string streams once per
    // process; that belongs to neither the request nor the real platform.
    std::string value;
    ReadIniString("INFO", "Version", kFieldWidth,
                  "C:\\Games\\Launcher\\info.ini", value);
    Fake().queries.clear();
    HandleRequest(s.url, TestSink());
    for (const FakeEvent& e : Fake().events) {
      std::printf("%s\n", Describe(e).c_str());
    }
    return 0;
  }
  std::fprintf(stderr, "unknown scenario %s\n", argv[1]);
  return 2;
}
