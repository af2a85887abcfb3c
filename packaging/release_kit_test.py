"""Makes the release files with cpack into a folder of its own and checks the
release kit that cpack puts beside them (packaging/release_kit.py):
SHA256SUMS against the files (and with `sha256sum -c`), the installer in
the folder against the built one, the three winget manifests against
winget's published JSON schemas (packaging/winget/schemas, with no key the
schema does not know) and against the values they must hold: the
installer's SHA-256, its switches and scopes, and a return code for every
EXIT_ define of installer.nsi. A copy of the folder with one byte of the
installer changed must fail both hash checks. Then the generator itself:
it stops, naming the define, at an EXIT_ code without its winget response,
at an exit code 0 or a code given twice, and at a download address that is
not https.
  release_kit_test.py <CPackConfig.cmake> <work folder> <built setup.exe>
                      <installer.nsi> <schemas folder> <version>
                      <download address> HELP_LINK=<url> ABOUT_URL=<url>
(the links the build was configured with; empty for none)
Needs Debian's python3-jsonschema and python3-yaml."""

import copy
import hashlib
import json
import pathlib
import re
import shutil
import subprocess
import sys

import jsonschema
import yaml

IDENTIFIER = "Quillarch.URLHandler"
MANIFESTS = {
    IDENTIFIER + ".yaml": "manifest.version.1.10.0.json",
    IDENTIFIER + ".installer.yaml": "manifest.installer.1.10.0.json",
    IDENTIFIER + ".locale.en-US.yaml": "manifest.defaultLocale.1.10.0.json",
}
SWITCHES = {"Silent": "/S", "SilentWithProgress": "/S",
            "Log": "/LOG=<LOGPATH>", "InstallLocation": "/D=<INSTALLPATH>"}
# The response winget gives for each exit code named so in installer.nsi;
# a code not named here must still be in the manifest.
RESPONSES = {"EXIT_NO_RIGHTS": "blockedByPolicy",
             "EXIT_FOLDER_BUSY": "invalidParameter",
             "EXIT_OUTSIDE_PROGRAMS": "invalidParameter",
             "EXIT_MACHINE_COPY_UNSAFE": "contactSupport",
             "EXIT_SETUP_RUNNING": "installInProgress",
             "EXIT_NEWER_INSTALLED": "downgrade"}


def strict(schema):
    """The schema with no key allowed beside those it names: winget's own
    schemas allow any, so a misspelt key would pass them and be ignored."""
    schema = copy.deepcopy(schema)

    def walk(node):
        if isinstance(node, dict):
            if "properties" in node and "additionalProperties" not in node \
                    and "oneOf" not in node:
                node["additionalProperties"] = False
            for value in node.values():
                walk(value)
        elif isinstance(node, list):
            for value in node:
                walk(value)
    walk(schema)
    return schema


def sha256(path):
    return hashlib.sha256(pathlib.Path(path).read_bytes()).hexdigest()


