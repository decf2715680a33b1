#!/usr/bin/env python3
"""scripts/check-layers on scratch copies of the tree, each with one breach planted.

Usage: check_layers_test.py SOURCE_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = None

# What is planted where, and what the script must say about it.
INCLUDES = [
    ("a relative include of the machine from the clock", "platform/core/clock.cpp",
     '"../../machine/machine.h"',
     ['includes "../../machine/machine.h" (machine/machine.h), which climbs out of its folder',
      'includes "../../machine/machine.h" (machine/machine.h), a layer above its own']),
    ("an angle-bracket include of the machine from the clock", "platform/core/clock.cpp",
     "<machine/machine.h>", ["includes <machine/machine.h>, a layer above its own"]),
    ("the viewer including the installer's copy engine", "viewer/view_loop.cpp",
     '"install/copy_engine.h"', ['includes "install/copy_engine.h", another program\'s']),
    ("the viewer including the terminal display", "viewer/view_loop.cpp",
     '"console/terminal/terminal_display.h"',
     ['includes "console/terminal/terminal_display.h", a display\'s']),
    ("unpack including the headless display", "tools/unpack/main.cpp",
     '"console/headless/headless_display.h"',
     ['includes "console/headless/headless_display.h", a display\'s']),
    ("the decoder including the installer", "uncompress/lz_full.cpp", '"install/state.h"',
     ['includes "install/state.h", another program\'s']),
    ("the installer including a private header of the decoder", "install/decompress_phase.cpp",
     '"uncompress/private/lzhuf.h"',
     ['includes "uncompress/private/lzhuf.h", a header private to uncompress/']),
    ("a relative include of a private header from the folder above", "console/conio.cpp",
     '"terminal/private/key_parser.h"',
     ['includes "terminal/private/key_parser.h" (console/terminal/private/key_parser.h), '
      "a header private to console/terminal/"]),
]


def copy_tree(dest):
    """The sources, the CMake files and the script: what check-layers reads."""
    keep = (".cpp", ".h", ".c", "CMakeLists.txt")

    def ignore(folder, names):
        return [n for n in names
                if not os.path.isdir(os.path.join(folder, n)) and not n.endswith(keep)]

    for top in ["platform", "console", "uncompress", "intro", "viewer", "install", "machine",
                "tests", "bench", "tools"]:
        shutil.copytree(os.path.join(SOURCE, top), os.path.join(dest, top), ignore=ignore)
    os.makedirs(os.path.join(dest, "scripts"))
    shutil.copy(os.path.join(SOURCE, "scripts", "check-layers"), os.path.join(dest, "scripts"))


def plant(root, rel, line):
    path = os.path.join(root, rel)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    with open(path, "w", encoding="utf-8") as f:
        f.write(line + "\n" + text)


def check(root):
    run = subprocess.run([sys.executable, os.path.join(root, "scripts", "check-layers")],
                         capture_output=True, text=True)
    return run.returncode, run.stdout


class CheckLayers(unittest.TestCase):
    def tree(self):
        """A fresh scratch copy of the tree, removed after the test."""
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        copy_tree(scratch.name)
        return scratch.name

    def test_the_tree_as_it_is_passes(self):
        status, out = check(self.tree())
        self.assertEqual(status, 0, out)
        self.assertIn("no breach, no cycle", out)

    def test_each_planted_include_fails_and_is_named(self):
        for name, rel, header, expected in INCLUDES:
            with self.subTest(name):
                root = self.tree()
                plant(root, rel, "#include " + header)
                status, out = check(root)
                self.assertEqual(status, 1, out)
                for message in expected:
                    self.assertIn(f"check-layers: {rel}: {message}", out)

    def test_planted_links_fail_and_are_named(self):
        for rel, line, expected in [
            ("viewer/CMakeLists.txt", "target_link_libraries(zeph_viewer PUBLIC zeph_install)",
             "zeph_viewer (viewer): links zeph_install, another program's"),
            ("install/CMakeLists.txt", "target_link_libraries(zeph_install PUBLIC zeph_headless)",
             "zeph_install (install): links zeph_headless"),
        ]:
            with self.subTest(line):
                root = self.tree()
                plant(root, rel, line)
                status, out = check(root)
                self.assertEqual(status, 1, out)
                self.assertIn("check-layers: " + expected, out)


if __name__ == "__main__":
    SOURCE = sys.argv.pop(1)
    unittest.main()
