#!/usr/bin/python3
"""Pictures of what the user sees, taken under Wine: every message box the
handler can show, the installer's pages in Korean and in English, and the
doctor's report in a console.

  pictures.py --handler <exe> --doctor <exe> --installer <setup.exe>
              --tools <dir of the test tools> --register <register.cmd>
              --work <dir> [--out <dir>] [--check] [--without-korean-font]

Everything runs in a Wine prefix of its own under --work, on a virtual
display of its own, with a Korean font (Debian's fonts-nanum) copied into
the prefix's Fonts folder and named as the substitute of the dialog and
console fonts in the prefix's registry. Wine is shown the machine's fonts
through a fontconfig file under --work that lists only DejaVu, so that what
else the machine has installed changes nothing.

--out: where the PNGs go (each cropped to its window).
--check: the pictures are made once more without the Korean font, and each
  picture taken with it must hold drawn text that the other lacks (see
  checks()); exit status 1 when one does not.
--without-korean-font: the font is left out of the first pictures too, to
  see the checks fail.

Needs Debian's python3 with python3-pil (PIL's ImageGrab reads the display),
xwininfo and xdotool (scripts/install-deps.sh installs them).
"""

from __future__ import annotations

import argparse
import dataclasses
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

from PIL import Image, ImageChops, ImageGrab, ImageMath

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "e2e"))

import doctor as doctor_cases  # noqa: E402
import quillarch_e2e as e2e  # noqa: E402
from quillarch_e2e import (LAUNCH_FAILED, LAUNCHER_MISSING,  # noqa: E402
                           LAUNCHER_OUTDATED, PATCH_EXEC_MISSING, REFUSED_URL,
                           VERSION_MISSING, WRONG_ARGUMENT_COUNT, Scenario,
                           common_helper, launcher, request)

NANUM = Path("/usr/share/fonts/truetype/nanum")
# The faces copied into the prefix: the dialogs' and the console's.
FONT_FILES = ("NanumGothic.ttf", "NanumGothicBold.ttf", "NanumGothicCoding.ttf")
DIALOG_FACE = "NanumGothic"
CONSOLE_FACE = "NanumGothicCoding"
# The faces Wine's message boxes, dialogs and the installer's pages ask for.
SUBSTITUTED = ("MS Shell Dlg", "MS Shell Dlg 2", "Tahoma", "Gulim",
               "MS Sans Serif", "Microsoft Sans Serif", "Segoe UI", "System")
SUBSTITUTES = r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT" \
    r"\CurrentVersion\FontSubstitutes"