def check_kit(folder, args, exit_defines):
    """The kit's problems, as a list of texts."""
    problems = []
    setup = "quillarch-url-handler-%s-win64-setup.exe" % args["version"]
    archive = "quillarch-url-handler-%s-win64.zip" % args["version"]

    # SHA256SUMS: both release files, by name, in sha256sum's form.
    sums = (folder / "SHA256SUMS").read_text(encoding="ascii")
    listed = {}
    for line in sums.splitlines():
        match = re.fullmatch(r"([0-9a-f]{64})  (\S+)", line)
        if match is None:
            problems.append("SHA256SUMS: a line not in sha256sum's form: %r" % line)
            continue
        listed[match.group(2)] = match.group(1)
    if sorted(listed) != sorted([archive, setup]):
        problems.append("SHA256SUMS lists %s" % sorted(listed))
    for name, digest in listed.items():
        if (folder / name).is_file() and sha256(folder / name) != digest:
            problems.append("SHA256SUMS: the hash of %s is wrong" % name)
    checked = subprocess.run(["sha256sum", "--check", "--strict", "--quiet",
                              "SHA256SUMS"], cwd=folder, capture_output=True)
    if checked.returncode != 0:
        problems.append("sha256sum -c: %s" % checked.stdout.decode().strip())

    names = sorted(p.name for p in (folder / "winget").iterdir())
    if names != sorted(MANIFESTS):
        return problems + ["winget/ holds %s" % names]
    manifests = {}
    for name, schema_file in MANIFESTS.items():
        text = (folder / "winget" / name).read_text(encoding="utf-8")
        schema = json.loads((args["schemas"] / schema_file).read_text(encoding="utf-8"))
        if "# yaml-language-server: $schema=%s\n" % schema["$id"] not in text:
            problems.append("%s: no line naming its schema %s" % (name, schema["$id"]))
        manifest = yaml.safe_load(text)
        for error in jsonschema.Draft7Validator(strict(schema)).iter_errors(manifest):
            problems.append("%s: %s at %s" % (name, error.message,
                                              "/".join(map(str, error.path))))
        manifests[name] = manifest

    version = manifests[IDENTIFIER + ".yaml"]
    if version != {"PackageIdentifier": IDENTIFIER,
                   "PackageVersion": args["version"], "DefaultLocale": "en-US",
                   "ManifestType": "version", "ManifestVersion": "1.10.0"}:
        problems.append("the version manifest is %r" % version)

    locale = manifests[IDENTIFIER + ".locale.en-US.yaml"]
    want = {"PackageIdentifier": IDENTIFIER, "PackageVersion": args["version"],
            "PackageLocale": "en-US", "Publisher": "Quillarch",
            "PackageName": "quillarch URL launch handler", "License": "MIT",
            "Copyright": "Copyright (c) 2026 Quillarch",
            "ManifestType": "defaultLocale", "ManifestVersion": "1.10.0"}
    if args["help_link"]:
        want["PublisherSupportUrl"] = args["help_link"]
    if args["about_url"]:
        want["PackageUrl"] = args["about_url"]
    got = {k: v for k, v in locale.items() if k != "ShortDescription"}
    if got != want:
        problems.append("the default locale manifest is %r, expected %r" % (got, want))

    installer = manifests[IDENTIFIER + ".installer.yaml"]
    for key, value in (("PackageIdentifier", IDENTIFIER),
                       ("PackageVersion", args["version"]),
                       ("InstallerType", "nullsoft"), ("UpgradeBehavior", "install"),
                       ("Protocols", ["quillarch"]),
                       ("ProductCode", "quillarch-url-handler"),
                       ("ManifestType", "installer"), ("ManifestVersion", "1.10.0")):
        if installer.get(key) != value:
            problems.append("installer manifest: %s is %r, expected %r"
                            % (key, installer.get(key), value))
    address = args["download_url"] + "/" + setup
    digest = sha256(folder / setup)
    entries = installer.get("Installers", [])
    if [e.get("Scope") for e in entries] != ["user", "machine"]:
        problems.append("installer manifest: installers for %r"
                        % [e.get("Scope") for e in entries])
    for entry in entries:
        scope = entry.get("Scope")
        if entry.get("InstallerSha256", "").lower() != digest:
            problems.append("installer manifest: the %s installer's SHA-256 is "
                            "not that of %s" % (scope, setup))
        if entry.get("InstallerUrl") != address or entry.get("Architecture") != "x64":
            problems.append("installer manifest: the %s installer is %r at %r"
                            % (scope, entry.get("Architecture"), entry.get("InstallerUrl")))
        switches = dict(SWITCHES, Custom="/AllUsers") if scope == "machine" else SWITCHES
        elevation = "elevationRequired" if scope == "machine" else None
        if entry.get("InstallerSwitches") != switches or \
                entry.get("ElevationRequirement") != elevation:
            problems.append("installer manifest: the %s installer's switches %r, "
                            "elevation %r" % (scope, entry.get("InstallerSwitches"),
                                              entry.get("ElevationRequirement")))

    codes = {e["InstallerReturnCode"]: e["ReturnResponse"]
             for e in installer.get("ExpectedReturnCodes", [])}
    want_codes = {1} | {code for code, _ in exit_defines.values()}
    if sorted(codes) != sorted(want_codes):
        problems.append("installer manifest: return codes %s, installer.nsi "
                        "has %s" % (sorted(codes), sorted(want_codes)))
    if codes.get(1) != "cancelledByUser":
        problems.append("installer manifest: 1 (cancelled) is %r" % codes.get(1))
    for name, (code, _) in exit_defines.items():
        if name in RESPONSES and codes.get(code) != RESPONSES[name]:
            problems.append("installer manifest: %s (%d) is %r, expected %r"
                            % (name, code, codes.get(code), RESPONSES[name]))
    return problems


