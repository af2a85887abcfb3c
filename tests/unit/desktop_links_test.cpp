#include "links/desktop_links.h"

#include <gtest/gtest.h>

#include "fake/default_world_paths.h"
#include "fake/fake_platform.h"
#include "messages/messages.h"

namespace {

std::string Shortcut(const std::string& icon_file) {
  return "[InternetShortcut]\r\nURL=http://example.test/\r\nIconFile=" +
         icon_file + "\r\n";
}

FakeEvent Refused() { return Message(kWrongAccessText, kWrongAccessCaption); }
FakeEvent LaunchFailed() {
  return Message(kLaunchFailedText, kLaunchFailedCaption);
}

std::string FindQuery(const std::string& path) { return "find " + path; }
std::string IniQuery(const std::string& path) {
  return "ini InternetShortcut/IconFile " + path;
}

class DesktopLinksTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFake(); }
};

struct ReconcileCase {
  const char* name;
  std::string link_spec;
  std::map<std::string, std::string> desktop_files;  // name -> INI text
  std::vector<FakeEvent> events;
  std::vector<std::string> queries;
};

const std::string kCreate = "alpha bravo charlie delta Example.url";
const std::string kReplaceSame =
    "alpha bravo charlie delta Example.url Example.url";
const std::string kCreateLine = "11 alpha;bravo;charlie;delta;Example.url";
const std::string kReplaceSameLine =
    "13 alpha;bravo;charlie;delta;Example.url;Example.url";

