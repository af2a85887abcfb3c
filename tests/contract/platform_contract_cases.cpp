#include "platform_contract_cases.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>

#include "contract_check.h"
#include "contract_world.h"
#include "platform/doctor_platform.h"
#include "platform/platform.h"

namespace {

// The width every INI value of the handler is read with.
constexpr std::size_t kIniWidth = 260;

std::string Under(const std::string& relative) {
  return WorldRoot() + "\\" + relative;
}

struct IniRead {
  std::size_t count;
  std::string value;
};

IniRead ReadIni(const std::string& section, const std::string& key,
                const std::string& path, std::size_t width = kIniWidth) {
  IniRead read{0, "unchanged"};
  read.count = ReadIniString(section, key, width, path, read.value);
  return read;
}

// Checks the value and the count; for text that fits, the count is the
// value's length.
void ExpectIni(const IniRead& read, const std::string& value,
               const std::string& what) {
  CONTRACT_EXPECT_EQ(read.value, value, what + ": value");
  CONTRACT_EXPECT_EQ(read.count, value.size(), what + ": count");
}

// --- ReadIniString ---------------------------------------------------------

void IniMissingFileSectionKey() {
  WorldAddFile(Under("info.ini"), "[INFO]\r\nVersion=3\r\n");
  ExpectIni(ReadIni("INFO", "Version", Under("none.ini")), "", "missing file");
  ExpectIni(ReadIni("INFO", "Version", Under("nofolder\\info.ini")), "",
            "file in a missing folder");
  ExpectIni(ReadIni("OTHER", "Version", Under("info.ini")), "",
            "missing section");
  ExpectIni(ReadIni("INFO", "PatchExec", Under("info.ini")), "", "missing key");
  ExpectIni(ReadIni("INFO", "Version", Under("info.ini")), "3", "present key");
}

void IniEmptyValue() {
  WorldAddFile(Under("info.ini"),
               "[INFO]\r\nVersion=\r\nSetupUrl=   \r\nPatchExec=\"\"\r\n");
  ExpectIni(ReadIni("INFO", "Version", Under("info.ini")), "",
            "nothing after =");
  ExpectIni(ReadIni("INFO", "SetupUrl", Under("info.ini")), "",
            "only blanks after =");
  ExpectIni(ReadIni("INFO", "PatchExec", Under("info.ini")), "",
            "an empty quoted value");
}

void IniValueCutToWidthLessOne() {
  const std::string long_value(300, 'v');
  const std::string exact(kIniWidth - 1, 'e');
  const std::string one_over(kIniWidth, 'o');
  WorldAddFile(Under("info.ini"), "[INFO]\r\nLong=" + long_value +
                                      "\r\nExact=" + exact +
                                      "\r\nOneOver=" + one_over + "\r\n");
  const struct {
    const char* key;
    std::size_t width;
    std::string value;
  } cases[] = {
      {"Long", kIniWidth, std::string(kIniWidth - 1, 'v')},
      {"Exact", kIniWidth, exact},
      {"OneOver", kIniWidth, std::string(kIniWidth - 1, 'o')},
      {"Long", 5, "vvvv"},
      {"Long", 2, "v"},
  };
  for (const auto& c : cases) {
    ExpectIni(ReadIni("INFO", c.key, Under("info.ini"), c.width), c.value,
              std::string(c.key) + " at width " + std::to_string(c.width));
  }
}

void IniNamesIgnoreLetterCase() {
  WorldAddFile(Under("info.ini"), "[info]\r\nVERSION=7\r\npatchexec=p.exe\r\n");
  ExpectIni(ReadIni("INFO", "Version", Under("info.ini")), "7",
            "lower-case section, upper-case key");
  ExpectIni(ReadIni("Info", "PatchExec", Under("info.ini")), "p.exe",
            "mixed case");
}

void IniWhiteSpaceAroundNamesAndValues() {
  WorldAddFile(Under("info.ini"),
               "  [INFO]  \r\n"
               "  Version  =   1.0  \r\n"
               "\tPatchExec\t=\tp q.exe\t\r\n"
               "SetupUrl= http://a b/ \r\n");
  ExpectIni(ReadIni("INFO", "Version", Under("info.ini")), "1.0", "blanks");
  ExpectIni(ReadIni("INFO", "PatchExec", Under("info.ini")), "p q.exe", "tabs");
  ExpectIni(ReadIni("INFO", "SetupUrl", Under("info.ini")), "http://a b/",
            "inner blank kept");
}

void IniQuotesAroundValues() {
  const struct {
    const char* line;  // the value as written in the file
    const char* value;
  } cases[] = {
      {"\"1.0\"", "1.0"},   {"'1.0'", "1.0"},   {"\" a b \"", " a b "},
      {"\"1.0", "\"1.0"},   {"1.0\"", "1.0\""}, {"\"1.0'", "\"1.0'"},
      {"\"", "\""},         {"''", ""},         {"\"a\"b\"", "a\"b"},
      {"x\"1\"", "x\"1\""},
  };
  std::string text = "[INFO]\r\n";
  int n = 0;
  for (const auto& c : cases) {
    text += "Key" + std::to_string(n++) + "=" + c.line + "\r\n";
  }
  WorldAddFile(Under("info.ini"), text);
  n = 0;
  for (const auto& c : cases) {
    ExpectIni(ReadIni("INFO", "Key" + std::to_string(n++), Under("info.ini")),
              c.value, std::string("value ") + c.line);
  }
}

void IniQuotedValueAtTheWidth() {
  // The opening quote does not count against the width. When the text inside
  // is exactly the width less one long, its last character goes with the
  // closing quote.
  WorldAddFile(Under("info.ini"), "[INFO]\r\nKey=\"abcdef\"\r\n");
  const struct {
    std::size_t width;
    const char* value;
  } cases[] = {
      {9, "abcdef"}, {8, "abcdef"}, {7, "abcde"}, {6, "abcde"}, {5, "abcd"}};
  for (const auto& c : cases) {
    ExpectIni(ReadIni("INFO", "Key", Under("info.ini"), c.width), c.value,
              "quoted value at width " + std::to_string(c.width));
  }
}

void IniCommentLines() {
  WorldAddFile(Under("info.ini"),
               "; Version=1\r\n"
               "[INFO]\r\n"
               ";Version=2\r\n"
               "; PatchExec=p.exe\r\n"
               "Version=3 ; not a comment\r\n");
  ExpectIni(ReadIni("INFO", "Version", Under("info.ini")), "3 ; not a comment",
            "comment before the key");
  ExpectIni(ReadIni("INFO", "PatchExec", Under("info.ini")), "",
            "key only in a comment");
}

void IniFirstOfRepeatedNames() {
  WorldAddFile(Under("info.ini"),
               "[INFO]\r\nVersion=1\r\nVersion=2\r\n"
               "[Other]\r\nPatchExec=o.exe\r\n"
               "[INFO]\r\nSetupUrl=second\r\n");
  ExpectIni(ReadIni("INFO", "Version", Under("info.ini")), "1",
            "the first of two equal keys");
  ExpectIni(ReadIni("Other", "PatchExec", Under("info.ini")), "o.exe",
            "a later section");
  // Only the first section of a name is searched.
  ExpectIni(ReadIni("INFO", "SetupUrl", Under("info.ini")), "",
            "key in the repeated section");
}

void IniLineEndings() {
  const struct {
    const char* name;
    const char* text;
  } cases[] = {
      {"crlf.ini", "[INFO]\r\nVersion=5\r\nPatchExec=p\r\n"},
      {"lf.ini", "[INFO]\nVersion=5\nPatchExec=p\n"},
      {"cr.ini", "[INFO]\rPatchExec=p\rVersion=5\r"},
      {"noend.ini", "[INFO]\r\nPatchExec=p\r\nVersion=5"},
      {"bom.ini", "\xEF\xBB\xBF[INFO]\r\nVersion=5\r\n"},
  };
  for (const auto& c : cases) {
    WorldAddFile(Under(c.name), c.text);
    ExpectIni(ReadIni("INFO", "Version", Under(c.name)), "5", c.name);
  }
}

void IniSectionAndKeyLines() {
  WorldAddFile(Under("info.ini"),
               "Version=0\r\n"
               "[ INFO ]\r\n"
               "A=1\r\n"
               "[INFO2\r\n"
               "B=2\r\n"
               "[X] rest of the line\r\n"
               "C\r\n"
               "C=3\r\n"
               "D=\f4\f\r\n"
               "E=\x1a"
               "5\r\n"
               "[Y]]\r\n"
               "F=6\r\n");
  const struct {
    const char* section;
    const char* key;
    const char* value;
    const char* what;
  } cases[] = {
      {"", "Version", "0", "a key before the first section"},
      {"INFO", "A", "1", "blanks inside the brackets"},
      {" INFO ", " A ", "1", "blanks around the names asked for"},
      {"INFO", "B", "2", "a [ without ] is a key of the section before"},
      {"INFO2", "B", "", "so there is no such section"},
      {"X", "C", "", "a line without = is a key without value"},
      {"X", "D", "4", "form feeds around a value"},
      {"X", "E", "5", "a ^Z before a value"},
      {"Y]", "F", "6", "a section name ends at the last ]"},
      {"Y", "F", "", "and not at the first"},
  };
  for (const auto& c : cases) {
    ExpectIni(ReadIni(c.section, c.key, Under("info.ini")), c.value, c.what);
  }
}

void IniKeepsAnsiBytes() {
  // "가나" and "다" in CP949, as a value and as a section name.
  WorldUseKoreanCodePage();
  WorldAddFile(Under("info.ini"),
               "[INFO]\r\nPatchExec=\xB0\xA1\xB3\xAA.exe\r\n"
               "[\xB4\xD9]\r\nKey=x\r\n");
  ExpectIni(ReadIni("INFO", "PatchExec", Under("info.ini")),
            "\xB0\xA1\xB3\xAA.exe", "double-byte value");
  ExpectIni(ReadIni("\xB4\xD9", "Key", Under("info.ini")), "x",
            "double-byte section name");
}

void IniDoubleByteValueAtTheWidth() {
  // A double-byte character that does not fit is left out; the count still
  // covers its place, so it is the width less one.
  WorldUseKoreanCodePage();
  WorldAddFile(Under("info.ini"),
               "[K]\r\n"
               "v=\xB0\xA1\xB3\xAA\xB4\xD9\r\n"
               "w=a\xB0\xA1\r\n"
               "q=\"\xB0\xA1\xB3\xAA\"\r\n");
  const struct {
    const char* key;
    std::size_t width;
    const char* value;
    std::size_t count;
  } cases[] = {
      {"v", 1, "", 0},
      {"v", 2, "", 1},
      {"v", 3, "\xB0\xA1", 2},
      {"v", 4, "\xB0\xA1", 3},
      {"v", 5, "\xB0\xA1\xB3\xAA", 4},
      {"v", 6, "\xB0\xA1\xB3\xAA", 5},
      {"v", 7, "\xB0\xA1\xB3\xAA\xB4\xD9", 6},
      {"v", 8, "\xB0\xA1\xB3\xAA\xB4\xD9", 6},
      {"w", 2, "a", 1},
      {"w", 3, "a", 2},
      {"w", 4, "a\xB0\xA1", 3},
      // The quotes are handled by characters, before the bytes are counted.
      {"q", 3, "\xB0\xA1", 2},
      {"q", 4, "\xB0\xA1", 3},
      {"q", 5, "\xB0\xA1\xB3\xAA", 4},
      {"q", 6, "\xB0\xA1\xB3\xAA", 4},
  };
  for (const auto& c : cases) {
    const IniRead read = ReadIni("K", c.key, Under("info.ini"), c.width);
    const std::string what =
        std::string(c.key) + " at width " + std::to_string(c.width);
    CONTRACT_EXPECT_EQ(read.value, std::string(c.value), what + ": value");
    CONTRACT_EXPECT_EQ(read.count, c.count, what + ": count");
  }
}

void IniPathNamingNoFile() {
  WorldAddFolder(Under("info.ini"));
  WorldAddFile(Under("info.ini\\inner.ini"), "[INFO]\r\nVersion=1\r\n");
  WorldAddFile(Under("desk\\Game.url"), "[InternetShortcut]\r\nIconFile=x\r\n");
  ExpectIni(ReadIni("INFO", "Version", Under("info.ini")), "", "a folder");
  // A wildcard name that a file search finds is no file name to read.
  CONTRACT_EXPECT_EQ(FileExists(Under("desk\\G*.url")), true, "the search");
  ExpectIni(ReadIni("InternetShortcut", "IconFile", Under("desk\\G*.url")), "",
            "a wildcard name");
  ExpectIni(ReadIni("InternetShortcut", "IconFile", Under("desk\\")), "",
            "a path ending in a backslash");
}

void IniPathSpellings() {
  WorldAddFile(Under("game\\info.ini"), "[INFO]\r\nVersion=4\r\n");
  WorldAddFolder(Under("other"));
  const std::string root = WorldRoot();
  const std::string spellings[] = {
      root + "\\GAME\\INFO.INI",    root + "/game/info.ini",
      root + "\\game\\\\info.ini",  root + "\\other\\..\\game\\info.ini",
      root + "\\.\\game\\info.ini",
  };
  for (const std::string& path : spellings) {
    ExpectIni(ReadIni("INFO", "Version", path), "4", path);
  }
}

void IniRelativePaths() {
  WorldAddFile(Under("game\\sub\\info.ini"), "[INFO]\r\nVersion=8\r\n");
  WorldAddFile(Under("game\\info.ini"), "[INFO]\r\nVersion=9\r\n");
  SetWorkingDirectory(Under("game"));
  ExpectIni(ReadIni("INFO", "Version", "sub\\info.ini"), "8",
            "a path with a folder, from the working directory");
  ExpectIni(ReadIni("INFO", "Version", ".\\info.ini"), "9",
            "a path starting with .\\");
  // A bare file name is looked for in the Windows folder, not in the working
  // directory.
  ExpectIni(ReadIni("INFO", "Version", "info.ini"), "", "a bare file name");
}

// --- FileExists ------------------------------------------------------------

void FileExistsFilesAndFolders() {
  WorldAddFile(Under("game\\info.ini"), "");
  WorldAddFolder(Under("empty"));
  const struct {
    std::string path;
    bool exists;
  } cases[] = {
      {Under("game\\info.ini"), true},
      {Under("GAME\\Info.INI"), true},
      {Under("game"), true},  // made on the way to the file
      {Under("empty"), true},
      {WorldRoot(), true},
      {Under("game\\none.ini"), false},
      {Under("none\\info.ini"), false},
      {Under("game\\info.ini\\x"), false},
      {Under("game\\info"), false},
      {Under("game\\info.in"), false},
      {Under("game\\info.ini "), true},  // trailing blanks and dots dropped
      {Under("game\\info.ini."), true},
      {Under("game/info.ini"), true},
      {Under("game\\\\info.ini"), true},
      {Under("empty\\..\\game\\.\\info.ini"), true},
  };
  for (const auto& c : cases) {
    CONTRACT_EXPECT_EQ(FileExists(c.path), c.exists, c.path);
  }
}

void FileExistsTrailingBackslash() {
  WorldAddFile(Under("game\\info.ini"), "");
  const std::string cases[] = {Under("game\\"), Under("game\\info.ini\\"),
                               WorldRoot() + "\\", Under("none\\")};
  for (const std::string& path : cases) {
    CONTRACT_EXPECT_EQ(FileExists(path), false, path);
  }
}

void FileExistsWildcards() {
  WorldAddFile(Under("desk\\Game One.url"), "");
  WorldAddFile(Under("desk\\info.ini"), "");
  WorldAddFile(Under("desk\\sub\\deep.txt"), "");
  WorldAddFolder(Under("empty"));
  const struct {
    std::string path;
    bool exists;
  } cases[] = {
      {Under("desk\\*"), true},
      {Under("desk\\*.url"), true},
      {Under("desk\\*.URL"), true},
      {Under("desk\\Game*"), true},
      {Under("desk\\*One*"), true},
      {Under("desk\\*.txt"), false},  // only in a folder below
      {Under("desk\\Game?One.url"), true},
      {Under("desk\\info.in?"), true},
      {Under("desk\\info.i?"), false},
      {Under("desk\\?nfo.ini"), true},
      {Under("desk\\??fo.ini"), true},
      {Under("desk\\s?b"), true},  // folders match too
      {Under("desk\\x*"), false},
      {Under("de?k\\info.ini"), false},  // no wildcards in the folder part
      {Under("none\\*"), false},
      // Dots and stars left at the end of a mask match nothing.
      {Under("desk\\info.ini.*"), true},
      {Under("desk\\info.ini*.*"), true},
      {Under("desk\\info*."), true},
      {Under("desk\\info.ini?"), false},  // "?" is exactly one character
      // "." and ".." are entries of every folder below a drive's root.
      {Under("empty\\*"), true},
      {Under("empty\\*.*"), true},
      {Under("empty\\?"), true},
      {Under("empty\\??"), true},
      {Under("empty\\???"), false},
      {WorldRoot().substr(0, 2) + "\\*", true},
      // The root has neither, and no entry of one or two characters.
      {WorldRoot().substr(0, 2) + "\\?", false},
      {WorldRoot().substr(0, 2) + "\\??", false},
  };
  for (const auto& c : cases) {
    CONTRACT_EXPECT_EQ(FileExists(c.path), c.exists, c.path);
  }
}

void FileExistsRelativeToWorkingDirectory() {
  WorldAddFile(Under("desk\\Game.url"), "");
  WorldAddFile(Under("desk\\sub\\Deep.url"), "");
  WorldAddFile(Under("Top.url"), "");
  CONTRACT_EXPECT_EQ(FileExists("Game.url"), false, "before the change");
  SetWorkingDirectory(Under("desk"));
  const std::string root_without_drive = WorldRoot().substr(2);
  const std::string drive = WorldRoot().substr(0, 2);
  const struct {
    std::string path;
    bool exists;
  } cases[] = {
      {"Game.url", true},
      {"game.URL", true},
      {"G*.url", true},
      {"sub\\Deep.url", true},
      {".\\Game.url", true},
      {"..\\Top.url", true},
      {"Top.url", false},
      {"Deep.url", false},
      {drive + "Game.url", true},  // drive-relative: the drive's directory
      {root_without_drive + "\\Top.url", true},  // rooted on the drive
      {".", true},
      {drive + ".", true},
      {drive, false},  // a drive alone names nothing
      {drive + "\\", false},
      {drive + "\\..", false},
  };
  for (const auto& c : cases) {
    CONTRACT_EXPECT_EQ(FileExists(c.path), c.exists, c.path);
  }
}

// --- FoundEntryName, LongPathName, FinalPathName ---------------------------

constexpr char kShortcutText[] = "[InternetShortcut]\r\nURL=quillarch://x\r\n";

std::string LowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// A file in a folder, both with long names, and the short names the world
// gave them.
struct ShortNamedFile {
  std::string folder;  // short name of "Games Folder"
  std::string file;    // short name of "Quillarch Shortcut.url"
};

ShortNamedFile AddShortNamedFile() {
  WorldAddFile(Under("Games Folder\\Quillarch Shortcut.url"), kShortcutText);
  const ShortNamedFile names{
      WorldShortName(Under("Games Folder")),
      WorldShortName(Under("Games Folder\\Quillarch Shortcut.url"))};
  CONTRACT_EXPECT_TRUE(names.folder.find('~') != std::string::npos,
                       "a short folder name " + ContractShow(names.folder));
  CONTRACT_EXPECT_TRUE(names.file.find('~') != std::string::npos,
                       "a short file name " + ContractShow(names.file));
  return names;
}

void FoundEntryNameAsTheFolderListsIt() {
  const ShortNamedFile names = AddShortNamedFile();
  WorldAddFolder(Under("Games Folder\\Sub Folder"));
  const std::string short_path = names.folder + "\\" + names.file;
  const struct {
    std::string path;
    std::optional<std::string> name;
  } cases[] = {
      {Under("Games Folder\\Quillarch Shortcut.url"), "Quillarch Shortcut.url"},
      {Under("GAMES FOLDER\\quillarch shortcut.URL"), "Quillarch Shortcut.url"},
      {Under("games folder\\sub folder"), "Sub Folder"},
      {Under("games folder"), "Games Folder"},
      {Under("Games Folder\\" + names.file), "Quillarch Shortcut.url"},
      {Under("Games Folder\\" + LowerAscii(names.file)),
       "Quillarch Shortcut.url"},
      {Under(names.folder), "Games Folder"},
      {Under(short_path), "Quillarch Shortcut.url"},
      {Under(names.folder + "\\Sub Folder"), "Sub Folder"},
      {Under("Games Folder\\Quill*.url"), "Quillarch Shortcut.url"},
      {Under("Games Folder\\missing.url"), std::nullopt},
      {Under("Missing Folder\\Quillarch Shortcut.url"), std::nullopt},
      // Shaped like short names, yet no entry's.
      {Under("Games Folder\\QUILLA~9.URL"), std::nullopt},
      {Under("GAMESF~9\\Quillarch Shortcut.url"), std::nullopt},
  };
  for (const auto& c : cases) {
    CONTRACT_EXPECT_EQ(FoundEntryName(c.path), c.name, c.path);
  }
  // The other operations reach the file through its short names as well.
  CONTRACT_EXPECT_EQ(FileExists(Under(short_path)), true, "FileExists");
  ExpectIni(ReadIni("InternetShortcut", "URL", Under(short_path)),
            "quillarch://x", "ReadIniString");
}

void LongPathNameExpandsShortNames() {
  const ShortNamedFile names = AddShortNamedFile();
  WorldAddFolder(Under("Other"));
  const std::string long_file = Under("Games Folder\\Quillarch Shortcut.url");
  const std::string root = WorldRoot();
  const struct {
    std::string path;
    std::string long_path;
  } absolute[] = {
      {Under(names.folder + "\\" + names.file), long_file},
      {Under(names.folder), Under("Games Folder")},
      {Under("Games Folder\\" + names.file), long_file},
      {Under(names.folder + "\\Quillarch Shortcut.url"), long_file},
      {root + "/" + names.folder + "/" + names.file, long_file},
      {Under("Other\\..\\" + names.folder + "\\.\\" + names.file), long_file},
      // A trailing backslash stays.
      {Under(names.folder + "\\"), Under("Games Folder\\")},
      {Under("Games Folder/"), Under("Games Folder\\")},
      // Where nothing is, the whole path stays as written, short names too.
      {Under(names.folder + "\\missing.url"),
       Under(names.folder + "\\missing.url")},
      {Under("none\\..\\Missing Folder\\x.url"),
       Under("Missing Folder\\x.url")},
      {Under("Missing Folder\\"), Under("Missing Folder\\")},
  };
  for (const auto& c : absolute) {
    CONTRACT_EXPECT_EQ(LongPathName(c.path),
                       std::optional<std::string>(c.long_path), c.path);
  }
  CONTRACT_EXPECT_EQ(SetWorkingDirectory(Under("Games Folder")), true,
                     "working directory");
  const struct {
    std::string path;
    std::string long_path;
  } relative[] = {
      {names.file, long_file},
      {".\\" + names.file, long_file},
      {"./" + names.file, long_file},
      {"..\\" + names.folder + "\\" + names.file, long_file},
      {"..\\Other", Under("Other")},
      {"../Other/../Other", Under("Other")},
      {".", Under("Games Folder")},
      {"..", root},
      {"missing.url", Under("Games Folder\\missing.url")},
  };
  for (const auto& c : relative) {
    CONTRACT_EXPECT_EQ(LongPathName(c.path),
                       std::optional<std::string>(c.long_path),
                       "from the working directory: " + c.path);
  }
}

void FinalPathNameOfFilesAndFolders() {
  const ShortNamedFile names = AddShortNamedFile();
  const std::string long_file = Under("Games Folder\\Quillarch Shortcut.url");
  const struct {
    std::string path;
    std::optional<std::string> final_path;
  } cases[] = {
      {long_file, long_file},
      {Under("Games Folder"), Under("Games Folder")},
      {WorldRoot(), WorldRoot()},
      // Spelled as the folder lists the names.
      {Under("GAMES FOLDER\\QUILLARCH SHORTCUT.URL"), long_file},
      {Under("games folder"), Under("Games Folder")},
      {Under(names.folder + "\\" + names.file), long_file},
      {Under("Games Folder/./Quillarch Shortcut.url"), long_file},
      {Under("Games Folder\\missing.url"), std::nullopt},
      {Under("Missing Folder"), std::nullopt},
      {Under("Missing Folder\\Quillarch Shortcut.url"), std::nullopt},
  };
  for (const auto& c : cases) {
    CONTRACT_EXPECT_EQ(FinalPathName(c.path), c.final_path, c.path);
  }
}

void PathsThroughAFolderLink() {
  WorldAddFile(Under("Target Folder\\inside.url"), kShortcutText);
  WorldAddFolderLink(Under("link"), Under("Target Folder"));
  const struct {
    std::string path;
    std::optional<std::string> final_path;
  } finals[] = {
      {Under("link"), Under("Target Folder")},
      {Under("link\\inside.url"), Under("Target Folder\\inside.url")},
      {Under("LINK\\INSIDE.URL"), Under("Target Folder\\inside.url")},
      {Under("link\\missing.url"), std::nullopt},
  };
  for (const auto& c : finals) {
    CONTRACT_EXPECT_EQ(FinalPathName(c.path), c.final_path,
                       "final path of " + c.path);
  }
  // Every other operation takes the link as the folder it names.
  CONTRACT_EXPECT_EQ(FoundEntryName(Under("link")),
                     std::optional<std::string>("link"), "the link's name");
  CONTRACT_EXPECT_EQ(FoundEntryName(Under("link\\INSIDE.URL")),
                     std::optional<std::string>("inside.url"),
                     "a file's name through the link");
  CONTRACT_EXPECT_EQ(FoundEntryName(Under("link\\*.url")),
                     std::optional<std::string>("inside.url"),
                     "a search through the link");
  CONTRACT_EXPECT_EQ(LongPathName(Under("link\\inside.url")),
                     std::optional<std::string>(Under("link\\inside.url")),
                     "the long path keeps the link");
  ExpectIni(ReadIni("InternetShortcut", "URL", Under("link\\inside.url")),
            "quillarch://x", "reading through the link");
  CONTRACT_EXPECT_EQ(SetWorkingDirectory(Under("link")), true, "into the link");
  CONTRACT_EXPECT_EQ(FileExists("inside.url"), true, "inside the link");
}

// --- ProfilesFolder and UserFolderPath -------------------------------------

// "X:\a...", no backslash at the end.
bool IsAbsoluteFolderPath(const std::optional<std::string>& path) {
  return path && path->size() > 3 &&
         std::isalpha(static_cast<unsigned char>((*path)[0])) &&
         (*path)[1] == ':' && (*path)[2] == '\\' && path->back() != '\\';
}

void UserFoldersInsideTheProfiles() {
  const std::optional<std::string> profiles = ProfilesFolder();
  CONTRACT_EXPECT_TRUE(IsAbsoluteFolderPath(profiles),
                       "profiles folder " + ContractShow(profiles));
  if (!profiles) return;
  CONTRACT_EXPECT_EQ(FoundEntryName(*profiles).has_value(), true,
                     "the profiles folder is there");
  const struct {
    const char* name;
    UserFolder folder;
  } cases[] = {
      {"Downloads", UserFolder::kDownloads},
      {"Documents", UserFolder::kDocuments},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> path = UserFolderPath(c.folder);
    const std::string what = std::string(c.name) + " " + ContractShow(path);
    CONTRACT_EXPECT_TRUE(IsAbsoluteFolderPath(path), what);
    if (!path) continue;
    CONTRACT_EXPECT_EQ(path->rfind(*profiles + "\\", 0), std::size_t{0},
                       what + " lies in " + ContractShow(profiles));
    CONTRACT_EXPECT_EQ(SetWorkingDirectory(*path), true, what + " is there");
    // Under Wine both are links to the Unix home, elsewhere folders.
    const std::optional<std::string> final_path = FinalPathName(*path);
    CONTRACT_EXPECT_TRUE(IsAbsoluteFolderPath(final_path),
                         what + " final path " + ContractShow(final_path));
  }
  CONTRACT_EXPECT_TRUE(UserFolderPath(UserFolder::kDownloads) !=
                           UserFolderPath(UserFolder::kDocuments),
                       "two folders");
}

void UserFoldersLeaveTheDesktopValue() {
  // The shell rewrites the Shell Folders "Desktop" value when asked for the
  // Desktop folder; asking for these two must leave it as it was.
  const struct {
    const char* name;
    DesktopEntry entry;
    std::string value;
    std::optional<std::string> folder;
  } cases[] = {
      {"a value of its own", DesktopEntry::kString, Under("Desk"),
       Under("Desk")},
      {"a value to expand", DesktopEntry::kExpandString, "%USERPROFILE%\\Desk",
       std::string("%USERPROFILE%\\Desk")},
      {"the value missing", DesktopEntry::kValueMissing, "", std::nullopt},
      {"the key missing", DesktopEntry::kKeyMissing, "", std::nullopt},
  };
  for (const auto& c : cases) {
    WorldSetDesktop(c.entry, c.value);
    UserFolderPath(UserFolder::kDownloads);
    UserFolderPath(UserFolder::kDocuments);
    CONTRACT_EXPECT_EQ(DesktopFolder(), c.folder, c.name);
  }
}

// --- SetWorkingDirectory ---------------------------------------------------

void WorkingDirectorySpellingsAndFailures() {
  WorldAddFile(Under("a\\b\\f.url"), "");
  WorldAddFile(Under("a\\g.url"), "");
  CONTRACT_EXPECT_EQ(SetWorkingDirectory(Under("a\\")), true,
                     "folder given with a backslash: result");
  CONTRACT_EXPECT_EQ(FileExists("g.url"), true,
                     "folder given with a backslash");
  CONTRACT_EXPECT_EQ(SetWorkingDirectory("b"), true, "relative folder: result");
  CONTRACT_EXPECT_EQ(FileExists("f.url"), true, "relative folder");
  CONTRACT_EXPECT_EQ(SetWorkingDirectory(Under("missing")), false,
                     "missing folder: result");
  CONTRACT_EXPECT_EQ(FileExists("f.url"), true, "missing folder: unchanged");
  CONTRACT_EXPECT_EQ(SetWorkingDirectory(Under("a\\g.url")), false,
                     "a file: result");
  CONTRACT_EXPECT_EQ(FileExists("f.url"), true, "a file: unchanged");
  CONTRACT_EXPECT_EQ(SetWorkingDirectory(""), false, "empty path: result");
  CONTRACT_EXPECT_EQ(FileExists("f.url"), true, "empty path: unchanged");
  CONTRACT_EXPECT_EQ(SetWorkingDirectory(Under("A/B/..")), true,
                     "forward slashes and ..: result");
  CONTRACT_EXPECT_EQ(FileExists("g.url"), true, "forward slashes and ..");
}

// --- WorkingDirectory ------------------------------------------------------

void WorkingDirectoryAsLastSet() {
  WorldAddFolder(Under("a\\b"));
  WorldAddFile(Under("a\\f.txt"), "");
  const std::string drive_root = WorldRoot().substr(0, 2) + "\\";
  // In order: each change starts from where the one before left it.
  const struct {
    std::string asked;
    bool made;
    std::string directory;
  } cases[] = {
      {Under("a"), true, Under("a")},
      {Under("a\\"), true, Under("a")},
      {"b", true, Under("a\\b")},
      {"..", true, Under("a")},
      {Under("a/b/."), true, Under("a\\b")},
      // Spelled as asked, not as the folder lists it.
      {Under("A\\B"), true, Under("A\\B")},
      // A failed change leaves it where it was.
      {Under("missing"), false, Under("A\\B")},
      {Under("a\\f.txt"), false, Under("A\\B")},
      {"", false, Under("A\\B")},
      // A drive's root keeps its backslash.
      {drive_root, true, drive_root},
  };
  for (const auto& c : cases) {
    CONTRACT_EXPECT_EQ(SetWorkingDirectory(c.asked), c.made,
                       "change to " + ContractShow(c.asked));
    CONTRACT_EXPECT_EQ(WorkingDirectory(),
                       std::optional<std::string>(c.directory),
                       "after the change to " + ContractShow(c.asked));
  }
}

// --- EnvironmentValue ------------------------------------------------------

void EnvironmentValuesByName() {
  WorldUseKoreanCodePage();
  // "가" in CP949, a blank and a backslash: the value comes back as set.
  const std::string value = "C:\\Users\\\xB0\xA1 x\\AppData\\Local";
  WorldSetEnvironment("QUILLARCH_CONTRACT_SET", value);
  WorldSetEnvironment("QUILLARCH_CONTRACT_EMPTY", "");
  WorldSetEnvironment("QUILLARCH_CONTRACT_UNSET", std::nullopt);
  const struct {
    const char* name;
    std::optional<std::string> value;
  } cases[] = {
      {"QUILLARCH_CONTRACT_SET", value},
      {"quillarch_contract_Set", value},            // names in any letter case
      {"QUILLARCH_CONTRACT_EMPTY", std::string()},  // set, to nothing
      {"QUILLARCH_CONTRACT_UNSET", std::nullopt},
      {"QUILLARCH_CONTRACT", std::nullopt},  // the start of a name is none
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    CONTRACT_EXPECT_EQ(EnvironmentValue(c.name), c.value, c.name);
  }
  WorldSetEnvironment("QUILLARCH_CONTRACT_SET", std::nullopt);
  CONTRACT_EXPECT_EQ(EnvironmentValue("QUILLARCH_CONTRACT_SET"),
                     std::optional<std::string>(), "once removed");
}

void EnvironmentLocalAppDataIsAFolder() {
  // Where the request log is kept: every profile has it.
  const std::optional<std::string> local = EnvironmentValue("LOCALAPPDATA");
  CONTRACT_EXPECT_TRUE(IsAbsoluteFolderPath(local),
                       "LOCALAPPDATA " + ContractShow(local));
  if (local) CONTRACT_EXPECT_TRUE(WorldIsFolder(*local), "a folder");
}

// --- UserSetting -----------------------------------------------------------

constexpr char kSettingsKey[] = "Software\\quillarch-contract";

void UserSettingsAreDwordsOnly() {
  const std::string key = kSettingsKey;
  WorldSetUserDword(key, "Zero", 0);
  WorldSetUserDword(key, "One", 1);
  WorldSetUserDword(key, "Largest", 0xFFFFFFFFu);
  WorldSetUserString(key, "Text", "0");
  WorldSetUserDword(key + "\\Sub", "Deep", 7);
  WorldSetUserDwordBytes(key, "Bytes", std::string("\x02\x01\0\0", 4));
  WorldSetUserDwordBytes(key, "Empty", "");
  WorldSetUserDwordBytes(key, "Short", std::string(2, '\0'));
  const struct {
    std::string key;
    const char* name;
    std::optional<std::uint32_t> value;
  } cases[] = {
      {key, "Zero", 0u},
      {key, "One", 1u},
      {key, "Largest", 4294967295u},
      {key, "ONE", 1u},  // names in any letter case
      {"SOFTWARE\\QUILLARCH-CONTRACT", "One", 1u},
      {key + "\\Sub", "Deep", 7u},
      {key, "Missing", std::nullopt},
      {key, "Deep", std::nullopt},  // a value of the key below
      {key + "\\Missing", "One", std::nullopt},
      {key, "Text", std::nullopt},   // a string "0" is no DWORD
      {key, "Bytes", 258u},          // four bytes, lowest first
      {key, "Empty", std::nullopt},  // a DWORD holding nothing is no number
      {key, "Short", std::nullopt},  // nor one holding two bytes
  };
  for (const auto& c : cases) {
    CONTRACT_EXPECT_EQ(UserSetting(c.key, c.name), c.value,
                       c.key + " / " + c.name);
  }
}

// --- MakeFolder ------------------------------------------------------------

void MakeFolderWhereItCan() {
  WorldAddFile(Under("taken"), "kept");
  // In order: the second asks for the folder the first made.
  const struct {
    std::string path;
    bool made;
    std::string folder;  // a folder there afterwards
  } made[] = {
      {Under("logs"), true, Under("logs")},
      {Under("logs"), true, Under("logs")},
      {Under("LOGS"), true, Under("logs")},
      {Under("new\\"), true, Under("new")},
  };
  for (const auto& c : made) {
    CONTRACT_EXPECT_EQ(MakeFolder(c.path), c.made, c.path);
    CONTRACT_EXPECT_TRUE(WorldIsFolder(c.folder), c.path + ": the folder");
  }
  const struct {
    std::string path;
    std::string absent;  // no folder there afterwards
  } refused[] = {
      {Under("none\\logs"), Under("none")},  // the parent is missing
      {Under("taken"), Under("taken")},      // a file is in the way
      {Under("taken\\logs"), Under("taken\\logs")},
  };
  for (const auto& c : refused) {
    CONTRACT_EXPECT_EQ(MakeFolder(c.path), false, c.path);
    CONTRACT_EXPECT_EQ(WorldIsFolder(c.absent), false,
                       c.path + ": no folder " + c.absent);
  }
  CONTRACT_EXPECT_EQ(WorldFileBytes(Under("taken")),
                     std::optional<std::string>("kept"), "the file in the way");
}

// --- FileSize --------------------------------------------------------------

void FileSizeOfFilesOnly() {
  WorldAddFile(Under("five.txt"), "12345");
  WorldAddFile(Under("empty.txt"), "");
  WorldAddFile(Under("log\\big.log"), std::string(262145, 'x'));
  WorldAddFolder(Under("folder.log"));
  const struct {
    std::string path;
    std::optional<std::uint64_t> size;
  } cases[] = {
      {Under("five.txt"), 5u},
      {Under("FIVE.TXT"), 5u},
      {Under("empty.txt"), 0u},
      {Under("log\\big.log"), 262145u},
      {Under("missing.txt"), std::nullopt},
      {Under("none\\five.txt"), std::nullopt},
      {Under("folder.log"), std::nullopt},  // a folder is no file
  };
  for (const auto& c : cases) {
    CONTRACT_EXPECT_EQ(FileSize(c.path), c.size, c.path);
  }
  SetWorkingDirectory(WorldRoot());
  CONTRACT_EXPECT_EQ(FileSize("five.txt"), std::optional<std::uint64_t>(5u),
                     "from the working directory");
}

// --- MoveFileOver ----------------------------------------------------------

struct FileState {
  const char* name;  // below the world's root
  std::optional<std::string> bytes;
};

void ExpectFiles(std::initializer_list<FileState> files,
                 const std::string& what) {
  for (const FileState& file : files) {
    CONTRACT_EXPECT_EQ(WorldFileBytes(Under(file.name)), file.bytes,
                       what + ": " + file.name);
  }
}

void MoveFileOverRenamesAndReplaces() {
  WorldAddFile(Under("log\\requests.log"), "new\n");
  WorldAddFile(Under("log\\requests.1.log"), "old\n");
  WorldAddFile(Under("log\\third.log"), "third\n");
  WorldAddFolder(Under("log\\folder.log"));
  CONTRACT_EXPECT_EQ(
      MoveFileOver(Under("log\\requests.log"), Under("log\\requests.1.log")),
      true, "over an older file");
  ExpectFiles(
      {{"log\\requests.log", std::nullopt}, {"log\\requests.1.log", "new\n"}},
      "over an older file");
  CONTRACT_EXPECT_EQ(
      MoveFileOver(Under("log\\requests.1.log"), Under("log\\fresh.log")), true,
      "to a new name");
  ExpectFiles(
      {{"log\\requests.1.log", std::nullopt}, {"log\\fresh.log", "new\n"}},
      "to a new name");
  const struct {
    const char* from;
    const char* to;
  } refused[] = {
      {"log\\missing.log", "log\\third.log"},  // no file to move
      {"log\\third.log", "none\\third.log"},   // no folder to move it to
      {"log\\third.log", "log\\folder.log"},   // a folder in the way
  };
  for (const auto& c : refused) {
    const std::string what = std::string(c.from) + " to " + c.to;
    CONTRACT_EXPECT_EQ(MoveFileOver(Under(c.from), Under(c.to)), false, what);
    ExpectFiles({{"log\\third.log", "third\n"}, {"log\\fresh.log", "new\n"}},
                what);
  }
  CONTRACT_EXPECT_TRUE(WorldIsFolder(Under("log\\folder.log")),
                       "the folder in the way");
}

// --- AppendToFile ----------------------------------------------------------

constexpr std::uint64_t kNoLimit = UINT64_MAX;

void AppendToFileAtItsEnd() {
  WorldAddFolder(Under("log"));
  WorldAddFile(Under("log\\laid.log"), "abc");
  const std::string binary("\0\r\n\x1a\xff\x80\t", 7);
  // In order: each adds to what the ones before wrote.
  const struct {
    const char* name;
    std::string bytes;
    std::string after;
  } cases[] = {
      {"log\\requests.log", "one\n", "one\n"},  // made
      {"log\\requests.log", "two\n", "one\ntwo\n"},
      {"log\\REQUESTS.LOG", binary, "one\ntwo\n" + binary},
      {"log\\laid.log", "def", "abcdef"},
  };
  for (const auto& c : cases) {
    CONTRACT_EXPECT_EQ(
        AppendToFile(Under(c.name), c.bytes, kNoLimit, ClockMs()), true,
        c.name);
    CONTRACT_EXPECT_EQ(WorldFileBytes(Under(c.name)),
                       std::optional<std::string>(c.after), c.name);
  }
  WorldAddFolder(Under("log\\folder.log"));
  CONTRACT_EXPECT_EQ(
      AppendToFile(Under("log\\folder.log"), "x", kNoLimit, ClockMs()), false,
      "a folder in the file's place");
  CONTRACT_EXPECT_TRUE(WorldIsFolder(Under("log\\folder.log")),
                       "the folder stays");
  CONTRACT_EXPECT_EQ(
      AppendToFile(Under("none\\requests.log"), "x", kNoLimit, ClockMs()),
      false, "a missing folder");
  CONTRACT_EXPECT_EQ(WorldIsFolder(Under("none")), false,
                     "the missing folder is not made");
}

// Nothing is written that would take the file past its limit.
void AppendToFileWithinItsLimit() {
  const std::string log = Under("requests.log");
  WorldAddFile(log, "abc");
  CONTRACT_EXPECT_EQ(AppendToFile(log, "de", 4, ClockMs()), false,
                     "one byte past the limit");
  CONTRACT_EXPECT_EQ(WorldFileBytes(log), std::optional<std::string>("abc"),
                     "nothing written");
  CONTRACT_EXPECT_EQ(AppendToFile(log, "de", 5, ClockMs()), true,
                     "up to the limit");
  CONTRACT_EXPECT_EQ(WorldFileBytes(log), std::optional<std::string>("abcde"),
                     "written whole");
}

// A file held by another is waited for until the deadline and no longer;
// let go, it is written at once.
void AppendToAHeldFileWaitsUntilTheDeadline() {
  constexpr std::uint64_t kWaitMs = 200;
  // Far more than the wait: a bound, not a measure of speed.
  constexpr std::uint64_t kSlackMs = 2000;
  const std::string log = Under("requests.log");
  for (const bool sharing_nothing : {true, false}) {
    const std::string how =
        sharing_nothing ? "opened sharing nothing" : "its turn kept";
    WorldAddFile(log, "laid\n");
    WorldHoldFile(log, sharing_nothing);
    const std::uint64_t began = ClockMs();
    CONTRACT_EXPECT_EQ(AppendToFile(log, "x\n", kNoLimit, began + kWaitMs),
                       false, how + ": held past the deadline");
    const std::uint64_t ended = ClockMs();
    CONTRACT_EXPECT_TRUE(ended >= began + kWaitMs,
                         how + ": waited " + std::to_string(ended - began) +
                             " ms, not until the deadline");
    CONTRACT_EXPECT_TRUE(ended <= began + kWaitMs + kSlackMs,
                         how + ": waited " + std::to_string(ended - began) +
                             " ms, far past the deadline");
    WorldLetGo();
    CONTRACT_EXPECT_EQ(WorldFileBytes(log),
                       std::optional<std::string>("laid\n"),
                       how + ": nothing written while held");
    CONTRACT_EXPECT_EQ(AppendToFile(log, "x\n", kNoLimit, ClockMs()), true,
                       how + ": let go, written with no time left");
    CONTRACT_EXPECT_EQ(WorldFileBytes(log),
                       std::optional<std::string>("laid\nx\n"),
                       how + ": the record after the laid one");
  }
}

// --- LastFileByte and ReadFileEnd ------------------------------------------

void LastFileByteOfFilesOnly() {
  WorldAddFile(Under("log\\ends.log"), "one\n");
  WorldAddFile(Under("log\\cut.log"), "one\ntwo");
  WorldAddFile(Under("log\\empty.log"), "");
  WorldAddFile(Under("log\\big.log"), std::string(70000, 'x') + "\xff");
  WorldAddFolder(Under("log\\folder.log"));
  const struct {
    const char* name;
    std::optional<char> last;
  } cases[] = {
      {"log\\ends.log", '\n'},
      {"log\\CUT.LOG", 'o'},
      {"log\\big.log", '\xff'},
      {"log\\empty.log", std::nullopt},
      {"log\\missing.log", std::nullopt},
      {"log\\folder.log", std::nullopt},
      {"none\\ends.log", std::nullopt},
  };
  for (const auto& c : cases) {
    CONTRACT_EXPECT_EQ(LastFileByte(Under(c.name)), c.last, c.name);
  }
}

void ReadFileEndUpToItsBound() {
  std::string big(200003, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) {
    big[i] = static_cast<char>(i * 31 % 251);
  }
  WorldAddFile(Under("big.log"), big);
  WorldAddFile(Under("five.log"), std::string("12\0"
                                              "45",
                                              5));
  WorldAddFile(Under("empty.log"), "");
  WorldAddFolder(Under("folder.log"));
  const struct {
    const char* name;
    std::size_t max_bytes;
    std::optional<std::string> bytes;
  } cases[] = {
      {"five.log", 5,
       std::string("12\0"
                   "45",
                   5)},
      {"FIVE.LOG", 100,
       std::string("12\0"
                   "45",
                   5)},
      {"five.log", 2, std::string("45")},
      {"five.log", 0, std::string()},
      {"empty.log", 10, std::string()},
      // Across the reads of a buffer's size.
      {"big.log", 65537, big.substr(200003 - 65537)},
      {"big.log", 200002, big.substr(1)},
      {"big.log", 1048576, big},
      {"missing.log", 10, std::nullopt},
      {"folder.log", 10, std::nullopt},
  };
  for (const auto& c : cases) {
    CONTRACT_EXPECT_EQ(
        ReadFileEnd(Under(c.name), c.max_bytes), c.bytes,
        std::string(c.name) + " up to " + std::to_string(c.max_bytes));
  }
}

void LogOperationsInADoubleByteFolder() {
  // Under 932 "\x83\x5C" is one character whose second byte is the
  // backslash byte: a user's name can hold it, and so the log's folder.
  WorldUseJapaneseCodePage();
  const std::string folder = Under("\x83\x5C");
  WorldSetEnvironment("QUILLARCH_CONTRACT_FOLDER", folder);
  CONTRACT_EXPECT_EQ(EnvironmentValue("QUILLARCH_CONTRACT_FOLDER"),
                     std::optional<std::string>(folder), "EnvironmentValue");
  CONTRACT_EXPECT_EQ(MakeFolder(folder), true, "MakeFolder");
  CONTRACT_EXPECT_TRUE(WorldIsFolder(folder), "the folder");
  const std::string log = folder + "\\requests.log";
  CONTRACT_EXPECT_EQ(AppendToFile(log, "one\n", kNoLimit, ClockMs()), true,
                     "AppendToFile");
  CONTRACT_EXPECT_EQ(FileSize(log), std::optional<std::uint64_t>(4u),
                     "FileSize");
  const std::string old_log = folder + "\\requests.1.log";
  CONTRACT_EXPECT_EQ(MoveFileOver(log, old_log), true, "MoveFileOver");
  CONTRACT_EXPECT_EQ(WorldFileBytes(old_log),
                     std::optional<std::string>("one\n"), "the moved file");
  CONTRACT_EXPECT_EQ(WorldFileBytes(log), std::optional<std::string>(),
                     "nothing left at the old name");
}

// --- CurrentLocalTime ------------------------------------------------------

void LocalTimeFieldsInRange() {
  const std::optional<LocalTime> now = CurrentLocalTime();
  CONTRACT_EXPECT_TRUE(now.has_value(), "a time is given");
  if (!now) return;
  const struct {
    const char* field;
    unsigned value, lowest, highest;
  } fields[] = {
      {"year", now->year, 2020, 2200},
      {"month", now->month, 1, 12},
      {"day", now->day, 1, 31},
      {"hour", now->hour, 0, 23},
      {"minute", now->minute, 0, 59},
      {"second", now->second, 0, 59},
      {"millisecond", now->millisecond, 0, 999},
  };
  for (const auto& f : fields) {
    CONTRACT_EXPECT_TRUE(f.value >= f.lowest && f.value <= f.highest,
                         std::string(f.field) + " " + std::to_string(f.value));
  }
}

// --- DesktopFolder ---------------------------------------------------------

void DesktopFolderFromTheRegistry() {
  const std::string root = WorldRoot();
  const std::string exact(259, 'd');
  const struct {
    const char* name;
    DesktopEntry entry;
    std::string value;
    std::optional<std::string> folder;
  } cases[] = {
      {"plain", DesktopEntry::kString, root + "\\Desk", root + "\\Desk"},
      {"trailing backslash", DesktopEntry::kString, root + "\\Desk\\",
       root + "\\Desk"},
      {"only one backslash removed", DesktopEntry::kString, root + "\\Desk\\\\",
       root + "\\Desk\\"},
      {"drive root", DesktopEntry::kString, "C:\\", std::string("C:")},
      {"empty value", DesktopEntry::kString, "", std::string()},
      {"double-byte text", DesktopEntry::kString,
       "C:\\\xB9\xD9\xC5\xC1 \xC8\xAD\xB8\xE9",
       std::string("C:\\\xB9\xD9\xC5\xC1 \xC8\xAD\xB8\xE9")},
      {"not expanded", DesktopEntry::kExpandString, "%USERPROFILE%\\Desktop",
       std::string("%USERPROFILE%\\Desktop")},
      {"259 bytes: with its terminator it fills the 260-byte buffer",
       DesktopEntry::kString, exact, exact},
      {"260 bytes: with its terminator it no longer fits",
       DesktopEntry::kString, std::string(260, 'd'), std::nullopt},
      {"value missing", DesktopEntry::kValueMissing, "", std::nullopt},
      {"key missing", DesktopEntry::kKeyMissing, "", std::nullopt},
  };
  WorldUseKoreanCodePage();
  for (const auto& c : cases) {
    WorldSetDesktop(c.entry, c.value);
    CONTRACT_EXPECT_EQ(DesktopFolder(), c.folder, c.name);
  }
}

void DesktopFolderTrailByteBackslash() {
  // Under 932, "\x83\x5C" is one character whose second byte is the
  // backslash byte; only a backslash character of its own is removed.
  WorldUseJapaneseCodePage();
  const struct {
    const char* name;
    std::string value;
    std::string folder;
  } cases[] = {
      {"trail byte 0x5C kept", "C:\\Users\\\x83\x5C", "C:\\Users\\\x83\x5C"},
      {"backslash after it removed", "C:\\Users\\\x83\x5C\\",
       "C:\\Users\\\x83\x5C"},
      {"single-byte katakana, then backslash", "C:\\Users\\\xB1\\",
       "C:\\Users\\\xB1"},
      {"plain backslash removed", "C:\\Users\\a\\", "C:\\Users\\a"},
  };
  for (const auto& c : cases) {
    WorldSetDesktop(DesktopEntry::kString, c.value);
    CONTRACT_EXPECT_EQ(DesktopFolder(), std::optional<std::string>(c.folder),
                       c.name);
  }
}

// --- LaunchProgram ---------------------------------------------------------

void LaunchProgramResult() {
  WorldAddProgram(Under("helper\\quick.exe"));
  CONTRACT_EXPECT_EQ(LaunchProgram(Under("helper\\quick.exe"), "100 x"), true,
                     "a program that is there");
  CONTRACT_EXPECT_EQ(LaunchProgram(Under("helper\\missing.exe"), "100 x"),
                     false, "a missing program");
  CONTRACT_EXPECT_EQ(LaunchProgram(Under("nofolder\\missing.exe"), ""), false,
                     "a program in a missing folder");
}

void LaunchProgramNotAFolder() {
  // The shell would open a file-manager window on a folder and report a
  // successful start.
  WorldAddFolder(Under("tools\\tool.exe"));
  WorldAddProgram(Under("tools\\real.exe"));
  WorldWatchStarts();
  const std::string folders[] = {Under("tools\\tool.exe"),
                                 Under("tools\\tool.exe\\"),
                                 Under("TOOLS\\TOOL.EXE"), Under("tools")};
  for (const std::string& folder : folders) {
    CONTRACT_EXPECT_EQ(LaunchProgram(folder, ""), false, folder);
  }
  SetWorkingDirectory(Under("tools"));
  CONTRACT_EXPECT_EQ(LaunchProgram("tool.exe", ""), false,
                     "a folder from the working directory");
  CONTRACT_EXPECT_EQ(WorldNewStarts(), std::size_t{0}, "nothing started");
  CONTRACT_EXPECT_EQ(LaunchProgram(Under("tools\\real.exe"), ""), true,
                     "the program beside it");
}

// --- AcquireLock and ReleaseLock -------------------------------------------

void LockTakenAndGivenBack() {
  const std::string name = "Local\\quillarch-contract-lock";
  const std::uintptr_t first = AcquireLock(name, ClockMs() + 500);
  CONTRACT_EXPECT_TRUE(first != 0, "a free lock is taken");
  ReleaseLock(first);
  // A deadline already passed still gives one try.
  const std::uintptr_t again = AcquireLock(name, ClockMs());
  CONTRACT_EXPECT_TRUE(again != 0, "a lock given back is taken again");
  ReleaseLock(again);
  // A lock not taken is nothing to give back.
  ReleaseLock(0);
}

// --- IsRemoteDrive ---------------------------------------------------------

void RemoteDrivesAsTheSystemReportsThem() {
  const std::string remote = WorldRemoteDrive();
  const std::string missing = WorldMissingDrive();
  const std::string small_remote = {static_cast<char>(remote[0] - 'A' + 'a'),
                                    ':'};
  const struct {
    std::string drive;
    bool remote;
  } cases[] = {
      {remote, true},
      {small_remote, true},
      {SystemDrivePrefix().value_or("C:"), false},
      {WorldRoot().substr(0, 2), false},
      {missing, false},
      // Only a letter and a colon name a drive.
      {remote + "\\", false},
      {remote.substr(0, 1), false},
      {"", false},
      {"\\\\srv\\share", false},
      {"1:", false},
  };
  for (const auto& c : cases) {
    CONTRACT_EXPECT_EQ(IsRemoteDrive(c.drive), c.remote, c.drive);
  }
}

// --- SystemDrivePrefix and IsLeadByte --------------------------------------

void SystemDrivePrefixIsALetterAndColon() {
  const std::optional<std::string> prefix = SystemDrivePrefix();
  CONTRACT_EXPECT_TRUE(prefix.has_value(), "a prefix is given");
  if (!prefix) return;
  CONTRACT_EXPECT_EQ(prefix->size(), std::size_t{2}, "length");
  if (prefix->size() != 2) return;
  const char letter = (*prefix)[0];
  CONTRACT_EXPECT_TRUE(
      (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'),
      "first character " + ContractShow(*prefix));
  CONTRACT_EXPECT_EQ((*prefix)[1] == ':', true, "second character is ':'");
}

// The table's own answers, not the seam's IsLeadByte, which skips ASCII on
// the strength of these: no lead byte below 0x81.
void LeadBytesOfCodePage949() {
  WorldUseKoreanCodePage();
  for (int byte = 0; byte < 256; ++byte) {
    CONTRACT_EXPECT_EQ(
        Platform().is_lead_byte(static_cast<unsigned char>(byte)),
        byte >= 0x81 && byte <= 0xFE, "byte " + std::to_string(byte));
  }
}

void LeadBytesOfCodePage932() {
  WorldUseJapaneseCodePage();
  for (int byte = 0; byte < 256; ++byte) {
    CONTRACT_EXPECT_EQ(
        Platform().is_lead_byte(static_cast<unsigned char>(byte)),
        (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC),
        "byte " + std::to_string(byte));
  }
}

// --- IsValidAnsiText -------------------------------------------------------

struct TextCase {
  std::string bytes;
  bool valid;
  const char* what;
};

void ExpectValidity(const TextCase* cases, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    CONTRACT_EXPECT_EQ(
        IsValidAnsiText(cases[i].bytes), cases[i].valid,
        std::string(cases[i].what) + " " + ContractShow(cases[i].bytes));
  }
}

// Every byte alone and every two-byte text that starts at 0x80 or above, as
// counts of the valid ones and an FNV-1a hash of the answers in that order:
// one figure that holds the code page's whole table.
struct Fingerprint {
  std::size_t valid_bytes = 0;
  std::size_t valid_pairs = 0;
  std::uint64_t hash = 0xcbf29ce484222325u;
  bool operator==(const Fingerprint&) const = default;
};

std::string ContractShow(const Fingerprint& f) {
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016llx",
                static_cast<unsigned long long>(f.hash));
  return std::to_string(f.valid_bytes) + " bytes, " +
         std::to_string(f.valid_pairs) + " pairs, hash " + hash;
}

