#include "names/file_names.h"

#include <gtest/gtest.h>

#include "fake/fake_platform.h"

namespace {

class FileNamesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFake(); }
};

struct NameCase {
  const char* name;
  FakeCodePage code_page;
  std::string text;
  bool plain;
};

const auto kSingle = FakeCodePage::kSingleByte;
const auto kKorean = FakeCodePage::k949;
const auto kJapanese = FakeCodePage::k932;

TEST_F(FileNamesTest, PlainNames) {
  const NameCase cases[] = {
      {"file name", kSingle, "launcher.ini", true},
      {"blanks, dots, brackets inside", kSingle, "Quill & Arch (x86) v1.2",
       true},
      {"Hangul", kKorean, "\xb7\xb1\xc3\xb3.ini", true},  // 런처.ini
      {"CP932 trail byte 0x5C", kJapanese, "\x95\x5c", true},
      {"empty", kSingle, "", false},
      {"dot", kSingle, ".", false},
      {"two dots", kSingle, "..", false},
      {"dots and blanks only", kSingle, ". .", false},
      {"ends in a dot", kSingle, "Launcher.", false},
      {"ends in a blank", kSingle, "Launcher ", false},
      {"backslash", kSingle, "a\\b", false},
      {"slash", kSingle, "a/b", false},
      {"colon", kSingle, "C:x", false},
      {"star", kSingle, "*.ini", false},
      {"question mark", kSingle, "i?.ini", false},
      {"quote", kSingle, "a\"b", false},
      {"less, greater, bar", kSingle, "a<b>c|d", false},
      {"control byte", kSingle, "a\x1f", false},
      {"device name", kSingle, "NUL", false},
      {"device name with an extension", kSingle, "con.ini", false},
      {"COM digit", kSingle, "com7.exe", false},
      {"not a device", kSingle, "CONFIG.ini", true},
      {"the same 0x5C in a single-byte code page", kSingle, "\x95\x5c", false},
      {"backslash after a CP932 character", kJapanese, "\x95\x5c\\", false},
  };
  for (const NameCase& c : cases) {
    ResetFake();
    Fake().code_page = c.code_page;
    EXPECT_EQ(IsPlainName(c.text), c.plain) << c.name;
  }
}

TEST_F(FileNamesTest, FolderPathsBelowTheDriveRoot) {
  const NameCase cases[] = {
      {"two folders", kSingle, "\\Quillarch\\Launcher", true},
      {"trailing backslash", kSingle, "\\Quillarch\\Launcher\\", true},
      {"slashes between", kSingle, "\\Quillarch/Launcher/", true},
      {"blanks and symbols", kSingle,
       "\\Program Files (x86)\\Quill & Arch\\URL handler", true},
      {"Hangul", kKorean, "\\\xb0\xd4\xc0\xd3\\\xb7\xb1\xc3\xb3", true},
      {"CP932 trail byte 0x5C ends a name", kJapanese, "\\\x95\x5c\\L", true},
      {"no leading backslash", kSingle, "Games\\Launcher", false},
      {"relative to the working directory", kSingle, "..\\Downloads", false},
      {"leading slash", kSingle, "/Games/Launcher", false},
      {"the root alone", kSingle, "\\", false},
      {"empty", kSingle, "", false},
      {"parent folder inside", kSingle, "\\Games\\..\\Users\\Public\\Downloads",
       false},
      {"parent folder last", kSingle, "\\Games\\..", false},
      {"current folder", kSingle, "\\Games\\.\\Launcher", false},
      {"dots only", kSingle, "\\Games\\...", false},
      {"name ending in a dot", kSingle, "\\Games\\Launcher.", false},
      {"name ending in a blank", kSingle, "\\Games \\Launcher", false},
      {"two backslashes in a row", kSingle, "\\Games\\\\Launcher", false},
      {"network path", kSingle, "\\\\server\\share", false},
      {"two trailing backslashes", kSingle, "\\Games\\\\", false},
      {"drive inside", kSingle, "\\C:\\Games", false},
      {"stream", kSingle, "\\Games:evil", false},
      {"wildcards", kSingle, "\\Ga*es\\L?", false},
      {"control byte", kSingle, "\\Games\x09", false},
  };
  for (const NameCase& c : cases) {
    ResetFake();
    Fake().code_page = c.code_page;
    EXPECT_EQ(IsPlainFolderPath(c.text), c.plain) << c.name;
  }
}

TEST_F(FileNamesTest, RelativePathsInsideAFolder) {
  const NameCase cases[] = {
      {"file", kSingle, "patcher.exe", true},
      {"sub-folders", kSingle, "bin\\tools/patcher.exe", true},
      {"Hangul", kKorean, "\xb5\xb5\xb1\xb8\\\xc6\xd0\xc4\xa1.exe", true},
      {"parent folder", kSingle, "..\\..\\..\\Tools\\lolbin.exe", false},
      {"parent folder inside", kSingle, "bin\\..\\..\\x.exe", false},
      {"current folder", kSingle, ".\\patcher.exe", false},
      {"rooted", kSingle, "\\Tools\\x.exe", false},
      {"rooted with a slash", kSingle, "/Tools/x.exe", false},
      {"drive", kSingle, "C:\\Tools\\x.exe", false},
      {"drive-relative", kSingle, "C:x.exe", false},
      {"trailing backslash", kSingle, "bin\\", false},
      {"two backslashes", kSingle, "bin\\\\patcher.exe", false},
      {"empty", kSingle, "", false},
      {"wildcard", kSingle, "bin\\*.exe", false},
      {"name ending in a dot", kSingle, "bin.\\patcher.exe", false},
  };
  for (const NameCase& c : cases) {
    ResetFake();
    Fake().code_page = c.code_page;
    EXPECT_EQ(IsPlainRelativePath(c.text), c.plain) << c.name;
  }
}

TEST_F(FileNamesTest, ExeExtension) {
  const NameCase cases[] = {
      {"lower case", kSingle, "bin\\patcher.exe", true},
      {"upper case", kSingle, "PATCHER.EXE", true},
      {"mixed case", kSingle, "p.ExE", true},
      {"just the extension", kSingle, ".exe", true},
      {"command script", kSingle, "bin\\patch.cmd", false},
      {"batch file", kSingle, "patch.bat", false},
      {"no dot", kSingle, "patchexe", false},
      {"extension before another", kSingle, "patch.exe.txt", false},
      {"too short", kSingle, "exe", false},
      // 0x81 0x2E would be one character whose second byte is the dot.
      {"dot as a trail byte, 949", kKorean, "p\x81.exe", false},
  };
  for (const NameCase& c : cases) {
    ResetFake();
    Fake().code_page = c.code_page;
    EXPECT_EQ(HasExeExtension(c.text), c.plain) << c.name;
  }
}

}  // namespace