// Every outcome, with the common helper (an empty helper program path).
TEST_F(DesktopLinksTest, Outcomes) {
  const std::string path = OnDesktop("Example.url");
  const ReconcileCase cases[] = {
      {"creation asked",
       kCreate,
       {},
       {SetDir(kDesktop), Launch(kCommonHelper, kCreateLine, kDesktop)},
       {"desktop", FindQuery(path)}},
      {"shortcut present",
       kCreate,
       {{"Example.url", Shortcut("C:\\Games\\Sample\\old.ico")}},
       {SetDir(kDesktop)},
       {"desktop", FindQuery(path)}},
      {"present in other letter case",
       kCreate,
       {{"EXAMPLE.URL", ""}},
       {SetDir(kDesktop)},
       {"desktop", FindQuery(path)}},
      {"shortcut current",
       kReplaceSame,
       {{"Example.url", Shortcut("C:\\Games\\Sample\\charlie.ico")}},
       {SetDir(kDesktop)},
       {"desktop", FindQuery(path), IniQuery(path)}},
      {"equal names, old icon",
       kReplaceSame,
       {{"Example.url", Shortcut("C:\\Games\\Sample\\old.ico")}},
       {SetDir(kDesktop), Launch(kCommonHelper, kReplaceSameLine, kDesktop)},
       {"desktop", FindQuery(path), IniQuery(path)}},
      {"equal names, no such shortcut",
       kReplaceSame,
       {},
       {SetDir(kDesktop), Launch(kCommonHelper, kReplaceSameLine, kDesktop)},
       {"desktop", FindQuery(path)}},
      {"icon_key found inside a longer name",
       kReplaceSame,
       {{"Example.url", Shortcut("C:\\icons\\charlie_2.ico")}},
       {SetDir(kDesktop)},
       {"desktop", FindQuery(path), IniQuery(path)}},
      {"icon_key compared with case",
       kReplaceSame,
       {{"Example.url", Shortcut("C:\\icons\\Charlie.ico")}},
       {SetDir(kDesktop), Launch(kCommonHelper, kReplaceSameLine, kDesktop)},
       {"desktop", FindQuery(path), IniQuery(path)}},
      {"shortcut without IconFile",
       kReplaceSame,
       {{"Example.url", "[InternetShortcut]\r\nURL=http://example.test/\r\n"}},
       {SetDir(kDesktop), Launch(kCommonHelper, kReplaceSameLine, kDesktop)},
       {"desktop", FindQuery(path), IniQuery(path)}},
      {"IconFile in another section",
       kReplaceSame,
       {{"Example.url", "[Other]\r\nIconFile=C:\\charlie.ico\r\n"}},
       {SetDir(kDesktop), Launch(kCommonHelper, kReplaceSameLine, kDesktop)},
       {"desktop", FindQuery(path), IniQuery(path)}},
      // Renaming works in the Desktop folder too, and looks both names up
      // there, but never reads an icon.
      {"different names",
       "alpha bravo charlie delta Old.url New.url",
       {{"Old.url", Shortcut("C:\\charlie.ico")},
        {"New.url", Shortcut("C:\\charlie.ico")}},
       {SetDir(kDesktop),
        Launch(kCommonHelper, "13 alpha;bravo;charlie;delta;Old.url;New.url",
               kDesktop)},
       {"desktop", FindQuery(OnDesktop("Old.url")),
        FindQuery(OnDesktop("New.url"))}},
      {"different names, neither on the Desktop",
       "alpha bravo charlie delta Old.url New.url",
       {},
       {SetDir(kDesktop),
        Launch(kCommonHelper, "13 alpha;bravo;charlie;delta;Old.url;New.url",
               kDesktop)},
       {"desktop", FindQuery(OnDesktop("Old.url")),
        FindQuery(OnDesktop("New.url"))}},
      {"names differing only in case",
       "alpha bravo charlie delta Example.url example.url",
       {{"Example.url", Shortcut("C:\\charlie.ico")}},
       {SetDir(kDesktop),
        Launch(kCommonHelper,
               "13 alpha;bravo;charlie;delta;Example.url;example.url",
               kDesktop)},
       {"desktop", FindQuery(OnDesktop("Example.url")),
        FindQuery(OnDesktop("example.url"))}},
      {"short token leaves link_name empty",
       "alpha bravo ab delta Example.url",
       {{"Example.url", ""}},
       {SetDir(kDesktop), Launch(kCommonHelper, "11 alpha;bravo;;;", kDesktop)},
       {"desktop", FindQuery(kDesktop + "\\")}},
      {"one space: five empty fields",
       " ",
       {},
       {SetDir(kDesktop), Launch(kCommonHelper, "11 ;;;;", kDesktop)},
       {"desktop", FindQuery(kDesktop + "\\")}},
      {"two spaces after the first token",
       "alpha  bravo charlie delta Example.url",
       {},
       {SetDir(kDesktop), Launch(kCommonHelper, "11 alpha;;;;", kDesktop)},
       {"desktop", FindQuery(kDesktop + "\\")}},
      {"two-byte sixth token: create mode for Old.url",
       "alpha bravo charlie delta Old.url ok",
       {},
       {SetDir(kDesktop),
        Launch(kCommonHelper, "11 alpha;bravo;charlie;delta;Old.url",
               kDesktop)},
       {"desktop", FindQuery(OnDesktop("Old.url"))}},
      {"eight tokens act as their first six",
       "alpha bravo charlie delta Old.url New.url golf hotel",
       {},
       {SetDir(kDesktop),
        Launch(kCommonHelper, "13 alpha;bravo;charlie;delta;Old.url;New.url",
               kDesktop)},
       {"desktop", FindQuery(OnDesktop("Old.url")),
        FindQuery(OnDesktop("New.url"))}},
  };
  for (const ReconcileCase& c : cases) {
    ResetFake();
    for (const auto& [name, text] : c.desktop_files)
      AddFile(OnDesktop(name), text);
    ReconcileDesktopLink(c.link_spec, "", TestSink());
    EXPECT_EQ(Fake().events, c.events) << c.name << ":\n"
                                       << Describe(Fake().events);
    EXPECT_EQ(Fake().queries, c.queries) << c.name;
  }
}