Fingerprint TextFingerprint() {
  Fingerprint f;
  const auto add = [&f](bool valid) {
    f.hash = (f.hash ^ (valid ? 1u : 0u)) * 0x100000001b3u;
  };
  for (int byte = 0; byte < 256; ++byte) {
    const bool valid = IsValidAnsiText(std::string(1, static_cast<char>(byte)));
    f.valid_bytes += valid ? 1 : 0;
    add(valid);
  }
  for (int first = 0x80; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      const std::string pair = {static_cast<char>(first),
                                static_cast<char>(second)};
      const bool valid = IsValidAnsiText(pair);
      f.valid_pairs += valid ? 1 : 0;
      add(valid);
    }
  }
  return f;
}

void AnsiTextOfCodePage949() {
  WorldUseKoreanCodePage();
  const TextCase cases[] = {
      {"", true, "empty"},
      {"Example.url", true, "ASCII"},
      {"\x01\x1F\x7F", true, "control bytes are characters too"},
      {"\xB0\xA1", true, "a Hangul syllable"},
      {"\xB0\xA1\xB3\xAA.url", true, "Hangul before ASCII"},
      {"\x81\x41", true, "an extension syllable"},
      {"\x80", true, "0x80 alone"},
      {"\x81\x5C", false, "lead byte before a backslash"},
      {"\x81\x20", false, "lead byte before a space"},
      {"E\x81 ample.url", false, "lead byte before a space, inside"},
      {"\xB0", false, "lead byte alone"},
      {"Example.url\xB0", false, "lead byte last"},
      {"\xB0\xA1\xB0", false, "lead byte after a syllable, last"},
      {"\xFF", false, "0xFF"},
      {"\xA2\xE8", false, "an unmapped pair"},
      {"\xC9\xA1", true, "user-defined area"},
  };
  ExpectValidity(cases, std::size(cases));
  CONTRACT_EXPECT_EQ(TextFingerprint(),
                     (Fingerprint{129, 17365, 0x596d37724337968du}),
                     "the whole table");
}

