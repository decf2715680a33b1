#!/usr/bin/env python3
"""The settings' generator refuses a table or a man page that breaks its rules, naming the row.

Usage: settings_gen_test.py GENERATOR [unittest's options]
"""
import os
import subprocess
import sys
import tempfile
import unittest

if len(sys.argv) < 2:
    sys.exit(__doc__.strip().splitlines()[-1])
GENERATOR = sys.argv[1]

ROW = '''
[[setting]]
name = "ZEPH_SCALE"
programs = ["miravel"]
kind = "choice"
field = "scale"
type = "Scale"
values = ["sharp", "pixels"]
default = "sharp"
help = "sharp or pixels: the window's scaling"
manual = "sharp or pixels: the window's scaling."
man = """
.B sharp
or
.BR pixels .
"""
'''
TABLE = 'programs = ["miravel", "unpack"]\n' + ROW
PAGE = '.SH ENVIRONMENT\n.\\" zeph-settings: here\n.SH EXIT STATUS\n'


def generate(table, *args):
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "settings.toml")
        with open(path, "w", encoding="utf-8") as f:
            f.write(table)
        files = []
        for i, arg in enumerate(args):
            if arg.startswith(".SH"):  # a man page's text
                arg_path = os.path.join(work, f"page{i}.1.in")
                with open(arg_path, "w", encoding="utf-8") as f:
                    f.write(arg)
                arg = arg_path
            files.append(arg.replace("OUT", work))
        r = subprocess.run([sys.executable, GENERATOR, path, *files], capture_output=True,
                           text=True, timeout=30)
        made = {}
        for name in sorted(os.listdir(work)):
            if not name.endswith((".toml", ".1.in")):
                with open(os.path.join(work, name), encoding="utf-8") as f:
                    made[name] = f.read()
        return r.returncode, r.stderr, made


class SettingsGenerator(unittest.TestCase):
    def test_a_good_table_makes_the_cpp_and_the_man_page(self):
        status, err, made = generate(TABLE, "cpp", "OUT")
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(sorted(made), ["settings_help.inc", "settings_read.inc",
                                        "settings_struct.h"])
        self.assertIn("Scale scale = Scale::sharp;", made["settings_struct.h"])
        status, err, made = generate(TABLE, "man", "miravel", PAGE, "OUT/page.1")
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(made["page.1"], ".SH ENVIRONMENT\n.TP\n.B ZEPH_SCALE\n.B sharp\nor\n"
                                         ".BR pixels .\n.SH EXIT STATUS\n")

    def test_a_row_that_breaks_a_rule_is_refused_by_name(self):
        cases = [
            ('default = "sharp"', 'default = "smooth"',
             "ZEPH_SCALE: default 'smooth' is not one of the values"),
            ('help = "sharp or pixels: the window\'s scaling"', 'help = "' + "x" * 66 + '"',
             "ZEPH_SCALE: the --help line is 80 columns, more than 79"),
            ('help =', 'hepl =', "ZEPH_SCALE: 'hepl' is not a key of a choice row"),
            ('manual = "sharp or pixels: the window\'s scaling."\n', "",
             "ZEPH_SCALE: no 'manual'"),
            ('programs = ["miravel"]', 'programs = ["viewer"]',
             "ZEPH_SCALE: programs are some of miravel, unpack"),
            ('values = ["sharp", "pixels"]', 'values = ["sharp", "auto"]',
             "ZEPH_SCALE: enumerators are one C++ name for each value"),
            ('kind = "choice"', 'kind = "number"', "ZEPH_SCALE: kind is one of choice, text,"),
        ]
        for old, new, fault in cases:
            with self.subTest(fault=fault):
                self.assertIn(old, TABLE)
                status, err, made = generate(TABLE.replace(old, new), "cpp", "OUT")
                self.assertEqual(status, 1)
                self.assertIn("settings_gen: " + fault, err)
                self.assertEqual(made, {})

    def test_two_rows_of_one_name_are_refused(self):
        status, err, _ = generate(TABLE + ROW.replace('"scale"', '"scale2"')
                                  .replace('"Scale"', '"Scale2"'), "cpp", "OUT")
        self.assertEqual(status, 1)
        self.assertIn("ZEPH_SCALE: a second row with this name", err)

    def test_a_man_page_needs_its_line_exactly_when_the_program_reads_a_setting(self):
        without = PAGE.replace('.\\" zeph-settings: here\n', "")
        cases = [("miravel", without, "miravel: its man page needs one line"),
                 ("miravel", PAGE + PAGE, "miravel: its man page needs one line"),
                 ("unpack", PAGE, "unpack: reads no setting, but its man page has a")]
        for program, page, fault in cases:
            with self.subTest(fault=fault):
                status, err, made = generate(TABLE, "man", program, page, "OUT/page.1")
                self.assertEqual(status, 1)
                self.assertIn("settings_gen: " + fault, err)
                self.assertEqual(made, {})


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[2:])
