#!/usr/bin/env python3
"""What the browser starts for a quillarch: link, through the .desktop entry
that the browser tier makes the scheme's default handler:

  open_link.py <state folder> <URL>...

It records the arguments it was given, byte for byte, with the time it
started, as handed-<run>.json in the state folder, for the run that
run.json there describes. For a "handler" run it then starts the handler
under Wine with the command line that the scheme's registered command
("<handler>" "%1") makes of the URL, through the request starter, which
waits until the handler and every helper it started have ended; its status,
and the time `wine` was started, go to done-<run>.json. A "record" run only
records (the benchmark's trivial program). A second start for the same run
is recorded separately (again-<run>-<pid>.json) and starts nothing.

Python 3 standard library only; no output but these files.
"""

import time

# Read before anything else is loaded: when the entry's program began, for
# the benchmark's account of the route (the interpreter's own start lies
# before it).
STARTED = time.time()

import json  # noqa: E402
import os  # noqa: E402
import subprocess  # noqa: E402
import sys  # noqa: E402


def write_json(path: str, data: dict) -> None:
    # Written whole, then renamed: the runner never reads half a file.
    unfinished = "%s.%d.new" % (path, os.getpid())
    with open(unfinished, "w") as f:
        json.dump(data, f)
    os.rename(unfinished, path)


def main() -> int:
    started = STARTED
    if len(sys.argv) < 2:
        return 2
    state = sys.argv[1]
    # The arguments as the bytes the browser gave (the file system's
    # encoding with surrogate escapes gives back any byte).
    handed = [os.fsencode(argument) for argument in sys.argv[2:]]
    with open(os.path.join(state, "run.json")) as f:
        run = json.load(f)
    record = {"args": [a.hex() for a in handed], "time": started,
              "pid": os.getpid()}
    try:
        # Only the first start for a run may start the handler.
        os.close(os.open(os.path.join(state, "claimed-%d" % run["id"]),
                         os.O_CREAT | os.O_EXCL | os.O_WRONLY))
    except FileExistsError:
        write_json(os.path.join(state, "again-%d-%d.json" %
                                (run["id"], os.getpid())), record)
        return 0
    write_json(os.path.join(state, "handed-%d.json" % run["id"]), record)
    if run["mode"] != "handler":
        return 0

    # As the shell expands "%1" in the scheme's command: each argument in
    # quotes, its bytes unchanged.
    tail = b"".join(b' "' + argument + b'"' for argument in handed)
    command = run["command"] + ["--tail", tail.hex() or "-"]
    done = {"status": None, "stderr": "", "timed_out": False,
            "wine_time": None}
    try:
        starter = subprocess.Popen(command, env=run["env"],
                                   stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE)
        # Popen returns once the child has become `wine`: when Wine's part of
        # the route begins.
        done["wine_time"] = time.time()
        try:
            _, stderr = starter.communicate(timeout=run["timeout_s"] + 30)
        except subprocess.TimeoutExpired:
            starter.kill()
            starter.wait()
            done["timed_out"] = True
        else:
            done["status"] = starter.returncode
            done["stderr"] = stderr.decode(errors="replace").strip()
    except OSError as problem:
        done["stderr"] = "could not start the request starter: %s" % problem
    write_json(os.path.join(state, "done-%d.json" % run["id"]), done)
    return 0


if __name__ == "__main__":
    sys.exit(main())