TEST_F(DesktopLinksTest, FolderNamedLikeTheShortcutIsFoundButUnreadable) {
  AddFolder(OnDesktop("Example.url"));
  ReconcileDesktopLink(kReplaceSame, "", TestSink());
  EXPECT_EQ(
      Fake().events,
      (std::vector<FakeEvent>{
          SetDir(kDesktop), Launch(kCommonHelper, kReplaceSameLine, kDesktop)}))
      << Describe(Fake().events);
}

// The IconFile value is read into 260 bytes: an icon_key that only the cut-off
// part holds is not found.
TEST_F(DesktopLinksTest, IconFileValueIsCutAt259Bytes) {
  const struct {
    std::size_t padding;
    bool current;
  } cases[] = {
      {252, true},   // "charlie" ends at byte 259 of the value
      {253, false},  // its last byte is byte 260, cut off
  };
  for (const auto& c : cases) {
    ResetFake();
    AddFile(OnDesktop("Example.url"),
            Shortcut(std::string(c.padding, 'x') + "charlie"));
    ReconcileDesktopLink(kReplaceSame, "", TestSink());
    EXPECT_EQ(EventsOf(EventKind::kLaunch).size(), c.current ? 0u : 1u)
        << c.padding;
  }
}

TEST_F(DesktopLinksTest, HelperPathGoesThroughAndFailedStartIsReported) {
  Fake().launch_results = {false};
  ReconcileDesktopLink(kCreate, kLauncherHelper, TestSink());
  EXPECT_EQ(Fake().events, (std::vector<FakeEvent>{
                               SetDir(kDesktop),
                               Launch(kLauncherHelper, kCreateLine, kDesktop),
                               LaunchFailed()}))
      << Describe(Fake().events);
}

TEST_F(DesktopLinksTest, DesktopValueWithTrailingBackslash) {
  Fake().desktop_value = kDesktop + "\\";
  ReconcileDesktopLink(kCreate, "", TestSink());
  EXPECT_EQ(Fake().events, (std::vector<FakeEvent>{
                               SetDir(kDesktop),
                               Launch(kCommonHelper, kCreateLine, kDesktop)}))
      << Describe(Fake().events);
  EXPECT_EQ(Fake().queries,
            (std::vector<std::string>{"desktop",
                                      FindQuery(OnDesktop("Example.url"))}));
}

// Without a Desktop value given in full there is no folder to work in: a
// relative or unexpanded value would be taken from the browser's folder.
TEST_F(DesktopLinksTest, WithoutDesktopFolderNothingIsCheckedOrSent) {
  const std::string rename = "alpha bravo charlie delta Old.url New.url";
  const std::optional<std::string> no_folder[] = {std::nullopt,
                                                  "Desk",
                                                  "%USERPROFILE%\\Desktop",
                                                  "C:\\",
                                                  "C:Desk",
                                                  "\\Users\\demo\\Desktop",
                                                  "\\\\server",
                                                  "\\\\.\\C:\\Desk",
                                                  ""};
  for (const std::optional<std::string>& value : no_folder) {
    for (const std::string& spec : {kCreate, kReplaceSame, rename}) {
      ResetFake();
      Fake().desktop_value = value;
      AddFolder("C:\\start\\Desk");
      ReconcileDesktopLink(spec, kLauncherHelper, TestSink());
      const std::string what = value.value_or("(none)") + " / " + spec;
      EXPECT_TRUE(Fake().events.empty()) << what << ":\n"
                                         << Describe(Fake().events);
      EXPECT_EQ(Fake().queries, (std::vector<std::string>{"desktop"})) << what;
    }
  }
}

// Desktop values given in full, on a drive or a share.
TEST_F(DesktopLinksTest, DesktopFolderGivenInFull) {
  const struct {
    std::string value;
    std::string folder;
  } cases[] = {
      {"D:\\Profiles\\demo\\Desktop", "D:\\Profiles\\demo\\Desktop"},
      {"d:\\desk\\", "d:\\desk"},
      {"\\\\server\\share\\demo\\Desktop", "\\\\server\\share\\demo\\Desktop"},
  };
  for (const auto& c : cases) {
    ResetFake();
    Fake().desktop_value = c.value;
    AddFolder(c.folder);
    ReconcileDesktopLink(kCreate, "", TestSink());
    EXPECT_EQ(Fake().events,
              (std::vector<FakeEvent>{
                  SetDir(c.folder),
                  Launch(kCommonHelper, kCreateLine, Fake().working_dir)}))
        << c.value << ":\n"
        << Describe(Fake().events);
  }
}