void AnsiTextOfCodePage932() {
  WorldUseJapaneseCodePage();
  const TextCase cases[] = {
      {"Example.url", true, "ASCII"},
      {"\x83\x5C", true, "a trail byte 0x5C"},
      {"\x83\x5C.url", true, "before ASCII"},
      {"\xB1", true, "single-byte katakana"},
      {"\x83\x20", false, "lead byte before a space"},
      {"\x83", false, "lead byte alone"},
      {"\xA0", false, "0xA0"},
      {"\xFD", false, "0xFD"},
      {"\x85\x40", false, "an unmapped pair"},
  };
  ExpectValidity(cases, std::size(cases));
  CONTRACT_EXPECT_EQ(TextFingerprint(),
                     (Fingerprint{192, 21892, 0xa18bc15bdd23a699u}),
                     "the whole table");
}

// --- The doctor's program check: a file's start, SHA-256, a signer ------

// The checks' own ways of showing values, beside the Fingerprint's above.
using ::ContractShow;

void ReadFileStartUpToItsBound() {
  WorldAddFile(Under("five.bin"), std::string("12\0"
                                              "45",
                                              5));
  WorldAddFile(Under("empty.bin"), "");
  std::string big(262147, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) {
    big[i] = static_cast<char>(i * 31 % 251);
  }
  WorldAddFile(Under("big.bin"), big);
  WorldAddFolder(Under("folder.bin"));
  const struct {
    std::string path;
    std::size_t max_bytes;
    std::optional<std::string> bytes;
  } cases[] = {
      {Under("five.bin"), 5,
       std::string("12\0"
                   "45",
                   5)},
      {Under("FIVE.BIN"), 100,
       std::string("12\0"
                   "45",
                   5)},
      {Under("five.bin"), 3, std::string("12\0", 3)},
      {Under("five.bin"), 0, std::string()},
      {Under("empty.bin"), 10, std::string()},
      // Across the reads of a buffer's size.
      {Under("big.bin"), 65537, big.substr(0, 65537)},
      {Under("big.bin"), 262146, big.substr(0, 262146)},
      {Under("big.bin"), 1048577, big},
      {Under("missing.bin"), 10, std::nullopt},
      {Under("folder.bin"), 10, std::nullopt},
  };
  for (const auto& c : cases) {
    CONTRACT_EXPECT_EQ(ReadFileStart(c.path, c.max_bytes), c.bytes,
                       c.path + " up to " + std::to_string(c.max_bytes));
  }
}

