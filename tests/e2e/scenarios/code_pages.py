"""The boxes under other ANSI code pages: the handler's texts are code page
949 bytes, and a Windows whose language for non-Unicode programs is English
(1252) or Japanese (932) must still show them as the Korean the user reads.
The box driver reads each box's text as the system holds it (UTF-16), so a
text read in the wrong code page shows here as mojibake, not as the bytes
the handler passed.

Each locale runs the same few requests, one box of each kind of text: the
argument count, a refused URL (its text in the caption), a missing launcher
(a number filled in) and an outdated launcher without its common helper
(two boxes, the second of two lines).
"""

from quillarch_e2e import (LAUNCH_FAILED, LAUNCHER_MISSING, LAUNCHER_OUTDATED,
                           PREFIX, REFUSED_URL, WRONG_ARGUMENT_COUNT, Scenario,
                           launcher, request)

LOCALES = (("code page 1252", "en_US.UTF-8"), ("code page 932", "ja_JP.UTF-8"))


def boxes_under(label: str, locale: str) -> list:
    return [
        Scenario("%s: no argument: the wrong-access box in Korean" % label,
                 args=[], files=launcher(), boxes=[WRONG_ARGUMENT_COUNT],
                 exit_code=9, locale=locale),
        Scenario("%s: a cut escape: the refused-URL box in Korean" % label,
                 url=PREFIX + "%4", files=launcher(), boxes=[REFUSED_URL],
                 locale=locale),
        Scenario("%s: no launcher: the Err:6 box in Korean" % label,
                 url=request(command="uninstgame", argument="x"),
                 boxes=[LAUNCHER_MISSING], locale=locale),
        Scenario("%s: outdated, no common helper: both boxes in Korean"
                 % label,
                 url=request(required_version="206", command="uninstgame",
                             argument="x"),
                 files=launcher(version="205",
                                setup_url="http://setup.example/get"),
                 boxes=[LAUNCHER_OUTDATED, LAUNCH_FAILED], locale=locale),
    ]


SCENARIOS = [s for label, locale in LOCALES for s in boxes_under(label, locale)]
