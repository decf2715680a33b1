#!/usr/bin/env python3
"""Makes what comes from the settings' table (settings.toml): its C++ and the man pages' entries.

Usage: settings_gen.py TABLE cpp OUT_DIR
           settings_struct.h (struct Settings), settings_read.inc (read_table, for
           settings.cpp), settings_help.inc (SETTINGS_HELP, for host_options.cpp)
       settings_gen.py TABLE man PROGRAM TEMPLATE OUTPUT
           the template with its "zeph-settings" line replaced by the program's entries

A table that breaks a rule gets one line for each fault on standard error, and status 1.
"""
import keyword
import re
import sys
import tomllib

KINDS = {
    "choice": {"type", "values", "default"},
    "text": {"values", "default"},
    "path": {"values", "default", "empty"},
    "drives": {"values", "default"},
    "count": {"values", "default", "minimum", "maximum"},
}
COMMON = {"name", "programs", "kind", "field", "help", "man", "manual"}
OPTIONAL = {
    "choice": {"enumerators", "default_on_terminal", "path_field"},
    "path": {"refused"},
    "drives": {"sets_field"},
}
OPTIONAL_ANY = {"man_tag"}
HELP_COLUMNS = 79
USAGE = "usage: settings_gen.py TABLE cpp OUT_DIR | TABLE man PROGRAM TEMPLATE OUTPUT"
MARKER = '.\\" zeph-settings'
IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*$")
CXX_KEYWORDS = {"auto", "bool", "char", "class", "default", "delete", "double", "enum", "float",
                "int", "long", "new", "register", "short", "signed", "struct", "switch", "this",
                "union", "unsigned", "void", "volatile", "and", "or", "not", "xor"}


def identifier(text):
    return (isinstance(text, str) and bool(IDENTIFIER.match(text))
            and text not in CXX_KEYWORDS and not keyword.iskeyword(text))


class Table:
    def __init__(self, data):
        self.faults = []
        self.programs = data.get("programs", [])
        self.rows = data.get("setting", [])
        if not self.programs:
            self.fault("the table names no programs")
        for i, row in enumerate(self.rows):
            self.check_row(i, row)
        for key in ("name", "field", "type"):
            seen = set()
            for row in self.rows:
                if key in row and row[key] in seen:
                    self.fault(f"{row[key]}: a second row with this {key}")
                seen.add(row.get(key))
        width = self.name_width()
        for row in self.rows:
            line = help_line(row, width)
            if len(line) > HELP_COLUMNS:
                self.fault(f"{row.get('name')}: the --help line is {len(line)} columns, more than "
                           f"{HELP_COLUMNS}")

    def fault(self, text):
        self.faults.append(text)

    def check_row(self, i, row):
        name = row.get("name", f"row {i + 1}")
        if not re.match(r"ZEPH_[A-Z0-9_]+(_x)?$", str(name)):
            self.fault(f"{name}: a name is ZEPH_ and capitals, digits or _ (and _x for each drive)")
        kind = row.get("kind")
        if kind not in KINDS:
            self.fault(f"{name}: kind is one of {', '.join(KINDS)}")
            return
        allowed = COMMON | KINDS[kind] | OPTIONAL.get(kind, set()) | OPTIONAL_ANY
        for key in sorted(set(row) - allowed):
            self.fault(f"{name}: '{key}' is not a key of a {kind} row")
        missing = sorted((COMMON | KINDS[kind]) - set(row))
        for key in missing:
            self.fault(f"{name}: no '{key}'")
        if missing:
            return
        programs = row["programs"]
        if not programs or any(p not in self.programs for p in programs):
            self.fault(f"{name}: programs are some of {', '.join(self.programs)}")
        if not identifier(row["field"]):
            self.fault(f"{name}: field '{row['field']}' is not a C++ name")
        for key in ("help", "manual"):
            text = row[key]
            if not isinstance(text, str) or not text.isascii() or "\n" in text or not text.strip():
                self.fault(f"{name}: {key} is one line of plain ASCII")
        if not isinstance(row["man"], str) or not row["man"].strip():
            self.fault(f"{name}: man is a text")
        if (kind == "drives") != name.endswith("_x"):
            self.fault(f"{name}: a name ends in _x when its kind is drives, and only then")
        if kind == "path" and row["empty"] not in ("unset", "refused"):
            self.fault(f"{name}: empty is unset or refused")
        if kind == "choice":
            self.check_choice(name, row)
        elif not isinstance(row["values"], str):
            self.fault(f"{name}: values of a {kind} row are one text")
        if "sets_field" in row and not identifier(row["sets_field"]):
            self.fault(f"{name}: sets_field '{row['sets_field']}' is not a C++ name")
        if kind == "count":
            self.check_count(name, row)

    def check_count(self, name, row):
        low, high = row["minimum"], row["maximum"]
        if not (isinstance(low, int) and isinstance(high, int) and 0 < low <= high):
            self.fault(f"{name}: minimum and maximum are numbers, 0 < minimum <= maximum")
        if not re.match(r"[a-z]+$", str(row["default"])):
            self.fault(f"{name}: the default of a count is a word (a count of 0)")

    def check_choice(self, name, row):
        values = row["values"]
        if not isinstance(values, list) or not values or len(set(values)) != len(values):
            self.fault(f"{name}: values are a list of different texts")
            return
        enumerators = row.get("enumerators", values)
        if len(enumerators) != len(values) or not all(identifier(e) for e in enumerators):
            self.fault(f"{name}: enumerators are one C++ name for each value")
        if not identifier(row["type"]):
            self.fault(f"{name}: type '{row['type']}' is not a C++ name")
        for key in ("default", "default_on_terminal"):
            if key in row and row[key] not in values:
                self.fault(f"{name}: {key} '{row[key]}' is not one of the values")
        with_path = [v for v in values if v.endswith(":PATH")]
        if len(with_path) > 1 or bool(with_path) != ("path_field" in row):
            self.fault(f"{name}: a value X:PATH goes with a path_field, one at most")
        elif with_path and not identifier(row["path_field"]):
            self.fault(f"{name}: path_field '{row['path_field']}' is not a C++ name")

    def name_width(self):
        return max((len(r.get("name", "")) for r in self.rows), default=0) + 2

    def rows_of(self, program):
        return [r for r in self.rows if program in r["programs"]]