// A short name finds an entry of another name, which the helper would then
// create over, replace or rename: refused in every mode, for either name.
// A name that only looks like a short name works as any other.
TEST_F(DesktopLinksTest, ShortNamesOfOtherEntriesAreRefused) {
  const std::string head = "alpha bravo charlie delta ";
  const struct {
    const char* name;
    std::string link_spec;
    std::vector<FakeEvent> events;
  } cases[] = {
      {"create with the short name",
       head + "QUILLA~1.URL",
       {SetDir(kDesktop), Refused()}},
      {"create with the short name in lower case",
       head + "quilla~1.url",
       {SetDir(kDesktop), Refused()}},
      {"replace, equal names",
       head + "QUILLA~1.URL QUILLA~1.URL",
       {SetDir(kDesktop), Refused()}},
      {"replace, the old name",
       head + "QUILLA~1.URL New.url",
       {SetDir(kDesktop), Refused()}},
      {"replace, the new name",
       head + "Old.url QUILLA~1.URL",
       {SetDir(kDesktop), Refused()}},
      {"create with the long name: present",
       head + "QuillarchOnline.url",
       {SetDir(kDesktop)}},
      {"create with the long name in capitals: present",
       head + "QUILLARCHONLINE.URL",
       {SetDir(kDesktop)}},
      {"a tilde name of no entry",
       head + "QUILLA~2.URL",
       {SetDir(kDesktop),
        Launch(kCommonHelper, "11 alpha;bravo;charlie;delta;QUILLA~2.URL",
               kDesktop)}},
      {"replace, the long names",
       head + "QuillarchOnline.url QuillarchOnline.url",
       {SetDir(kDesktop),
        Launch(kCommonHelper,
               "13 alpha;bravo;charlie;delta;QuillarchOnline.url;"
               "QuillarchOnline.url",
               kDesktop)}},
  };
  for (const auto& c : cases) {
    ResetFake();
    AddFile(OnDesktop("QuillarchOnline.url"),
            Shortcut("C:\\Games\\Sample\\old.ico"));
    AddShortName(OnDesktop("QuillarchOnline.url"), "QUILLA~1.URL");
    ReconcileDesktopLink(c.link_spec, "", TestSink());
    EXPECT_EQ(Fake().events, c.events) << c.name << ":\n"
                                       << Describe(Fake().events);
  }
}

// Whether a refused spec still enters the Desktop, as its Desktop check
// would have: create mode and replace mode with equal names check the
// Desktop; replace mode with different names and a spec whose tokens do not
// fit their slots do not.
enum class Enters { kDesktop, kNothing };

struct RefusalCase {
  const char* name;
  FakeCodePage code_page;
  std::string link_spec;
  Enters enters;
};

