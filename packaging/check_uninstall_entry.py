"""Checks a `reg export` of the installer's uninstall entry,
HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\quillarch-url-handler,
or with --machine the same key under HKLM (an installation for all users):
  check_uninstall_entry.py [--machine] <exported .reg file> <install folder>
              <version> <size of the installed files in bytes>
              <display name> [HelpLink=<url>] [URLInfoAbout=<url>]
Every value, its type and nothing else: the help and about links only when
given."""

import sys

from check_scheme_export import parse

KEY = ("\\Software\\Microsoft\\Windows\\CurrentVersion"
       "\\Uninstall\\quillarch-url-handler")
LINKS = ("HelpLink", "URLInfoAbout")


def main():
    args = sys.argv[1:]
    root = "HKEY_CURRENT_USER" + KEY
    if args[:1] == ["--machine"]:
        root = "HKEY_LOCAL_MACHINE" + KEY
        args = args[1:]
    export, folder, version, size, display_name = args[:5]
    keys = parse(export)
    uninstaller = folder + "\\uninstall.exe"
    expected = {
        "DisplayName": ("REG_SZ", display_name),
        "DisplayIcon": ("REG_SZ",
                        '"%s\\quillarch-url-handler.exe",0' % folder),
        "DisplayVersion": ("REG_SZ", version),
        "Publisher": ("REG_SZ", "Quillarch"),
        "InstallLocation": ("REG_SZ", folder),
        "UninstallString": ("REG_SZ", '"%s"' % uninstaller),
        "QuietUninstallString": ("REG_SZ", '"%s" /S' % uninstaller),
        "NoModify": ("REG_DWORD", 1),
        "NoRepair": ("REG_DWORD", 1),
        # Kilobytes, rounded down as the installer's size count does.
        "EstimatedSize": ("REG_DWORD", int(size) // 1024),
    }
    for link in args[5:]:
        name, _, url = link.partition("=")
        if name not in LINKS or not url:
            sys.exit("not a link argument: %r" % link)
        expected[name] = ("REG_SZ", url)
    found = keys.get(root)
    ok = found == expected
    if not ok:
        print("%s:\n  expected %r\n  found    %r" % (root, expected, found))
    for key, values in keys.items():
        if key != root and values:
            print("%s: unexpected values %r" % (key, values))
            ok = False
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
