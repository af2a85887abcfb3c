"""Checks the release ZIP: one folder with the program, the doctor, the two
scripts, the text on installing, the license and the pictures of what the
user sees; Windows text files with CRLF line ends only.
  check_package.py <zip> <folder name> <the built program> <the built doctor>
                   <the pictures' folder>"""

import sys
import zipfile

archive, folder, program, doctor, pictures = sys.argv[1:6]
PICTURES = ["box-wrong-access.png", "box-refused-url.png",
            "box-launcher-missing.png", "box-version-missing.png",
            "box-patch-exec-missing.png", "box-launcher-updated.png",
            "box-launch-failed.png", "installer-welcome-ko.png",
            "installer-finish-ko.png", "installer-welcome-en.png",
            "installer-finish-en.png", "doctor-report.png"]
expected = {"quillarch-url-handler.exe", "quillarch-doctor.exe", "register.cmd",
            "unregister.cmd", "README.txt", "LICENSE.txt"} | {"pictures/" + n for n in PICTURES}
ok = True

with zipfile.ZipFile(archive) as z:
    names = {n for n in z.namelist() if not n.endswith("/")}
    wanted = {folder + "/" + n for n in expected}
    if names != wanted:
        print("package holds %s, expected %s" % (sorted(names), sorted(wanted)))
        sys.exit(1)
    if z.read(folder + "/quillarch-url-handler.exe") != open(program, "rb").read():
        print("the packaged program differs from the built one")
        ok = False
    if z.read(folder + "/quillarch-doctor.exe") != open(doctor, "rb").read():
        print("the packaged doctor differs from the built one")
        ok = False
    for n in PICTURES:
        if z.read(folder + "/pictures/" + n) != open(pictures + "/" + n, "rb").read():
            print("pictures/%s differs from docs/pictures/%s" % (n, n))
            ok = False
    for n in ("register.cmd", "unregister.cmd", "README.txt", "LICENSE.txt"):
        data = z.read(folder + "/" + n)
        lines = data.count(b"\n")
        if lines == 0 or data.count(b"\r\n") != lines or data.count(b"\r") != lines:
            print("%s: line ends are not all CRLF" % n)
            ok = False
    readme = z.read(folder + "/README.txt")
    if not readme.startswith(b"\xef\xbb\xbf"):
        print("README.txt: no UTF-8 byte order mark")
        ok = False
    text = readme[3:].decode("utf-8")
    for needle in ("register.cmd", "unregister.cmd", "quillarch-doctor",
                   "설치", "Installing", "pictures"):
        if needle not in text:
            print("README.txt: %r missing" % needle)
            ok = False
    if "@PROJECT_VERSION@" in text:
        print("README.txt: the version was not filled in")
        ok = False
    license_text = z.read(folder + "/LICENSE.txt")
    if not (license_text.startswith(b"MIT License\r\n") and
            b"\r\nCopyright (c) 2026 Quillarch\r\n" in license_text):
        print("LICENSE.txt: not the MIT license with Quillarch's copyright")
        ok = False
    # cmd reads a script in the console's code page: Korean is code page 949
    # text on lines shown only under it ("if defined KO echo"), all else ASCII.
    for n in ("register.cmd", "unregister.cmd"):
        for line in z.read(folder + "/" + n).split(b"\r\n"):
            if any(b > 0x7F for b in line) and not (
                    line.lstrip().startswith(b"if defined KO echo ") and
                    line.decode("cp949", errors="replace").isprintable() and
                    "\ufffd" not in line.decode("cp949", errors="replace")):
                print("%s: bytes outside ASCII on a line not shown under code "
                      "page 949 alone: %r" % (n, line))
                ok = False

print("%s: %s" % (archive, "content as expected" if ok else "content differs"))
sys.exit(0 if ok else 1)