// A refused link spec shows the box and sends nothing: no file search, no
// INI read, no helper. Where its Desktop check would have run, the Desktop
// becomes the working directory all the same (a game started next starts
// there, as after an honest link).
TEST_F(DesktopLinksTest, LinkNamesThatLeaveTheDesktopAreRefused) {
  const auto single = FakeCodePage::kSingleByte;
  const std::string head = "alpha bravo charlie delta ";
  const RefusalCase cases[] = {
      {"absolute link_name", single, head + "C:\\Windows\\x.url",
       Enters::kDesktop},
      {"parent folder", single, head + "..\\x.url", Enters::kDesktop},
      {"forward slash", single, head + "a/b.url", Enters::kDesktop},
      {"wildcard star", single, head + "*.url", Enters::kDesktop},
      {"wildcard question mark", single, head + "x?.url", Enters::kDesktop},
      {"unsafe new_link_name", single, head + "Old.url ..\\..\\x.url",
       Enters::kNothing},
      {"unsafe link_name with a safe new_link_name", single,
       head + "C:\\x.url New.url", Enters::kNothing},
      {"equal unsafe names", single, head + "*.url *.url", Enters::kDesktop},
      {"backslash after a Hangul syllable", FakeCodePage::k949,
       head + "\xc7\xd1\\x.url", Enters::kDesktop},
      {"a 260-byte token", single, std::string(260, 'a') + " bravo",
       Enters::kNothing},
      // The helper splits its line at ";": the first token would push the
      // rest one field on, so that field 5 names a file out of the Desktop.
      {"semicolons in token 1", single,
       "a;b;c;d;..\\..\\Startup\\evil.lnk bravo charlie delta Example.url",
       Enters::kDesktop},
      {"semicolon in token 2", single, "alpha br;avo charlie delta Example.url",
       Enters::kDesktop},
      {"semicolon in icon_key", single, "alpha bravo ;;; delta Example.url",
       Enters::kDesktop},
      {"semicolon in token 4", single, "alpha bravo charlie de;lta Example.url",
       Enters::kDesktop},
      {"semicolon in link_name", single, head + "Exa;mple.url",
       Enters::kDesktop},
      {"semicolon in new_link_name", single, head + "Old.url N;ew.url",
       Enters::kNothing},
      {"semicolon in a replacement with different names", single,
       "a;b bravo charlie delta Old.url New.url", Enters::kNothing},
      {"trailing dot", single, head + "Example.url.", Enters::kDesktop},
      {"trailing blank before the next token", single, head + "x.url. New.url",
       Enters::kNothing},
      {"device name", single, head + "nul.url", Enters::kDesktop},
      {"device name as new_link_name", single, head + "Old.url CON",
       Enters::kNothing},
      {"a 260-byte link_name", single, head + std::string(256, 'n') + ".url",
       Enters::kNothing},
      // The helpers create, overwrite and delete what a link names: only
      // Internet Shortcuts, never a document or a folder.
      {"a document", single, head + "Thesis.docx", Enters::kDesktop},
      {"a document, equal names", single, head + "Thesis.docx Thesis.docx",
       Enters::kDesktop},
      {"a folder name", single, head + "Games", Enters::kDesktop},
      {"a document as new_link_name", single, head + "Old.url Thesis.docx",
       Enters::kNothing},
      {"a document as link_name", single, head + "Thesis.docx New.url",
       Enters::kNothing},
      {"another extension after .url", single, head + "Example.url.txt",
       Enters::kDesktop},
      {"an extension that only begins like it", single, head + "Example.ur",
       Enters::kDesktop},
      {"no dot before url", single, head + "Exampleurl", Enters::kDesktop},
      {"a lead byte before the dot", FakeCodePage::k949,
       head + "Example\xb0.url", Enters::kDesktop},
  };
  for (const RefusalCase& c : cases) {
    ResetFake();
    Fake().code_page = c.code_page;
    AddFile(OnDesktop("x.url"), Shortcut("C:\\charlie.ico"));
    ReconcileDesktopLink(c.link_spec, kLauncherHelper, TestSink());
    const bool enters = c.enters == Enters::kDesktop;
    EXPECT_EQ(Fake().events,
              (enters ? std::vector<FakeEvent>{SetDir(kDesktop), Refused()}
                      : std::vector<FakeEvent>{Refused()}))
        << c.name << ":\n"
        << Describe(Fake().events);
    EXPECT_EQ(Fake().queries, (enters ? std::vector<std::string>{"desktop"}
                                      : std::vector<std::string>{}))
        << c.name;
  }
}

