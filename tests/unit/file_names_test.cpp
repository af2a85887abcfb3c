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
      {"COM9", kSingle, "COM9", false},
      {"LPT9 with an extension", kSingle, "lpt9.url", false},
      {"LPT0", kSingle, "LPT0", false},
      {"COM with two digits", kSingle, "COM10", true},
      {"COM alone", kSingle, "COM.url", true},
      {"COM and a letter", kSingle, "COMx", true},
      // The system takes COM and LPT with a superscript one, two or three
      // for devices too: the pairs 0xA9 0xF6 to 0xF8 in code page 949, the
      // bytes 0xB9, 0xB2, 0xB3 in the Western single-byte code page (1252).
      {"COM superscript three, 949", kKorean, "COM\xa9\xf8", false},
      {"LPT superscript one, 949", kKorean, "lpt\xa9\xf6.url", false},
      {"COM superscript two, 949", kKorean, "COM\xa9\xf7.ini", false},
      {"COM superscript one, 1252", kSingle, "COM\xb9", false},
      {"LPT superscript two, 1252", kSingle, "LPT\xb2.url", false},
      {"COM superscript three, 1252", kSingle, "com\xb3", false},
      {"COM superscript four is no device, 949", kKorean, "COM\xa9\xf9", true},
      // The last character decides what the file system drops: a
      // double-byte character after a blank or a dot is kept.
      {"double-byte last after a blank, 949", kKorean, "x \xb0\xa1", true},
      {"double-byte last after a dot, 949", kKorean, "x.\xb0\xa1", true},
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
      {"leading slash", kSingle, "/Games/Launcher", true},
      {"slashes only, one last", kSingle, "/Games/Launcher/", true},
      {"a slash, then backslashes", kSingle, "/Games\\Launcher", true},
      {"the root as a slash", kSingle, "/", false},
      {"a slash, then up a folder", kSingle, "/..\\x", false},
      {"a slash, then the current folder", kSingle, "/./x", false},
      {"two leading slashes", kSingle, "//server/share", false},
      {"a backslash and a slash", kSingle, "\\/Games", false},
      {"a slash and a backslash", kSingle, "/\\Games", false},
      {"two trailing slashes", kSingle, "/Games//", false},
      {"a slash before a device", kSingle, "/Games/nul", false},
      {"a slash before a drive", kSingle, "/C:/Games", false},
      // No trail byte of 949 is 0x2F or 0x5C, and none of 932 is 0x2F: a
      // slash after a whole double-byte character separates.
      {"Hangul before a slash, 949", kKorean, "/\xb0\xd4/\xb7\xb1", true},
      {"CP932 trail byte 0x5C, then a slash", kJapanese, "/\x95\x5c/L", true},
      {"CP932 trail byte 0x5C, then a slash and dots", kJapanese,
       "/\x95\x5c/..", false},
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

// PatchExec may start with one separator or one current folder; what
// follows must still be a plain path inside the folder.
TEST_F(FileNamesTest, RelativePathsWithALead) {
  const NameCase cases[] = {
      {"no lead", kSingle, "bin\\patcher.exe", true},
      {"a backslash", kSingle, "\\bin\\patcher.exe", true},
      {"a slash", kSingle, "/bin/patcher.exe", true},
      {"the current folder", kSingle, ".\\bin\\patcher.exe", true},
      {"the current folder with a slash", kSingle, "./patcher.exe", true},
      {"Hangul after the lead", kKorean, ".\\\xc6\xd0\xc4\xa1.exe", true},
      {"two backslashes", kSingle, "\\\\bin\\patcher.exe", false},
      {"the current folder twice", kSingle, ".\\.\\patcher.exe", false},
      {"the current folder, then a backslash", kSingle, ".\\\\patcher.exe",
       false},
      {"a backslash, then the current folder", kSingle, "\\.\\patcher.exe",
       false},
      {"the current folder, then its parent", kSingle, ".\\..\\x.exe", false},
      {"the parent folder", kSingle, "..\\x.exe", false},
      {"the lead alone", kSingle, ".\\", false},
      {"a backslash alone", kSingle, "\\", false},
      {"a drive", kSingle, "C:\\x.exe", false},
      {"a backslash, then a drive", kSingle, "\\C:\\x.exe", false},
  };
  for (const NameCase& c : cases) {
    ResetFake();
    Fake().code_page = c.code_page;
    EXPECT_EQ(IsPlainRelativePathWithLead(c.text), c.plain) << c.name;
  }
}

