#!/usr/bin/env python3
"""The texts generator (cmake/cp949_texts.py) on small lists: what it writes
for honest entries, and that it refuses, naming the line, what it cannot
write as the compiler reads it or as code page 949 holds it.

  cp949_texts_test.py <cp949_texts.py>
"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = None


def run(list_text):
    """(exit code, stderr, written header or None) for one list."""
    with tempfile.TemporaryDirectory() as folder:
        list_path = os.path.join(folder, "texts_list.h")
        out_path = os.path.join(folder, "out", "texts.h")
        with open(list_path, "w", encoding="utf-8") as f:
            f.write(list_text)
        done = subprocess.run([sys.executable, SCRIPT, list_path, out_path],
                              capture_output=True, text=True)
        header = None
        if os.path.exists(out_path):
            with open(out_path, "rb") as f:
                header = f.read().decode("ascii")
        return done.returncode, done.stderr, header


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
        self.assertEqual(header, (
            "// Made by cmake/cp949_texts.py from texts_list.h: edit the list, not this.\n"
            "#pragma once\n"
            "\n"
            "// clang-format off\n"
            'inline constexpr char kTitle[] = "\\xbc\\xb3\\xc4\\xa1 \\xc1\\xa1\\xb0\\xcb";\n'
            'inline constexpr char kCaption[] = "Error1";\n'
            'inline constexpr char kEmpty[] = "";\n'
            'inline constexpr char kDigitAfterHangul[] = '
            '"\\xc1\\xa2\\xb1\\xd9\\xc0\\xd4\\xb4\\xcf\\xb4\\xd9" "22.";\n'
            'inline constexpr char kLetterAfterHangul[] = '
            '"\\xb0\\xa1" "A \\xb0\\xaa" "B \\xb0\\xa1g";\n'
            'inline constexpr char kEscapes[] = '
            '"HKEY\\\\Soft \\"q\\" \\xc1\\xd9\\n\\xb4\\xd9\\xc0\\xbd";\n'
            "// clang-format on\n"))

    def test_an_unchanged_header_is_not_written_again(self):
        with tempfile.TemporaryDirectory() as folder:
            list_path = os.path.join(folder, "texts_list.h")
            out_path = os.path.join(folder, "texts.h")
            with open(list_path, "w", encoding="utf-8") as f:
                f.write(listing('X(kOk, "정상")'))
            for _ in range(2):
                subprocess.run([sys.executable, SCRIPT, list_path, out_path],
                               check=True)
                os.utime(out_path, ns=(1_000_000_000, 1_000_000_000))
            self.assertEqual(os.stat(out_path).st_mtime_ns, 1_000_000_000)
            with open(list_path, "w", encoding="utf-8") as f:
                f.write(listing('X(kOk, "문제")'))
            subprocess.run([sys.executable, SCRIPT, list_path, out_path],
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

    def test_a_line_that_is_not_one_entry(self):
        self.assert_refused(['X(kJoined, "a" "b")'], "texts_list.h:2",
                            "not an entry")
        self.assert_refused(['X(kNoSpace,"a")'], "not an entry")
        self.assert_refused(['X(Lowercase, "a")'], "not an entry")

    def test_a_name_given_twice(self):
        self.assert_refused(['X(kSame, "a")', 'X(kSame, "b")'],
                            "texts_list.h:3", "kSame", "already")


if __name__ == "__main__":
    SCRIPT = sys.argv.pop(1)
    unittest.main()