// Beside the refusals: tokens with the characters around ";" and names that
// only look like refused ones go out.
TEST_F(DesktopLinksTest, NearRefusedLinkSpecsGoOut) {
  const struct {
    const char* name;
    std::string link_spec;
    std::string line;
  } cases[] = {
      {"colon and comma-free punctuation in tokens",
       "al:pha br+avo charlie de[lta] Example.url",
       "11 al:pha;br+avo;charlie;de[lta];Example.url"},
      {"device name inside a longer name", "alpha bravo charlie delta Con1.url",
       "11 alpha;bravo;charlie;delta;Con1.url"},
      {"dot inside the name", "alpha bravo charlie delta Example.v2.url",
       "11 alpha;bravo;charlie;delta;Example.v2.url"},
      {"the extension in capitals", "alpha bravo charlie delta Example.URL",
       "11 alpha;bravo;charlie;delta;Example.URL"},
      {"the extension in mixed case", "alpha bravo charlie delta e.uRl",
       "11 alpha;bravo;charlie;delta;e.uRl"},
      {"a shortcut name that holds .docx",
       "alpha bravo charlie delta a.docx.url",
       "11 alpha;bravo;charlie;delta;a.docx.url"},
  };
  for (const auto& c : cases) {
    ResetFake();
    ReconcileDesktopLink(c.link_spec, "", TestSink());
    EXPECT_EQ(Fake().events,
              (std::vector<FakeEvent>{SetDir(kDesktop),
                                      Launch(kCommonHelper, c.line, kDesktop)}))
        << c.name << ":\n"
        << Describe(Fake().events);
  }
}

// A Desktop value that names no folder can't become the working directory:
// a relative look-up would search, and the helper would start in, the
// folder the handler was started in. Nothing is looked up or sent.
TEST_F(DesktopLinksTest, DesktopFolderThatIsNoFolderChecksAndSendsNothing) {
  const std::string gone = "C:\\Users\\demo\\Gone";
  for (const std::string& spec :
       {kCreate, kReplaceSame,
        std::string("alpha bravo charlie delta Old.url New.url")}) {
    ResetFake();
    Fake().desktop_value = gone;
    AddFile(kStart + "\\Example.url", Shortcut("C:\\charlie.ico"));
    ReconcileDesktopLink(spec, kLauncherHelper, TestSink());
    EXPECT_EQ(Fake().events, std::vector<FakeEvent>{SetDir(gone)})
        << spec << ":\n"
        << Describe(Fake().events);
    EXPECT_EQ(Fake().queries, (std::vector<std::string>{"desktop"})) << spec;
  }
}

TEST_F(DesktopLinksTest, DoubleByteNamesWithBackslashTrailBytePass) {
  // 表 in code page 932 is 0x95 0x5C; its second byte is not a separator.
  Fake().code_page = FakeCodePage::k932;
  ReconcileDesktopLink("alpha bravo charlie delta \x95\x5c.url", "",
                       TestSink());
  EXPECT_EQ(Fake().events,
            (std::vector<FakeEvent>{
                SetDir(kDesktop),
                Launch(kCommonHelper,
                       "11 alpha;bravo;charlie;delta;\x95\x5c.url", kDesktop)}))
      << Describe(Fake().events);
}

TEST_F(DesktopLinksTest, TokensOf259BytesGoOutWhole) {
  const std::string longest(259, 't');
  ReconcileDesktopLink(longest + " bravo charlie delta Old.url New.url", "",
                       TestSink());
  EXPECT_EQ(Fake().events,
            (std::vector<FakeEvent>{
                SetDir(kDesktop),
                Launch(kCommonHelper,
                       "13 " + longest + ";bravo;charlie;delta;Old.url;New.url",
                       kDesktop)}))
      << Describe(Fake().events);
}