def help_line(row, width):
    return "  " + row.get("name", "").ljust(width) + row.get("help", "")


def cxx_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def enumerators(row):
    return row.get("enumerators", row["values"])


HEADER = ("// Made by platform/core/settings_gen.py from platform/core/settings.toml: edit the "
          "table.\n")


def settings_struct(table):
    out = [HEADER, "#pragma once\n#include <array>\n#include <optional>\n#include <string>\n",
           "#include <vector>\n\nnamespace zeph {\n\n",
           "// The emulated PC's settings: a member for each row of the settings' table.\n",
           "struct Settings {\n"]
    for row in table.rows:
        name, field, kind = row["name"], row["field"], row["kind"]
        if kind == "choice":
            names = enumerators(row)
            default = names[row["values"].index(row["default"])]
            out.append(f"    enum class {row['type']} {{ {', '.join(names)} }};\n")
            out.append(f"    {row['type']} {field} = {row['type']}::{default};  // {name}\n")
            if "path_field" in row:
                out.append(f"    std::string {row['path_field']};  // {name}'s PATH\n")
        elif kind == "text":
            out.append(f"    std::string {field};  // {name}\n")
        elif kind == "path":
            out.append(f"    std::optional<std::string> {field};  // {name}\n")
        elif kind == "drives":
            out.append(f"    std::array<std::vector<std::string>, 26> {field};  // {name}\n")
            if "sets_field" in row:
                out.append(f"    std::array<bool, 26> {row['sets_field']}{{}};  // {name}'s "
                           "disk sets\n")
        elif kind == "count":
            out.append(f"    int {field} = 0;  // {name}; 0: {row['default']}\n")
    out.append("};\n\n}  // namespace zeph\n")
    return "".join(out)