std::optional<std::string> HexSha256(const std::string& bytes) {
  const std::optional<Sha256Digest> digest = Sha256(bytes);
  if (!digest) return std::nullopt;
  std::string text;
  for (const unsigned char byte : *digest) {
    text += "0123456789abcdef"[byte >> 4];
    text += "0123456789abcdef"[byte & 0xF];
  }
  return text;
}

// The test vectors of FIPS 180-2.
void Sha256OfKnownTexts() {
  const struct {
    std::string bytes;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    CONTRACT_EXPECT_EQ(HexSha256(c.bytes), std::optional<std::string>(c.digest),
                       std::to_string(c.bytes.size()) + " bytes");
  }
}

// No file without an embedded signature has a signer.
void ProgramSignerOfUnsignedFiles() {
  WorldAddProgram(Under("program.exe"));
  WorldAddFile(Under("text.exe"), "MZ not a program");
  WorldAddFolder(Under("folder.exe"));
  for (const std::string& path : {Under("program.exe"), Under("text.exe"),
                                  Under("folder.exe"), Under("missing.exe")}) {
    CONTRACT_EXPECT_EQ(ProgramSigner(path), std::optional<std::string>(), path);
  }
}

// The contract runs with its output redirected (the test runner reads it),
// as a help desk's "quillarch-doctor > report.txt" does: no console output,
// so the doctor never waits for Enter there.
void ConsoleFactsOfARedirectedRun() {
  const ConsoleFacts facts = ReadConsoleFacts();
  CONTRACT_EXPECT_EQ(facts.output_is_console, false, "output is a console");
}

}  // namespace