TEST_F(FileNamesTest, UrlExtension) {
  const NameCase cases[] = {
      {"lower case", kSingle, "Example.url", true},
      {"upper case", kSingle, "EXAMPLE.URL", true},
      {"mixed case", kSingle, "e.uRl", true},
      {"a document", kSingle, "Thesis.docx", false},
      {"a shortcut of another kind", kSingle, "Game.lnk", false},
      {"no extension", kSingle, "Games", false},
      {"too short", kSingle, "url", false},
      {"dot as a trail byte, 949", kKorean, "p\x81.url", false},
      {"Hangul before it, 949", kKorean, "\xb0\xa1.url", true},
  };
  for (const NameCase& c : cases) {
    ResetFake();
    Fake().code_page = c.code_page;
    EXPECT_EQ(HasUrlExtension(c.text), c.plain) << c.name;
  }
}

TEST_F(FileNamesTest, FoldersGivenInFull) {
  const NameCase cases[] = {
      {"a drive folder", kSingle, "C:\\Users\\demo\\Desktop", true},
      {"a lower-case drive", kSingle, "d:\\Desk", true},
      {"a share", kSingle, "\\\\server\\share\\Desktop", true},
      {"a share alone", kSingle, "\\\\server\\share", true},
      {"relative", kSingle, "Desk", false},
      {"unexpanded", kSingle, "%USERPROFILE%\\Desktop", false},
      {"the drive alone", kSingle, "C:", false},
      {"drive-relative", kSingle, "C:Desk", false},
      {"rooted on the current drive", kSingle, "\\Users\\demo", false},
      {"a slash after the drive", kSingle, "C:/Users", false},
      {"a server without a share", kSingle, "\\\\server", false},
      {"a server and a backslash", kSingle, "\\\\server\\", false},
      {"no server", kSingle, "\\\\\\share", false},
      {"the device namespace", kSingle, "\\\\.\\C:\\Desk", false},
      {"the long-path namespace", kSingle, "\\\\?\\C:\\Desk", false},
      {"a digit for a drive", kSingle, "1:\\Desk", false},
      {"empty", kSingle, "", false},
      {"drive A", kSingle, "A:\\x", true},
      {"drive Z", kSingle, "Z:\\x", true},
      {"drive a", kSingle, "a:\\x", true},
      {"drive z", kSingle, "z:\\x", true},
      {"the byte before A", kSingle, "@:\\x", false},
      {"the byte after Z", kSingle, "[:\\x", false},
      {"the byte before a", kSingle, "`:\\x", false},
      {"the byte after z", kSingle, "{:\\x", false},
      {"a drive's root exactly", kSingle, "C:\\", true},
      {"a relative path of three names", kSingle, "a\\b\\c", false},
      {"a server and an empty share", kSingle, "\\\\srv\\", false},
      {"an empty share before a name", kSingle, "\\\\srv\\\\x", false},
  };
  for (const NameCase& c : cases) {
    ResetFake();
    Fake().code_page = c.code_page;
    EXPECT_EQ(IsAbsoluteFolderPath(c.text), c.plain) << c.name;
  }
}