def read_call(row):
    name, field, kind = cxx_string(row["name"]), "s." + row["field"], row["kind"]
    accepted = cxx_string(row["values"] if kind != "choice" else ", ".join(row["values"]))
    if kind == "choice":
        choices = []
        for value, enumerator in zip(row["values"], enumerators(row)):
            e = f"Settings::{row['type']}::{enumerator}"
            if value.endswith(":PATH"):
                choices.append(f"{{{cxx_string(value[:-4])}, {e}, &s.{row['path_field']}}}")
            else:
                choices.append(f"{{{cxx_string(value)}, {e}}}")
        return f"read_choice(lookup, {name}, {{{', '.join(choices)}}}, {accepted}, {field}, error)"
    if kind == "text":
        return f"read_text(lookup, {name}, {field})"
    if kind == "count":
        return (f"read_count(lookup, {name}, {cxx_string(row['default'])}, {row['minimum']}, "
                f"{row['maximum']}, {accepted}, {field}, error)")
    if kind == "path":
        refused = ", ".join(cxx_string(v) for v in row.get("refused", []))
        empty = "Empty::" + row["empty"]
        return (f"read_path(lookup, {name}, {empty}, {{{refused}}}, {accepted}, {field}, "
                "error)")
    sets = f"&s.{row['sets_field']}" if "sets_field" in row else "nullptr"
    return (f"read_drives(lookup, {cxx_string(row['name'][:-1])}, {accepted}, {field}, {sets}, "
            "error)")


def settings_read(table):
    out = [HEADER, "// Reads the variables in the table's order; false at the first one refused.\n",
           "bool read_table(const EnvLookup& lookup, bool stdio_is_terminal, Settings& s,\n",
           "                std::string& error) {\n"]
    for row in table.rows:
        if "default_on_terminal" in row:
            e = enumerators(row)[row["values"].index(row["default_on_terminal"])]
            out.append(f"    if (stdio_is_terminal) s.{row['field']} = "
                       f"Settings::{row['type']}::{e};\n")
    out.append("    return " + " &&\n           ".join(read_call(r) for r in table.rows) + ";\n}\n")
    return "".join(out)


def settings_help(table):
    width = table.name_width()
    out = [HEADER, "// Each program's settings lines of --help, in the table's order.\n",
           "constexpr ProgramSettingsHelp SETTINGS_HELP[] = {\n"]
    for program in table.programs:
        rows = table.rows_of(program)
        if rows:
            lines = "\n".join("     " + cxx_string(help_line(r, width) + "\n") for r in rows)
            out.append(f"    {{{cxx_string(program)},\n{lines}}},\n")
    out.append("};\n")
    return "".join(out)


def man_entries(rows):
    out = []
    for row in rows:
        out.append(".TP\n" + row.get("man_tag", ".B " + row["name"]) + "\n")
        out.append(row["man"].strip("\n") + "\n")
    return "".join(out)


def man_page(table, program, template):
    """The page, or None and why not."""
    lines = template.splitlines(keepends=True)
    at = [i for i, line in enumerate(lines) if line.startswith(MARKER)]
    rows = table.rows_of(program)
    if rows and len(at) != 1:
        return None, f"{program}: its man page needs one line {MARKER} for its settings"
    if not rows and at:
        return None, f"{program}: reads no setting, but its man page has a {MARKER} line"
    if at:
        lines[at[0]] = man_entries(rows)
    return "".join(lines), None


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def fail(faults):
    for f in faults:
        print(f"settings_gen: {f}", file=sys.stderr)
    sys.exit(1)


def main(argv):
    if len(argv) < 3 or argv[2] not in ("cpp", "man"):
        fail([USAGE])
    try:
        with open(argv[1], "rb") as f:
            table = Table(tomllib.load(f))
    except (OSError, tomllib.TOMLDecodeError) as e:
        fail([f"{argv[1]}: {e}"])
    if table.faults:
        fail(table.faults)
    if argv[2] == "cpp" and len(argv) == 4:
        write(f"{argv[3]}/settings_struct.h", settings_struct(table))
        write(f"{argv[3]}/settings_read.inc", settings_read(table))
        write(f"{argv[3]}/settings_help.inc", settings_help(table))
    elif argv[2] == "man" and len(argv) == 6:
        program, template, output = argv[3:]
        if program not in table.programs:
            fail([f"{program}: not a program of the table"])
        with open(template, encoding="utf-8") as f:
            page, fault = man_page(table, program, f.read())
        if fault:
            fail([fault])
        write(output, page)
    else:
        fail([USAGE])


if __name__ == "__main__":
    main(sys.argv)
