"""Request intake: the argument count, the prefix and length checks, the
decoding and the field splitting, as the real program does them.

Where a request passes intake, the scenario lays out an installed launcher
and asks for "uninstgame": the launcher helper then receives "14 <argument>",
which shows exactly what intake made of the request.
"""

from quillarch_e2e import (DEFAULT_START_DIR, PREFIX, REFUSED_URL,
                           WRONG_ARGUMENT_COUNT, Scenario, Start, launcher,
                           launcher_helper, request)

LAUNCHER = launcher()
HELPER = launcher_helper()
# The first five fields of a request that reaches "uninstgame", encoded, and
# the length of their decoded text.
HEAD = "%5CGames%5CSample,205,info.ini,,uninstgame,"
HEAD_DECODED_LENGTH = len(r"\Games\Sample,205,info.ini,,uninstgame,")
# The decode buffer holds 1023 bytes and a terminator.
DECODED_LIMIT = 1023
URL_LIMIT = 4999


def uninstall(argument: bytes) -> Start:
    return Start(HELPER, b"14 " + argument, DEFAULT_START_DIR)


def accepted(name, url, argument: bytes, **more) -> Scenario:
    return Scenario(name, url=url, files=LAUNCHER,
                    starts=[uninstall(argument)], **more)


def refused(name, url, **more) -> Scenario:
    return Scenario(name, url=url, files=LAUNCHER, boxes=[REFUSED_URL], **more)


def silent(name, url, **more) -> Scenario:
    return Scenario(name, url=url, files=LAUNCHER, **more)


# A URL of exactly 4999 bytes whose field list ends, once decoded, at an early
# %00: what follows the zero byte is not decoded, so only the URL's own
# length limit applies.
LONG_WITH_ZERO = PREFIX + HEAD + "keep%00"
LONG_WITH_ZERO += "x" * (URL_LIMIT - len(LONG_WITH_ZERO))

# A decoded text of exactly 1023 bytes, from three times as many URL bytes.
FILL = DECODED_LIMIT - HEAD_DECODED_LENGTH

SCENARIOS = [
    # -- the argument count --------------------------------------------------
    Scenario("no argument", args=[], files=LAUNCHER,
             boxes=[WRONG_ARGUMENT_COUNT], exit_code=9),
    Scenario("two arguments, the first a valid request",
             args=[request(command="uninstgame", argument="x"), "x"],
             files=LAUNCHER, boxes=[WRONG_ARGUMENT_COUNT], exit_code=9),
    Scenario("an unquoted URL with a space is two arguments",
             command_tail=" " + PREFIX + HEAD + "a b", files=LAUNCHER,
             boxes=[WRONG_ARGUMENT_COUNT], exit_code=9),
    Scenario("a quoted URL with a space is one argument",
             command_tail=' "' + PREFIX + HEAD + 'a b"', files=LAUNCHER,
             starts=[uninstall(b"a b")]),
    refused("one empty argument", url=""),

    # -- the prefix ----------------------------------------------------------
    refused("prefix in capital letters", url="QUILLARCH:/?" + HEAD + "x"),
    refused("a second slash in place of the question mark",
            url="quillarch://" + HEAD + "x"),
    refused("shorter than the prefix", url="quillarch:"),
    silent("the prefix alone ends silently", url=PREFIX),

    # -- the length of the URL -----------------------------------------------
    accepted("4999 bytes with an early %00 are accepted and cut at the zero",
             url=LONG_WITH_ZERO, argument=b"keep"),
    refused("5000 bytes are refused, whatever follows",
            url=LONG_WITH_ZERO + "x"),

    # -- the decoded text ----------------------------------------------------
    accepted("a decoded text of 1023 bytes is accepted",
             url=PREFIX + HEAD + "%61" * FILL, argument=b"a" * FILL),
    refused("a decoded text of 1024 bytes is refused, not cut",
            url=PREFIX + HEAD + "%61" * (FILL + 1)),
    refused("a % with one byte after it at the end is refused",
            url=PREFIX + HEAD + "ab%4"),
    refused("a % at the very end is refused", url=PREFIX + HEAD + "ab%"),
    accepted("plus is a space, an encoded plus stays a plus",
             url=PREFIX + HEAD + "x+y%20z%2Bw", argument=b"x y z+w"),
    accepted("escapes in small letters; an encoded comma splits fields",
             url=PREFIX + "%5cGames%5cSample%2C205,info.ini,,uninstgame,z",
             argument=b"z"),
    accepted("bytes 0x80 to 0xFF pass unchanged, plain or encoded",
             url=PREFIX + HEAD + "%C7%D1%B1%DB" + "한글",
             argument="한글한글".encode("cp949")),

    # -- the field widths ----------------------------------------------------
    accepted("a field of 259 bytes is accepted",
             url=request(reserved="r" * 259, command="uninstgame",
                         argument="x"), argument=b"x"),
    refused("a field of 260 bytes is refused, not cut",
            url=request(reserved="r" * 260, command="uninstgame",
                        argument="x")),
    refused("a link spec of 260 bytes is refused",
            url=request(command="uninstgame", argument="x",
                        link_spec_1="l" * 260)),

    # -- the field list ------------------------------------------------------
    silent("five fields end silently", url=PREFIX + HEAD[:-1]),
    silent("nothing after the fifth comma ends silently", url=PREFIX + HEAD),
    silent("a %00 before the sixth field ends silently",
           url=PREFIX + "%5CGames%5CSample,205%00,info.ini,,uninstgame,x"),
    accepted("an empty argument followed by a comma is present",
             url=PREFIX + HEAD + ",", argument=b""),
    accepted("pieces after the eighth are ignored",
             url=PREFIX + HEAD + "arg,l1,l2,i,j", argument=b"arg"),

    # -- as a browser starts it ----------------------------------------------
    accepted("browser: the quillarch scheme starts the handler",
             url=request(command="uninstgame", argument="level 7"),
             argument=b"level 7", browser=True),
    refused("browser: a refused URL", url="quillarch://" + HEAD + "x",
            browser=True),
]