TEST_F(FileNamesTest, PathsInsideAFolder) {
  const struct {
    const char* name;
    FakeCodePage code_page;
    std::string path;
    std::string folder;
    bool inside;
  } cases[] = {
      {"the folder itself", kSingle, "C:\\Users", "C:\\Users", true},
      {"below it", kSingle, "C:\\Users\\demo\\x", "C:\\Users", true},
      {"other letter case", kSingle, "c:\\USERS\\demo", "C:\\Users", true},
      {"a trailing backslash on the folder", kSingle, "C:\\Users\\demo",
       "C:\\Users\\", true},
      {"a trailing backslash on the path", kSingle, "C:\\Users\\", "C:\\Users",
       true},
      {"a drive's root", kSingle, "C:\\Games", "C:\\", true},
      {"a longer name beside it", kSingle, "C:\\Users2\\x", "C:\\Users", false},
      {"its parent", kSingle, "C:\\", "C:\\Users", false},
      {"another drive", kSingle, "D:\\Users\\x", "C:\\Users", false},
      {"a share", kSingle, "\\\\s\\h\\Users\\x", "\\\\s\\h\\Users", true},
      {"an empty folder", kSingle, "C:\\Users", "", false},
      // Under 932, 0x83 0x5C is one character ending in the backslash byte.
      {"a folder ending in a trail byte 0x5C", kJapanese,
       "C:\\Users\\\x83\x5c\\x", "C:\\Users\\\x83\x5c", true},
      {"its trail byte is no trailing backslash", kJapanese, "C:\\Users\\\x83x",
       "C:\\Users\\\x83\x5c", false},
      // Letter case is folded for single-byte letters only: the trail byte
      // 0x41 is no letter A.
      {"a trail byte is no letter, 949", kKorean, "C:\\\x81\x61",
       "C:\\\x81\x41", false},
      {"the same double-byte character, 949", kKorean, "C:\\\x81\x41\\x",
       "C:\\\x81\x41", true},
      // 表 in code page 932 is 0x95 0x5C.
      {"a longer name after a trail byte 0x5C, 932", kJapanese, "C:\\\x95\x5cx",
       "C:\\\x95\x5c", false},
      {"below a trail byte 0x5C, 932", kJapanese, "C:\\\x95\x5c\\x",
       "C:\\\x95\x5c", true},
      {"a folder of a double-byte character and a backslash, 932", kJapanese,
       "C:\\\x95\x5c\\x", "C:\\\x95\x5c\\", true},
      {"that folder itself, 932", kJapanese, "C:\\\x95\x5c", "C:\\\x95\x5c\\",
       true},
      {"a folder of Hangul and a backslash, 949", kKorean, "C:\\\xb0\xa1\\x",
       "C:\\\xb0\xa1\\", true},
      {"beside a folder of Hangul and a backslash, 949", kKorean,
       "C:\\\xb0\xa1x", "C:\\\xb0\xa1\\", false},
  };
  for (const auto& c : cases) {
    ResetFake();
    Fake().code_page = c.code_page;
    EXPECT_EQ(IsPathInside(c.path, c.folder), c.inside) << c.name;
  }
}

// The same text but for the letter case of single-byte letters; names of
// equal length that differ are different.
TEST_F(FileNamesTest, SameText) {
  const struct {
    const char* name;
    FakeCodePage code_page;
    std::string a;
    std::string b;
    bool same;
  } cases[] = {
      {"the same", kSingle, "Example.url", "Example.url", true},
      {"other letter case", kSingle, "Example.url", "EXAMPLE.URL", true},
      {"a short name as long as its long name", kSingle, "ABC~1.URL",
       "a.b.c.url", false},
      {"one letter different", kSingle, "abc.url", "abd.url", false},
      {"a blank more", kSingle, "a.url", "a.url ", false},
      {"one shorter", kSingle, "a.url", "a.ur", false},
      {"empty", kSingle, "", "", true},
      // A trail byte in the range of letters is not folded.
      {"trail bytes of other letter case, 949", kKorean, "\x81\x61.url",
       "\x81\x41.url", false},
      {"the same Hangul, 949", kKorean, "\xb0\xa1.url", "\xb0\xa1.URL", true},
  };
  for (const auto& c : cases) {
    ResetFake();
    Fake().code_page = c.code_page;
    EXPECT_EQ(IsSameText(c.a, c.b), c.same) << c.name;
    EXPECT_EQ(IsSameText(c.b, c.a), c.same) << c.name << " (swapped)";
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
