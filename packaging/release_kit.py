"""The release kit for package managers, made beside the release files once
the last of them is made (packaging/release_kit.cmake, run by cpack):
SHA256SUMS over the release files, and a winget manifest set (version,
installer, default locale; manifest schema 1.10.0) for the installer.
  release_kit.py check <installer.nsi> <table file>
      writes the installer's exit codes and what winget says for each;
      fails when an EXIT_ define has no line in RETURN_RESPONSES below
  release_kit.py make --folder <package folder> --installer <setup.exe>
      --zip <zip> --nsi <installer.nsi> --license <LICENSE> --version <v>
      --download-url <https folder address> [--help-link <url>]
      [--about-url <url>]
      copies setup.exe into the package folder when it lies elsewhere, and
      writes SHA256SUMS (of the ZIP, by its name, and of setup.exe) and
      winget/*.yaml there
The identifier is permanent once published: winget knows the package by it
from then on."""

import argparse
import hashlib
import pathlib
import re
import shutil
import sys

PACKAGE_IDENTIFIER = "Quillarch.URLHandler"
MANIFEST_VERSION = "1.10.0"
DEFAULT_LOCALE = "en-US"
SCHEME = "quillarch"

# What winget tells the user when the installer ends with each of its exit
# codes: every EXIT_ define of installer.nsi by name, to one of winget's
# ReturnResponse values. A new EXIT_ define needs its line here; until it
# has one, the build and cpack stop.
RETURN_RESPONSES = {
    # /AllUsers in a process without administrator rights: the account's
    # rights, which whoever runs the PC sets, forbid the installation.
    "EXIT_NO_RIGHTS": "blockedByPolicy",
    # The /D= folder cannot hold the installation.
    "EXIT_FOLDER_BUSY": "invalidParameter",
    # /AllUsers with a /D= folder outside Program Files.
    "EXIT_OUTSIDE_PROGRAMS": "invalidParameter",
    # A machine installation that users could change: an administrator
    # has to look at it.
    "EXIT_MACHINE_COPY_UNSAFE": "contactSupport",
    # Another setup or uninstaller of ours kept running past the wait.
    "EXIT_SETUP_RUNNING": "installInProgress",
    # A newer version is installed, and /AllowDowngrade was not given.
    "EXIT_NEWER_INSTALLED": "downgrade",
}
# NSIS's own code when the user cancels the installer's pages.
NSIS_CANCELLED = 1

EXIT_DEFINE = re.compile(
    r"^\s*!define\s+(EXIT_[A-Z0-9_]+)\s+(\S+)\s*(?:;\s*(.*?))?\s*$")
TEXT_DEFINE = r'^\s*!define\s+%s\s+"([^"]+)"\s*$'
HTTP_URL = re.compile(r"https?://\S+")


def exit_codes(nsi_text):
    """([(code, name, meaning)], problems) from the EXIT_ defines."""
    codes, problems = [], []
    for number, line in enumerate(nsi_text.splitlines(), 1):
        if not re.match(r"\s*!define\s+EXIT_", line):
            continue
        match = EXIT_DEFINE.match(line)
        if match is None or not re.fullmatch(r"[1-9][0-9]*", match.group(2)):
            problems.append("line %d: an EXIT_ define that is not "
                            "'!define EXIT_<NAME> <n> ; meaning' with n > 0: %s"
                            % (number, line.strip()))
            continue
        name, code, meaning = match.group(1), int(match.group(2)), match.group(3)
        codes.append((code, name, meaning or ""))
    seen = {NSIS_CANCELLED: "NSIS's own code for a cancelled installer"}
    for code, name, _ in codes:
        if code in seen:
            problems.append("%s is %d, as is %s" % (name, code, seen[code]))
        seen[code] = name
        if name not in RETURN_RESPONSES:
            problems.append(
                "%s (%d) has no winget ReturnResponse: add a line for it to "
                "RETURN_RESPONSES in packaging/release_kit.py" % (name, code))
    return sorted(codes), problems


