#!/usr/bin/env python3
"""The settings' table against what is made from it and what repeats it: each program's --help
lines, each built man page's ENVIRONMENT entries, and the manual's table of settings.

Usage: settings_table_test.py TABLE BIN_DIR MAN_DIR MANUAL [unittest's options]
"""
import os
import re
import subprocess
import sys
import tomllib
import unittest

if len(sys.argv) < 5:
    sys.exit(__doc__.strip().splitlines()[-1])
TABLE, BIN_DIR, MAN_DIR, MANUAL = sys.argv[1:5]
# Each program's command in the build and its man page.
PROGRAMS = {"miravel": ("miravel", "miravel"), "install": ("install", "zeph-install"),
            "unpack": ("unpack", "zeph-unpack")}
HEADING = "Settings of the emulated PC, from the environment:"


def load_table():
    with open(TABLE, "rb") as f:
        return tomllib.load(f)


def rows_of(table, program):
    return [r for r in table["setting"] if program in r["programs"]]


def help_of(command):
    env = {k: v for k, v in os.environ.items() if not k.startswith("ZEPH_")}
    r = subprocess.run([os.path.join(BIN_DIR, command), "--help"], env=env,
                       capture_output=True, text=True, timeout=30, stdin=subprocess.DEVNULL)
    assert r.returncode == 0, r.stderr
    return r.stdout


def settings_block(text):
    """The lines after the heading, up to the blank line that ends them."""
    lines = text.splitlines()
    if HEADING not in lines:
        return None
    block = lines[lines.index(HEADING) + 1:]
    return block[:block.index("")] if "" in block else block


def environment_entries(page):
    """The ENVIRONMENT section's .TP entries: (tag line, the lines after it) for each."""
    section = re.search(r"^\.SH ENVIRONMENT\n(.*?)^\.SH ", page, re.S | re.M).group(1)
    entries = []
    for chunk in re.split(r"^\.TP\n", section, flags=re.M)[1:]:
        tag, _, body = chunk.partition("\n")
        body = re.split(r"^\.(?:PP|SH)\b", body, flags=re.M)[0]
        entries.append((tag, body.strip("\n")))
    return entries


def manual_rows(data):
    """The manual's table of settings: (name, its text with the lines joined) for each row."""
    text = data.decode("cp437")
    chapter = text[text.index("SETTINGS OF THE EMULATED PC"):]
    box = chapter[chapter.index(" \u250c"):chapter.index(" \u2514")]
    rows = []
    for line in box.split("\r\n")[1:-1]:
        cells = [c.strip() for c in line.split("\u2502")]
        assert len(cells) == 4 and cells[0] == cells[3] == "", repr(line)
        if cells[1]:
            rows.append([cells[1], cells[2]])
        else:
            rows[-1][1] += " " + cells[2]
    return [tuple(r) for r in rows]


class SettingsTable(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.table = load_table()

    def test_every_program_s_help_lists_its_rows_in_order(self):
        for program, (command, _) in PROGRAMS.items():
            with self.subTest(program=program):
                rows = rows_of(self.table, program)
                block = settings_block(help_of(command))
                if not rows:
                    self.assertIsNone(block)
                    continue
                self.assertIsNotNone(block)
                lines = [re.fullmatch(r"  (ZEPH_\S+) {2,}(\S.*)", line) for line in block]
                self.assertTrue(all(lines), block)
                self.assertEqual([m.groups() for m in lines],
                                 [(r["name"], r["help"]) for r in rows])
                self.assertLessEqual(max(len(line) for line in block), 79)

    def test_every_man_page_s_environment_has_its_rows_once_in_order(self):
        for program, (_, page) in PROGRAMS.items():
            with self.subTest(program=program):
                with open(os.path.join(MAN_DIR, page + ".1.in"), encoding="utf-8") as f:
                    text = f.read()
                self.assertNotIn("zeph-settings", text)
                settings = [e for e in environment_entries(text) if "ZEPH_" in e[0]]
                expected = [(r.get("man_tag", ".B " + r["name"]), r["man"].strip("\n"))
                            for r in rows_of(self.table, program)]
                self.assertEqual(settings, expected)

    def test_the_manual_s_table_holds_every_row_in_order(self):
        with open(MANUAL, "rb") as f:
            rows = manual_rows(f.read())
        self.assertEqual(rows, [(r["name"], r["manual"]) for r in self.table["setting"]])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[5:])