CONSOLE = r"HKEY_CURRENT_USER\Console"
# The only machine fonts Wine is shown: Latin, no Hangul.
FONTCONFIG = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>{cache}</cachedir>
</fontconfig>
"""

# One request for each box, in a world laid out as its scenario in
# tests/e2e/scenarios does.
BOXES = [
    ("box-wrong-access", Scenario("no argument", args=[],
                                  files=[launcher()], exit_code=9,
                                  boxes=[WRONG_ARGUMENT_COUNT])),
    ("box-refused-url", Scenario(
        "a quote in the request", files=[launcher()], boxes=[REFUSED_URL],
        url=request(command="uninstgame", argument='level "7"'))),
    ("box-launcher-missing", Scenario(
        "no info file", url=request(), files=[common_helper()],
        boxes=[LAUNCHER_MISSING])),
    ("box-version-missing", Scenario(
        "no Version key", url=request(),
        files=[launcher(version=None), common_helper()],
        boxes=[VERSION_MISSING])),
    ("box-patch-exec-missing", Scenario(
        "no PatchExec key", url=request(),
        files=[launcher(patch_exec=None), common_helper()],
        boxes=[PATCH_EXEC_MISSING])),
    ("box-launcher-updated", Scenario(
        "outdated, no SetupUrl", url=request(required_version="300"),
        files=[launcher(), common_helper()], boxes=[LAUNCHER_OUTDATED])),
    ("box-launch-failed", Scenario(
        "the launcher helper is not there", url=request(),
        files=[launcher(helper=False), common_helper()],
        boxes=[LAUNCH_FAILED])),
]

# The installer's pages as a user steps through them, and the locale of
# each run: Korean on a Korean system, English on any other.
INSTALLER_LOCALES = (("ko", "ko_KR.UTF-8"), ("en", "C.UTF-8"))
INSTALLER_PAGES = ("welcome", "finish")
# Between them the progress page, which keeps its list of what was done on
# screen until Next is pressed; it is passed once it stops changing.
PROGRESS_STILL_S = 2.0
# The installer's window, and the console's (80 by 25 cells unless told).
CONSOLE_COLUMNS, CONSOLE_ROWS = 84, 28
CONSOLE_FONT_HEIGHT = 14

WINDOW_TIMEOUT_S = 60


class PictureError(Exception):
    pass


@dataclasses.dataclass
class Window:
    id: str
    name: str
    owner: str
    x: int
    y: int
    width: int
    height: int


_WINDOW_LINE = re.compile(
    r'^\s+(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)): \((?:"([^"]*)" "[^"]*")?\)'
    r'\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)')


def windows(env: dict) -> list[Window]:
    """The top-level windows on the display, topmost first."""
    listed = subprocess.run(["xwininfo", "-root", "-children"], env=env,
                            capture_output=True, text=True, timeout=30)
    found = []
    for line in listed.stdout.splitlines():
        match = _WINDOW_LINE.match(line)
        if match:
            wid, name, owner, w, h, x, y = match.groups()
            found.append(Window(wid, name or "", owner or "", int(x), int(y),
                                int(w), int(h)))
    return found


def wait_for_window(env: dict, owner: str, gone: set | None = None,
                    timeout_s: float = WINDOW_TIMEOUT_S) -> Window:
    """The first window of program `owner` larger than a helper window,
    other than those in `gone`, once it has stopped changing for a moment
    (drawn)."""
    deadline = time.monotonic() + timeout_s
    last = None
    while time.monotonic() < deadline:
        shown = [w for w in windows(env) if w.owner.lower() == owner.lower()
                 and w.width > 60 and w.height > 40 and w.x >= 0 and
                 (gone is None or w.id not in gone)]
        if shown:
            window = shown[0]
            picture = grab(env, window)
            if last is not None and last[0] == window and \
                    last[1].tobytes() == picture.tobytes():
                return window
            last = (window, picture)
            time.sleep(0.3)
            continue
        last = None
        time.sleep(0.1)
    raise PictureError("no window of %s came up in %d s" % (owner, timeout_s))


def grab(env: dict, window: Window) -> Image.Image:
    screen = ImageGrab.grab(xdisplay=env["DISPLAY"])
    return screen.crop((window.x, window.y, window.x + window.width,
                        window.y + window.height)).convert("RGB")


def save(picture: Image.Image, path: Path) -> None:
    path.parent.mkdir(parents=True, exist_ok=True)
    # No time or text chunks: the same pixels give the same file.
    picture.save(path, optimize=True)


def press(env: dict, window: Window, key: str) -> None:
    subprocess.run(["xdotool", "windowfocus", "--sync", window.id], env=env,
                   capture_output=True, timeout=30)
    subprocess.run(["xdotool", "key", "--clearmodifiers", key], env=env,
                   capture_output=True, timeout=30, check=True)


# ---------------------------------------------------------------------------
# The Korean font, in the prefix only


def registry_file(session: e2e.Session, name: str, lines: list,
                  env: dict) -> None:
    path = session.log.parent / name
    text = "Windows Registry Editor Version 5.00\r\n\r\n" + \
        "\r\n".join(lines) + "\r\n\r\n"
    path.write_bytes(b"\xff\xfe" + text.encode("utf-16-le"))
    done = subprocess.run(
        ["wine", "reg", "import", "C:\\%s\\%s" % (path.parent.name, name)],
        env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    if done.returncode != 0:
        raise PictureError("reg import failed: %s" %
                           done.stderr.decode(errors="replace")[-300:])


def set_font(session: e2e.Session, korean: bool, env: dict) -> None:
    """Puts the Korean font into the prefix, or takes it out: its files in
    the prefix's Fonts folder, and the substitutes that name it. Wine
    writes its own substitutes of the dialog fonts whenever a process starts
    in a locale of another code page than the last, so this is done in the
    locale (`env`) of the runs that follow, after Wine's rewrite."""
    fonts = session.prefix / "drive_c" / "windows" / "Fonts"
    fonts.mkdir(parents=True, exist_ok=True)
    for name in FONT_FILES:
        if korean:
            source = NANUM / name
            if not source.is_file():
                raise PictureError("missing %s: install fonts-nanum "
                                   "(scripts/install-deps.sh)" % source)
            shutil.copyfile(source, fonts / name)
        elif (fonts / name).exists():
            (fonts / name).unlink()
    data = (lambda face: '"%s"' % face) if korean else (lambda face: "-")
    lines = ["[%s]" % SUBSTITUTES]
    lines += ['"%s"=%s' % (face, data(DIALOG_FACE)) for face in SUBSTITUTED]
    lines += ["[%s]" % CONSOLE, '"FaceName"=%s' % data(CONSOLE_FACE),
              '"FontSize"=dword:%08x' % (CONSOLE_FONT_HEIGHT << 16),
              '"ScreenBufferSize"=dword:%08x' % (CONSOLE_ROWS << 16 | CONSOLE_COLUMNS),
              '"WindowSize"=dword:%08x' % (CONSOLE_ROWS << 16 | CONSOLE_COLUMNS)]
    registry_file(session, "fonts.reg", lines, env)