// The shortcut path is held in 259 bytes and a terminator; a longer one is
// refused after the Desktop lookup and before any change or search.
TEST_F(DesktopLinksTest, ShortcutPathWidthIs259Bytes) {
  const std::string name = "Example.url";
  // Folder, backslash and name come to exactly 259 bytes.
  const std::string folder =
      "C:\\" + std::string(259 - 3 - 1 - name.size(), 'd');
  for (const bool too_long : {false, true}) {
    ResetFake();
    const std::string desktop = too_long ? folder + "e" : folder;
    Fake().desktop_value = desktop;
    AddFolder(desktop);
    ReconcileDesktopLink("alpha bravo charlie delta " + name, "", TestSink());
    if (too_long) {
      // Refused, in the Desktop that its check would have entered.
      EXPECT_EQ(Fake().events,
                (std::vector<FakeEvent>{SetDir(desktop), Refused()}))
          << Describe(Fake().events);
      EXPECT_EQ(Fake().queries, (std::vector<std::string>{"desktop"}));
    } else {
      EXPECT_EQ(Fake().events,
                (std::vector<FakeEvent>{
                    SetDir(desktop),
                    Launch(kCommonHelper,
                           "11 alpha;bravo;charlie;delta;" + name, desktop)}))
          << Describe(Fake().events);
      EXPECT_EQ(Fake().queries,
                (std::vector<std::string>{"desktop",
                                          FindQuery(desktop + "\\" + name)}));
    }
  }
}

// Replace mode with equal names checks the same 259-byte path.
TEST_F(DesktopLinksTest, ShortcutPathWidthInReplaceModeWithEqualNames) {
  const std::string name = "Example.url";
  const std::string folder =
      "C:\\" + std::string(259 - 3 - 1 - name.size(), 'd');
  const std::string spec = "alpha bravo charlie delta " + name + " " + name;
  const std::string line =
      "13 alpha;bravo;charlie;delta;Example.url;Example.url";
  for (const bool too_long : {false, true}) {
    ResetFake();
    const std::string desktop = too_long ? folder + "e" : folder;
    Fake().desktop_value = desktop;
    AddFolder(desktop);
    ReconcileDesktopLink(spec, "", TestSink());
    const std::vector<FakeEvent> expected =
        too_long ? std::vector<FakeEvent>{SetDir(desktop), Refused()}
                 : std::vector<FakeEvent>{SetDir(desktop),
                                          Launch(kCommonHelper, line, desktop)};
    EXPECT_EQ(Fake().events, expected) << too_long << ":\n"
                                       << Describe(Fake().events);
  }
}

// Renaming checks both shortcut paths, before any change or search.
TEST_F(DesktopLinksTest, ShortcutPathWidthInReplaceModeWithDifferentNames) {
  // With "\\Example.url" the folder comes to exactly 259 bytes.
  const std::string desktop = "C:\\" + std::string(244, 'd');
  for (const bool too_long : {false, true}) {
    ResetFake();
    Fake().desktop_value = desktop;
    AddFolder(desktop);
    const std::string new_name = too_long ? "Example2.url" : "Example.url";
    ReconcileDesktopLink("alpha bravo charlie delta Old.url " + new_name, "",
                         TestSink());
    const std::vector<FakeEvent> expected =
        too_long
            ? std::vector<FakeEvent>{Refused()}
            : std::vector<FakeEvent>{
                  SetDir(desktop),
                  Launch(kCommonHelper,
                         "13 alpha;bravo;charlie;delta;Old.url;" + new_name,
                         desktop)};
    EXPECT_EQ(Fake().events, expected) << too_long << ":\n"
                                       << Describe(Fake().events);
  }
}

// A wildcard name never reaches the search: it is refused first, in the
// Desktop that its check would have entered.
TEST_F(DesktopLinksTest, WildcardNameIsNotSearched) {
  AddFile(OnDesktop("Example.url"), Shortcut("C:\\charlie.ico"));
  ReconcileDesktopLink("alpha bravo charlie delta Ex*.url", "", TestSink());
  EXPECT_EQ(Fake().events,
            (std::vector<FakeEvent>{SetDir(kDesktop), Refused()}));
  EXPECT_EQ(Fake().queries, std::vector<std::string>{"desktop"});
}

}  // namespace
