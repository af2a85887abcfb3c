#!/usr/bin/env python3
"""The texts generator (cmake/cp949_texts.py) on small lists: what it writes
for honest entries, as constants and as a list again, and that it refuses,
naming the line, what it cannot write as the compiler reads it or as code
page 949 holds it.

  cp949_texts_test.py <cp949_texts.py>
"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None


def run(list_text, kind="constants"):
    """(exit code, stderr, written header or None) for one list."""
    with tempfile.TemporaryDirectory() as folder:
        list_path = os.path.join(folder, "texts_list.h")
        out_path = os.path.join(folder, "out", "texts.h")
        with open(list_path, "w", encoding="utf-8") as f:
            f.write(list_text)
        done = subprocess.run(
            [sys.executable, SCRIPT, kind, list_path, out_path],
            capture_output=True, text=True)
        header = None
        if os.path.exists(out_path):
            with open(out_path, "rb") as f:
                header = f.read().decode("ascii")
        return done.returncode, done.stderr, header


# What every header the generator writes begins and ends with.
HEADER_START = (
    "// Made by cmake/cp949_texts.py from texts_list.h: edit the list, not this.\n"
    "#pragma once\n"
    "\n"
    "// clang-format off\n")
HEADER_END = "// clang-format on\n"


def listing(*entries):
    return ("#define TEXTS(X) \\\n" +
            "".join(f"  {entry} \\\n" for entry in entries) + "\n")


class HonestLists(unittest.TestCase):
    def test_texts_become_cp949_literals_in_list_order(self):
        code, error, header = run(listing(
            'X(kTitle, "설치 점검")',
            '/* a comment between entries */',
            'X(kCaption, "Error1")',
            'X(kEmpty, "")',
            'X(kDigitAfterHangul, "접근입니다22.")',
            'X(kLetterAfterHangul, "가A 값B 가g")',
            'X(kEscapes, "HKEY\\\\Soft \\"q\\" 줄\\n다음")',
        ))
        self.assertEqual((code, error), (0, ""))
        self.assertEqual(header, HEADER_START + (
            'inline constexpr char kTitle[] = "\\xbc\\xb3\\xc4\\xa1 \\xc1\\xa1\\xb0\\xcb";\n'
            'inline constexpr char kCaption[] = "Error1";\n'
            'inline constexpr char kEmpty[] = "";\n'
            'inline constexpr char kDigitAfterHangul[] = '
            '"\\xc1\\xa2\\xb1\\xd9\\xc0\\xd4\\xb4\\xcf\\xb4\\xd9" "22.";\n'
            'inline constexpr char kLetterAfterHangul[] = '
            '"\\xb0\\xa1" "A \\xb0\\xaa" "B \\xb0\\xa1g";\n'
            'inline constexpr char kEscapes[] = '
            '"HKEY\\\\Soft \\"q\\" \\xc1\\xd9\\n\\xb4\\xd9\\xc0\\xbd";\n') + HEADER_END)

    def test_a_list_of_several_texts_an_entry_is_written_again_in_cp949(self):
        code, error, header = run(
            "#define RULES(X) \\\n"
            "  /* a group */ \\\n"
            '  X(kNone, "", "no rule", "규칙 없음") \\\n'
            '  X(kCutEscape, "cut-escape", \\\n'
            '    "a cut % escape", \\\n'
            '    "잘린 % 이스케이프") \\\n'
            "  /* end */\n", kind="list")
        self.assertEqual((code, error), (0, ""))
        self.assertEqual(header, HEADER_START + (
            "#define RULES_CP949(X) \\\n"
            '  X(kNone, "", "no rule", "\\xb1\\xd4\\xc4\\xa2 \\xbe\\xf8\\xc0\\xbd") \\\n'
            '  X(kCutEscape, "cut-escape", "a cut % escape", '
            '"\\xc0\\xdf\\xb8\\xb0 % \\xc0\\xcc\\xbd\\xba\\xc4\\xc9\\xc0\\xcc\\xc7\\xc1") \\\n'
            "  /* the end of the list */\n") + HEADER_END)

    def test_an_unchanged_header_is_not_written_again(self):
        with tempfile.TemporaryDirectory() as folder:
            list_path = os.path.join(folder, "texts_list.h")
            out_path = os.path.join(folder, "texts.h")
            with open(list_path, "w", encoding="utf-8") as f:
                f.write(listing('X(kOk, "정상")'))
            for _ in range(2):
                subprocess.run(
                    [sys.executable, SCRIPT, "constants", list_path, out_path],
                    check=True)
                os.utime(out_path, ns=(1_000_000_000, 1_000_000_000))
            self.assertEqual(os.stat(out_path).st_mtime_ns, 1_000_000_000)
            with open(list_path, "w", encoding="utf-8") as f:
                f.write(listing('X(kOk, "문제")'))
            subprocess.run(
                [sys.executable, SCRIPT, "constants", list_path, out_path],
                check=True)
            self.assertNotEqual(os.stat(out_path).st_mtime_ns, 1_000_000_000)


class RefusedLists(unittest.TestCase):
    def assert_refused(self, entries, *named):
        code, error, header = run(listing(*entries))
        self.assertEqual(code, 1)
        self.assertIsNone(header, "nothing is written for a refused list")
        for part in named:
            self.assertIn(part, error)

    def test_a_text_cp949_cannot_hold(self):
        # Honest twin: the euro sign and the ellipsis are in code page 949.
        self.assertEqual(run(listing('X(kFine, "€ …")'))[0], 0)
        self.assert_refused(['X(kFine, "정상")', 'X(kAccented, "café")'],
                            "texts_list.h:3", "kAccented", "'é'", "U+00E9")
        self.assert_refused(['X(kFace, "웃음 😀")'], "kFace", "U+1F600")

    def test_an_escape_other_than_backslash_quote_newline(self):
        self.assertEqual(run(listing('X(kFine, "a\\\\b\\"c\\nd")'))[0], 0)
        self.assert_refused(['X(kTab, "a\\tb")'], "texts_list.h:2", "kTab",
                            "\\t")
        self.assert_refused(['X(kHex, "\\xb0\\xa1")'], "kHex", "\\x")

    def test_what_is_not_an_entry(self):
        # Honest twin: spacing and a comment between entries are the
        # compiler's to read as it likes.
        self.assertEqual(run(listing('X(kA,"a") /* b */ X( kB , "b" )'))[0], 0)
        self.assert_refused(['X(kJoined, "a" "b")'], "texts_list.h:2",
                            "kJoined", "','")
        self.assert_refused(['X(kFine, "a")', 'Y(kOther, "b")'],
                            "texts_list.h:3", "not an entry")
        self.assert_refused(['X(kNamed, kOther)'], "kNamed",
                            "string literal")
        self.assert_refused(['X(lowercase, "a")'], "lowercase",
                            "not a constant's name")
        self.assert_refused(['X(kOpen, "a"'], "ends inside an entry")

    def test_constants_take_one_text_an_entry(self):
        self.assert_refused(['X(kTwo, "a", "b")'], "texts_list.h:2", "kTwo",
                            "2 texts")

    def test_a_file_of_other_than_one_list(self):
        code, error, header = run('X(kLoose, "a")\n')
        self.assertEqual((code, header), (1, None))
        self.assertIn("0 lists", error)
        code, error, header = run(listing('X(kA, "a")') +
                                  listing('X(kB, "b")'))
        self.assertEqual((code, header), (1, None))
        self.assertIn("2 lists", error)

    def test_a_name_given_twice(self):
        self.assert_refused(['X(kSame, "a")', 'X(kSame, "b")'],
                            "texts_list.h:3", "kSame", "already")


if __name__ == "__main__":
    SCRIPT = sys.argv.pop(1)
    unittest.main()