# ---------------------------------------------------------------------------
# Taking the pictures


def box_picture(session: e2e.Session, scenario: Scenario) -> Image.Image:
    """Starts the handler as a browser would, takes the picture of its box,
    then has the message-box driver press OK, and checks that the box was
    the one the scenario names."""
    session.prepare(scenario)
    # The driver's start moves the session past the records written so
    # far; the run's own are read from here.
    offset = session.log.stat().st_size
    command = session.starter_command(scenario, 90) + \
        ["--tail", e2e._hexed(e2e.command_tail(scenario))]
    starter = subprocess.Popen(command, env=session.env,
                               stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        window = wait_for_window(session.env, "quillarch-url-handler.exe")
        picture = grab(session.env, window)
        session._start_driver()
        # The run is over once the request starter has logged the handler's
        # exit; its own Wine process may linger a while after that.
        deadline = time.monotonic() + 30
        while b"\nexit " not in b"\n" + session.log.read_bytes()[offset:]:
            if time.monotonic() > deadline:
                raise PictureError("%s: the box was not closed" %
                                   scenario.name)
            time.sleep(0.1)
        try:
            starter.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass
    finally:
        if starter.poll() is None:
            starter.kill()
            starter.wait()
        session._stop_driver()
    outcome = e2e.Outcome()
    session.log_offset = offset
    session.read_records(outcome)
    expected = [(e2e.to_bytes(b.caption), e2e.to_bytes(b.text))
                for b in scenario.boxes]
    if outcome.boxes != expected:
        raise PictureError("%s: the boxes were %r, not %r" %
                           (scenario.name, outcome.boxes, expected))
    return picture


def wait_for_change(env: dict, window: Window, before: Image.Image,
                    page: str) -> Image.Image:
    """Waits until the window shows something other than `before` (the
    picture of its `page`) and returns what it shows then."""
    deadline = time.monotonic() + WINDOW_TIMEOUT_S
    while True:
        now = grab(env, window)
        if now.tobytes() != before.tobytes():
            return now
        if time.monotonic() > deadline:
            raise PictureError("the installer stayed on its %s page" % page)
        time.sleep(0.2)


def installer_pictures(session: e2e.Session, installer: Path,
                       locale: str) -> list[Image.Image]:
    """Runs the real installer in `locale` and takes each page as a user
    steps through it with Enter."""
    env = dict(session.env, LC_ALL=locale)
    copy = session.prefix / "drive_c" / "pictures" / installer.name
    copy.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(installer, copy)
    folder = session.prefix / "drive_c" / "users" / e2e.WINE_USER / \
        "AppData" / "Local" / "Programs" / "quillarch-url-handler"
    if folder.exists():
        shutil.rmtree(folder)
    run = subprocess.Popen(["wine", "C:\\pictures\\" + installer.name],
                           env=env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    pictures = []
    try:
        seen: set = set()
        for page in INSTALLER_PAGES:
            window = wait_for_window(env, installer.name)
            if page != INSTALLER_PAGES[0]:
                # The progress page, then the finish page, are new pages of
                # the same window: wait for each to differ from the page
                # before.
                before = wait_for_change(env, window, pictures[-1],
                                         INSTALLER_PAGES[0])
                still_since = time.monotonic()
                deadline = still_since + WINDOW_TIMEOUT_S
                while time.monotonic() - still_since < PROGRESS_STILL_S:
                    if time.monotonic() > deadline:
                        raise PictureError("the installer's progress page "
                                           "did not come to rest")
                    time.sleep(0.2)
                    now = grab(env, window)
                    if now.tobytes() != before.tobytes():
                        before = now
                        still_since = time.monotonic()
                press(env, window, "Return")
                wait_for_change(env, window, before, "progress")
                window = wait_for_window(env, installer.name)
            pictures.append(grab(env, window))
            seen.add(window.id)
            press(env, window, "Return")
        run.wait(timeout=60)
    finally:
        if run.poll() is None:
            run.kill()
            run.wait()
    if not (folder / "quillarch-url-handler.exe").is_file():
        raise PictureError("the installer (%s) installed nothing" % locale)
    return pictures


def doctor_picture(session: e2e.Session, doctor: Path,
                   register: Path) -> Image.Image:
    """The doctor's installation check of a healthy ZIP copy, in a console
    window, as a user runs it there."""
    case = doctor_cases.INSTALLATIONS[0]
    doctor_cases.set_up(session, case, register, doctor)
    folder = e2e.windows_to_unix(session.prefix, case.folder)
    shutil.copyfile(doctor, folder / "quillarch-doctor.exe")
    done = session.prefix / "drive_c" / "pictures" / "doctor-done"
    done.parent.mkdir(parents=True, exist_ok=True)
    if done.exists():
        done.unlink()
    # cmd stays open after the report, as a user's console does, and marks
    # the report's end with a file.
    console = subprocess.Popen(
        ["wine", "wineconsole", "cmd", "/k", "quillarch-doctor.exe", "&",
         r"echo.>C:\pictures\doctor-done"],
        cwd=folder, env=session.env, stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + WINDOW_TIMEOUT_S
        while not done.exists():
            if time.monotonic() > deadline or console.poll() is not None:
                raise PictureError("the doctor's report did not end")
            time.sleep(0.1)
        window = wait_for_window(session.env, "conhost.exe")
        picture = grab(session.env, window)
        # Closed as a user closes it, so that the session's Wine goes on.
        subprocess.run(["xdotool", "type", "exit"], env=session.env,
                       capture_output=True, timeout=30)
        press(session.env, window, "Return")
        console.wait(timeout=30)
        return picture
    finally:
        if console.poll() is None:
            console.kill()
            console.wait()


def take_all(session: e2e.Session, options, out: Path, korean: bool) -> dict:
    taken = {}
    set_font(session, korean, session.env)
    for name, scenario in BOXES:
        print("pictures: " + name, flush=True)
        taken[name] = box_picture(session, scenario)
    for language, locale in INSTALLER_LOCALES:
        print("pictures: the installer in " + locale, flush=True)
        set_font(session, korean, dict(session.env, LC_ALL=locale))
        pages = installer_pictures(session, options.installer, locale)
        for page, picture in zip(INSTALLER_PAGES, pages):
            taken["installer-%s-%s" % (page, language)] = picture
    print("pictures: the doctor", flush=True)
    set_font(session, korean, session.env)
    taken["doctor-report"] = doctor_picture(session, options.doctor,
                                            options.register)
    for name, picture in taken.items():
        save(picture, out / (name + ".png"))
    return taken


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for option in ("--handler", "--doctor", "--installer", "--tools",
                   "--register", "--work"):
        parser.add_argument(option, required=True, type=Path)
    parser.add_argument("--out", type=Path)
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--without-korean-font", action="store_true")
    options = parser.parse_args()
    work = options.work.resolve()
    work.mkdir(parents=True, exist_ok=True)
    (work / "fontconfig").mkdir(exist_ok=True)
    fonts_conf = work / "fontconfig" / "fonts.conf"
    fonts_conf.write_text(FONTCONFIG.format(cache=work / "fontconfig" / "cache"))
    began = time.monotonic()
    session = e2e.Session(work, options.tools, options.handler, quiet=True)
    session.env["FONTCONFIG_FILE"] = str(fonts_conf)
    with session:
        session._stop_driver()
        out = (options.out or work / "with-font").resolve()
        with_font = take_all(session, options, out,
                             not options.without_korean_font)
        print("pictures: %d pictures in %s (%.1f s)" %
              (len(with_font), out, time.monotonic() - began), flush=True)
        if not options.check:
            return 0
        without = take_all(session, options, work / "without-font", False)
    problems = checks(with_font, without)
    for problem in problems:
        print("pictures: FAILED " + problem)
    print("pictures: %d pictures checked, %d problems; %.1f s in all" %
          (len(with_font), len(problems), time.monotonic() - began))
    return 1 if problems else 0


# ---------------------------------------------------------------------------
# What a picture must hold

# A pixel is ink when its colour is this far (the sum over R, G and B) from
# the background's.
INK_DISTANCE = 120
# The installer's text lies right of its side picture and above its bar of
# buttons.
INSTALLER_TEXT_LEFT = 0.35
INSTALLER_BUTTON_BAR = 60


def dominant(picture: Image.Image, box: tuple) -> tuple:
    part = picture.crop(box)
    return max(part.getcolors(part.width * part.height))[1]


def caption_bottom(picture: Image.Image) -> int:
    """The first row below the title bar: where the rows' dominant colour
    changes from that of the title bar."""
    width, height = picture.size
    bar = dominant(picture, (0, 5, width, 6))
    for y in range(6, height):
        if dominant(picture, (0, y, width, y + 1)) != bar:
            return y
    raise PictureError("no title bar")


def ink(picture: Image.Image, box: tuple) -> Image.Image:
    """The part `box` of the picture as a mask of its ink: the pixels far
    from the part's dominant colour."""
    part = picture.crop(box)
    background = Image.new("RGB", part.size, dominant(part, (0, 0) + part.size))
    channels = dict(zip("abc", ImageChops.difference(part, background).split()))
    return ImageMath.eval("convert((a + b + c > %d) * 255, 'L')" % INK_DISTANCE,
                          channels)


def text_bands(picture: Image.Image, box: tuple) -> list[tuple]:
    """The runs of rows in `box` that hold ink, as boxes fitted to it."""
    left, top = box[0], box[1]
    mask = ink(picture, box)
    bands, start, xs = [], None, []
    for y in range(mask.height + 1):
        row = mask.crop((0, y, mask.width, y + 1)).getbbox() \
            if y < mask.height else None
        if row and start is None:
            start, xs = y, []
        if row:
            xs += [row[0], row[2]]
        elif start is not None:
            bands.append((left + min(xs), top + start, left + max(xs), top + y))
            start = None
    return bands


def text_region(name: str, picture: Image.Image) -> tuple | None:
    """The part of the picture that holds the Korean text, fitted to its
    ink; None when it holds none."""
    width, height = picture.size
    below = caption_bottom(picture)
    if name == "box-refused-url":
        # Its text is empty, its caption Korean: the title bar left of the
        # close button.
        bands = text_bands(picture, (4, 4, width - 40, below))
    elif name.startswith("box-") or name == "doctor-report":
        # Above the OK button, or the prompt after the report.
        bands = text_bands(picture, (4, below, width - 30, height - 30))[:-1]
    else:
        bands = text_bands(picture, (int(width * INSTALLER_TEXT_LEFT), below,
                                     width - 4, height - INSTALLER_BUTTON_BAR))
    if not bands:
        return None
    return (min(b[0] for b in bands), min(b[1] for b in bands),
            max(b[2] for b in bands), max(b[3] for b in bands))


def ink_mask(picture: Image.Image, region: tuple) -> bytes:
    return ink(picture, region).tobytes()


def checks(with_font: dict, without: dict) -> list[str]:
    """Each picture must hold drawn text where its Korean text goes (for a
    box, above its button; for the refused-URL box, whose text is empty,
    in its title bar; the installer's page text, the doctor's report above
    the prompt): ink of more than one colour, laid out otherwise than the
    same picture made without the Korean font, where every Hangul syllable
    is an empty square of the fallback font."""
    problems = []
    for name, picture in with_font.items():
        region = text_region(name, picture)
        if region is None:
            problems.append("%s: no text drawn" % name)
            continue
        other = text_region(name, without[name])
        if other is not None and region[2] - region[0] == other[2] - other[0] \
                and region[3] - region[1] == other[3] - other[1] and \
                ink_mask(picture, region) == ink_mask(without[name], other):
            problems.append("%s: the text is drawn as it is without the "
                            "Korean font" % name)
    return problems


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (e2e.SessionError, PictureError) as problem:
        sys.exit("pictures: %s" % problem)