def generator_cases(work, generator, installer_nsi):
    """The generator's refusals, each beside a case it takes."""
    problems = []
    base = installer_nsi.read_text(encoding="utf-8")
    base = "\n".join(l for l in base.splitlines()
                     if not re.match(r"\s*!define\s+EXIT_", l)) + "\n"
    known = ("!define EXIT_NO_RIGHTS 2         ; /AllUsers without rights\n"
             "!define EXIT_FOLDER_BUSY 3       ; the /D= folder is full\n"
             "!define EXIT_OUTSIDE_PROGRAMS 4  ; outside Program Files\n"
             "!define EXIT_MACHINE_COPY_UNSAFE 5  ; an unsafe machine copy\n")
    table_of_known = ("1 cancelledByUser ; NSIS: the user cancelled\n"
                      "2 EXIT_NO_RIGHTS blockedByPolicy ; /AllUsers without rights\n"
                      "3 EXIT_FOLDER_BUSY invalidParameter ; the /D= folder is full\n"
                      "4 EXIT_OUTSIDE_PROGRAMS invalidParameter ; outside Program Files\n"
                      "5 EXIT_MACHINE_COPY_UNSAFE contactSupport ; an unsafe machine copy\n")
    cases = [
        ("the four codes", known, table_of_known, None),
        ("a code without its response",
         known + "!define EXIT_SECOND_SETUP 6 ; a second setup is running\n",
         None, "EXIT_SECOND_SETUP (6) has no winget ReturnResponse"),
        ("exit code 0", known + "!define EXIT_NOTHING 0 ; success?\n",
         None, "EXIT_ define that is not"),
        ("a code given twice", known + "!define EXIT_AGAIN 3 ; twice\n",
         None, "EXIT_AGAIN is 3, as is EXIT_FOLDER_BUSY"),
        ("NSIS's cancel code", known + "!define EXIT_CANCEL 1 ; cancelled\n",
         None, "EXIT_CANCEL is 1, as is NSIS's own code"),
    ]
    for title, defines, table, refusal in cases:
        nsi = work / "case.nsi"
        nsi.write_text(base + defines, encoding="utf-8")
        out = work / "case-table.txt"
        out.unlink(missing_ok=True)
        run = subprocess.run([sys.executable, str(generator), "check", str(nsi),
                              str(out)], capture_output=True, text=True)
        if refusal is None:
            got = out.read_text(encoding="utf-8") if out.exists() else None
            if run.returncode != 0 or got != table:
                problems.append("generator, %s: exit %d, table %r, stderr %r"
                                % (title, run.returncode, got, run.stderr))
        elif run.returncode == 0 or refusal not in run.stderr or out.exists():
            problems.append("generator, %s: not refused with %r (exit %d, %r)"
                            % (title, refusal, run.returncode, run.stderr))
    return problems


def main():
    config, work = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    args = {"setup": pathlib.Path(sys.argv[3]), "nsi": pathlib.Path(sys.argv[4]),
            "schemas": pathlib.Path(sys.argv[5]), "version": sys.argv[6],
            "download_url": sys.argv[7].rstrip("/"),
            "help_link": "", "about_url": ""}
    for arg in sys.argv[8:]:
        key, _, value = arg.partition("=")
        if key not in ("HELP_LINK", "ABOUT_URL"):
            sys.exit("unknown argument: %s" % arg)
        args[key.lower()] = value
    generator = pathlib.Path(__file__).with_name("release_kit.py")
    shutil.rmtree(work, ignore_errors=True)
    folder = work / "package"
    folder.mkdir(parents=True)
    made = subprocess.run(["cpack", "--config", str(config), "-B", str(folder)],
                          capture_output=True, text=True)
    if made.returncode != 0:
        print(made.stdout + made.stderr)
        sys.exit("FAIL: cpack")

    exit_defines = {}
    for line in args["nsi"].read_text(encoding="utf-8").splitlines():
        match = re.match(r"\s*!define\s+(EXIT_\w+)\s+(\d+)\s*(?:;\s*(.*))?$", line)
        if match:
            exit_defines[match.group(1)] = (int(match.group(2)), match.group(3))
    print("installer.nsi's exit codes: %s" % exit_defines)

    problems = check_kit(folder, args, exit_defines)
    setup = "quillarch-url-handler-%s-win64-setup.exe" % args["version"]
    if (folder / setup).read_bytes() != args["setup"].read_bytes():
        problems.append("%s in the package folder is not the built one" % setup)

    # The checks see a wrong hash: the same kit, one byte of the installer
    # changed.
    tampered = work / "tampered"
    shutil.copytree(folder, tampered, ignore=shutil.ignore_patterns("_CPack_Packages"))
    data = bytearray((tampered / setup).read_bytes())
    data[-1] ^= 1
    (tampered / setup).write_bytes(bytes(data))
    found = check_kit(tampered, args, exit_defines)
    for needle in ("SHA256SUMS: the hash of %s is wrong" % setup,
                   "the user installer's SHA-256 is not that of",
                   "the machine installer's SHA-256 is not that of"):
        if not any(needle in p for p in found):
            problems.append("a changed installer went unseen: no %r in %r" % (needle, found))

    problems += generator_cases(work, generator, args["nsi"])
    refused = work / "refused"
    refused.mkdir()
    shutil.copy(args["setup"], refused)
    run = subprocess.run([sys.executable, str(generator), "make", "--folder", str(refused),
                          "--installer", str(refused / setup),
                          "--zip", str(folder / ("quillarch-url-handler-%s-win64.zip"
                                                 % args["version"])),
                          "--nsi", str(args["nsi"]),
                          "--license", str(args["nsi"].parent.parent / "LICENSE"),
                          "--version", args["version"],
                          "--download-url", "http://downloads.example.com/q"],
                         capture_output=True, text=True)
    if run.returncode == 0 or "not an https:// address" not in run.stderr \
            or (refused / "SHA256SUMS").exists():
        problems.append("an http:// download address was not refused: %r" % run.stderr)

    for problem in problems:
        print("FAIL: " + problem)
    if not problems:
        print("the release kit in %s is as expected" % folder)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