const std::vector<ContractCase>& PlatformContractCases() {
  static const std::vector<ContractCase> cases = {
      {"IniMissingFileSectionKey", IniMissingFileSectionKey},
      {"IniEmptyValue", IniEmptyValue},
      {"IniValueCutToWidthLessOne", IniValueCutToWidthLessOne},
      {"IniNamesIgnoreLetterCase", IniNamesIgnoreLetterCase},
      {"IniWhiteSpaceAroundNamesAndValues", IniWhiteSpaceAroundNamesAndValues},
      {"IniQuotesAroundValues", IniQuotesAroundValues},
      {"IniQuotedValueAtTheWidth", IniQuotedValueAtTheWidth},
      {"IniCommentLines", IniCommentLines},
      {"IniFirstOfRepeatedNames", IniFirstOfRepeatedNames},
      {"IniLineEndings", IniLineEndings},
      {"IniSectionAndKeyLines", IniSectionAndKeyLines},
      {"IniKeepsAnsiBytes", IniKeepsAnsiBytes},
      {"IniDoubleByteValueAtTheWidth", IniDoubleByteValueAtTheWidth},
      {"IniPathNamingNoFile", IniPathNamingNoFile},
      {"IniPathSpellings", IniPathSpellings},
      {"IniRelativePaths", IniRelativePaths},
      {"FileExistsFilesAndFolders", FileExistsFilesAndFolders},
      {"FileExistsTrailingBackslash", FileExistsTrailingBackslash},
      {"FileExistsWildcards", FileExistsWildcards},
      {"FileExistsRelativeToWorkingDirectory",
       FileExistsRelativeToWorkingDirectory},
      {"FoundEntryNameAsTheFolderListsIt", FoundEntryNameAsTheFolderListsIt},
      {"LongPathNameExpandsShortNames", LongPathNameExpandsShortNames},
      {"FinalPathNameOfFilesAndFolders", FinalPathNameOfFilesAndFolders},
      {"PathsThroughAFolderLink", PathsThroughAFolderLink},
      {"UserFoldersInsideTheProfiles", UserFoldersInsideTheProfiles},
      {"UserFoldersLeaveTheDesktopValue", UserFoldersLeaveTheDesktopValue},
      {"WorkingDirectorySpellingsAndFailures",
       WorkingDirectorySpellingsAndFailures},
      {"WorkingDirectoryAsLastSet", WorkingDirectoryAsLastSet},
      {"EnvironmentValuesByName", EnvironmentValuesByName},
      {"EnvironmentLocalAppDataIsAFolder", EnvironmentLocalAppDataIsAFolder},
      {"UserSettingsAreDwordsOnly", UserSettingsAreDwordsOnly},
      {"MakeFolderWhereItCan", MakeFolderWhereItCan},
      {"FileSizeOfFilesOnly", FileSizeOfFilesOnly},
      {"MoveFileOverRenamesAndReplaces", MoveFileOverRenamesAndReplaces},
      {"AppendToFileAtItsEnd", AppendToFileAtItsEnd},
      {"AppendToFileWithinItsLimit", AppendToFileWithinItsLimit},
      {"AppendToAHeldFileWaitsUntilTheDeadline",
       AppendToAHeldFileWaitsUntilTheDeadline},
      {"LastFileByteOfFilesOnly", LastFileByteOfFilesOnly},
      {"ReadFileEndUpToItsBound", ReadFileEndUpToItsBound},
      {"LocalTimeFieldsInRange", LocalTimeFieldsInRange},
      {"LockTakenAndGivenBack", LockTakenAndGivenBack},
      {"DesktopFolderFromTheRegistry", DesktopFolderFromTheRegistry},
      {"LaunchProgramResult", LaunchProgramResult},
      {"LaunchProgramNotAFolder", LaunchProgramNotAFolder},
      {"RemoteDrivesAsTheSystemReportsThem",
       RemoteDrivesAsTheSystemReportsThem},
      {"ReadFileStartUpToItsBound", ReadFileStartUpToItsBound},
      {"Sha256OfKnownTexts", Sha256OfKnownTexts},
      {"ProgramSignerOfUnsignedFiles", ProgramSignerOfUnsignedFiles},
      {"ConsoleFactsOfARedirectedRun", ConsoleFactsOfARedirectedRun},
      {"SystemDrivePrefixIsALetterAndColon",
       SystemDrivePrefixIsALetterAndColon},
      {"LeadBytesOfCodePage949", LeadBytesOfCodePage949},
      {"AnsiTextOfCodePage949", AnsiTextOfCodePage949},
      {"LeadBytesOfCodePage932", LeadBytesOfCodePage932, 932},
      {"AnsiTextOfCodePage932", AnsiTextOfCodePage932, 932},
      {"DesktopFolderTrailByteBackslash", DesktopFolderTrailByteBackslash, 932},
      {"LogOperationsInADoubleByteFolder", LogOperationsInADoubleByteFolder,
       932},
  };
  return cases;
}