def expected_return_codes(codes):
    entries = [(NSIS_CANCELLED, "cancelledByUser")]
    entries += [(code, RETURN_RESPONSES[name]) for code, name, _ in codes]
    return [{"InstallerReturnCode": code, "ReturnResponse": response}
            for code, response in sorted(entries)]


def text_define(nsi_text, name):
    match = re.search(TEXT_DEFINE % re.escape(name), nsi_text, re.M)
    if match is None:
        sys.exit("release_kit: installer.nsi has no !define %s \"...\"" % name)
    return match.group(1)


def yaml_scalar(value):
    """A value as YAML writes it: a plain word where no YAML reader can take
    it for anything but a string, else in single quotes."""
    if isinstance(value, int):
        return str(value)
    plain = re.fullmatch(r"[A-Za-z]([A-Za-z0-9._ -]*[A-Za-z0-9.])?", value)
    words = {"y", "n", "yes", "no", "on", "off", "true", "false", "null"}
    if plain and value.lower() not in words:
        return value
    return "'%s'" % value.replace("'", "''")


def yaml_lines(value, indent):
    pad = " " * indent
    lines = []
    if isinstance(value, dict):
        for key, item in value.items():
            if isinstance(item, dict):
                lines += ["%s%s:" % (pad, key)] + yaml_lines(item, indent + 2)
            elif isinstance(item, list):
                lines += ["%s%s:" % (pad, key)] + yaml_lines(item, indent)
            else:
                lines.append("%s%s: %s" % (pad, key, yaml_scalar(item)))
    else:
        for item in value:
            if isinstance(item, dict):
                inner = yaml_lines(item, indent + 2)
                inner[0] = pad + "- " + inner[0][indent + 2:]
                lines += inner
            else:
                lines.append("%s- %s" % (pad, yaml_scalar(item)))
    return lines


def manifest_text(kind, schema_name, fields):
    return "\n".join(
        ["# The %s manifest of %s, made with the release files."
         % (kind, PACKAGE_IDENTIFIER),
         "# yaml-language-server: $schema=https://aka.ms/winget-manifest."
         "%s.%s.schema.json" % (schema_name, MANIFEST_VERSION), ""]
        + yaml_lines(fields, 0)) + "\n"


def sha256(path):
    return hashlib.sha256(pathlib.Path(path).read_bytes()).hexdigest()


def manifests(args, nsi_text, codes, installer):
    """{file name: text} of the three manifests."""
    head = {"PackageIdentifier": PACKAGE_IDENTIFIER,
            "PackageVersion": args.version}
    tail = {"ManifestVersion": MANIFEST_VERSION}
    switches = {"Silent": "/S", "SilentWithProgress": "/S",
                "Log": "/LOG=<LOGPATH>", "InstallLocation": "/D=<INSTALLPATH>"}
    address = args.download_url.rstrip("/") + "/" + installer.name
    digest = sha256(installer).upper()
    user = {"Architecture": "x64", "Scope": "user", "InstallerUrl": address,
            "InstallerSha256": digest, "InstallerSwitches": switches}
    machine = {"Architecture": "x64", "Scope": "machine",
               "InstallerUrl": address, "InstallerSha256": digest,
               "InstallerSwitches": dict(switches, Custom="/AllUsers"),
               "ElevationRequirement": "elevationRequired"}
    installer_fields = dict(head, **{
        "InstallerType": "nullsoft",
        "InstallModes": ["interactive", "silent", "silentWithProgress"],
        "ExpectedReturnCodes": expected_return_codes(codes),
        "UpgradeBehavior": "install",
        "Protocols": [SCHEME],
        # The name of the installer's key under ...\Uninstall.
        "ProductCode": text_define(nsi_text, "PRODUCT"),
        "Installers": [user, machine],
        "ManifestType": "installer"}, **tail)
    license_lines = pathlib.Path(args.license).read_text(encoding="utf-8").splitlines()
    if not license_lines or license_lines[0] != "MIT License":
        sys.exit("release_kit: %s is not the MIT license" % args.license)
    copyright_line = next((l for l in license_lines if l.startswith("Copyright")), None)
    if copyright_line is None:
        sys.exit("release_kit: %s names no copyright holder" % args.license)
    locale_fields = dict(head, PackageLocale=DEFAULT_LOCALE,
                         Publisher=text_define(nsi_text, "PUBLISHER"))
    # The links of the uninstall entry: HelpLink and URLInfoAbout.
    if args.help_link:
        locale_fields["PublisherSupportUrl"] = args.help_link
    locale_fields["PackageName"] = text_define(nsi_text, "DISPLAY_NAME")
    if args.about_url:
        locale_fields["PackageUrl"] = args.about_url
    locale_fields.update({
        "License": "MIT",
        "Copyright": copyright_line,
        "ShortDescription": "Opens quillarch: links from the game portal "
                            "with the installed Quillarch launcher.",
        "ManifestType": "defaultLocale"})
    locale_fields.update(tail)
    version_fields = dict(head, DefaultLocale=DEFAULT_LOCALE,
                          ManifestType="version", **tail)
    return {
        PACKAGE_IDENTIFIER + ".yaml":
            manifest_text("version", "version", version_fields),
        PACKAGE_IDENTIFIER + ".installer.yaml":
            manifest_text("installer", "installer", installer_fields),
        "%s.locale.%s.yaml" % (PACKAGE_IDENTIFIER, DEFAULT_LOCALE):
            manifest_text("default locale", "defaultlocale", locale_fields),
    }


def checked_codes(nsi):
    codes, problems = exit_codes(pathlib.Path(nsi).read_text(encoding="utf-8"))
    for problem in problems:
        print("release_kit: %s: %s" % (nsi, problem), file=sys.stderr)
    if problems:
        sys.exit(1)
    return codes


def check(args):
    codes = checked_codes(args.nsi)
    lines = ["%d cancelledByUser ; NSIS: the user cancelled" % NSIS_CANCELLED]
    lines += ["%d %s %s ; %s" % (code, name, RETURN_RESPONSES[name], meaning)
              for code, name, meaning in codes]
    pathlib.Path(args.table).write_text("\n".join(lines) + "\n", encoding="utf-8")


def make(args):
    codes = checked_codes(args.nsi)
    if not re.fullmatch(r"https://\S+", args.download_url):
        sys.exit("release_kit: the download address %r is not an https:// "
                 "address (QUILLARCH_DOWNLOAD_URL)" % args.download_url)
    for name, url in (("help link", args.help_link), ("about link", args.about_url)):
        if url and not HTTP_URL.fullmatch(url):
            sys.exit("release_kit: the %s %r is not an http(s) address" % (name, url))
    folder = pathlib.Path(args.folder)
    zip_file = pathlib.Path(args.zip)
    installer = pathlib.Path(args.installer)
    if not installer.is_file():
        sys.exit("release_kit: no installer %s: build it first" % installer)
    # The release folder holds every release file, so that SHA256SUMS
    # checks there with `sha256sum -c`.
    if installer.parent.resolve() != folder.resolve():
        shutil.copyfile(installer, folder / installer.name)
        installer = folder / installer.name
    nsi_text = pathlib.Path(args.nsi).read_text(encoding="utf-8")
    texts = manifests(args, nsi_text, codes, installer)
    sums = "".join("%s  %s\n" % (sha256(path), path.name)
                   for path in sorted([zip_file, installer], key=lambda p: p.name))
    (folder / "SHA256SUMS").write_text(sums, encoding="ascii", newline="\n")
    (folder / "winget").mkdir(exist_ok=True)
    for name, text in texts.items():
        (folder / "winget" / name).write_text(text, encoding="utf-8", newline="\n")


def main():
    parser = argparse.ArgumentParser()
    commands = parser.add_subparsers(dest="command", required=True)
    check_parser = commands.add_parser("check")
    check_parser.add_argument("nsi")
    check_parser.add_argument("table")
    make_parser = commands.add_parser("make")
    for option in ("folder", "installer", "zip", "nsi", "license", "version",
                   "download-url"):
        make_parser.add_argument("--" + option, required=True)
    make_parser.add_argument("--help-link", default="")
    make_parser.add_argument("--about-url", default="")
    args = parser.parse_args()
    (check if args.command == "check" else make)(args)


if __name__ == "__main__":
    main()
