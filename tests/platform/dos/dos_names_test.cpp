/*
 * Checks the pure name rules, which work on strings alone and touch no host file. A program's text
 * is first brought to its canonical upper case 8.3 form, host names pass a stricter gate, and
 * patterns are matched against names already in that form. Path parsing builds on the same rules
 * and adds the drive and its current directory; path_text goes the other way, from drive and names
 * back to text.
 */
#include "platform/dos/dos_names.h"

#include <gtest/gtest.h>

namespace zeph::dos_names {
namespace {

// Blanks at the end of the name or of the extension are dropped, as is a dot with nothing behind
// it. A blank in front or inside, a second dot, an empty name, a part that is too long, a wildcard
// or a byte outside ASCII makes the name invalid; nothing is cut to fit.
TEST(DosNames, CanonicalFormOfProgramNames) {
    struct Case {
        const char* given;
        const char* canonical;  // nullptr: no 8.3 name
    } cases[] = {
        {"map.dat", "MAP.DAT"},
        {"MAP .DAT", "MAP.DAT"},
        {"MAP.DA ", "MAP.DA"},
        {"ZEPH", "ZEPH"},
        {"zeph.", "ZEPH"},
        {"TMPFILE", "TMPFILE"},
        {"ABCDEFGH.XYZ", "ABCDEFGH.XYZ"},
        {"A_B-C$~!.{}", "A_B-C$~!.{}"},
        {"ABCDEFGHI", nullptr},
        {"A.XYZW", nullptr},
        {"MY FILE", nullptr},
        {" MAP", nullptr},
        {"A.B.C", nullptr},
        {"", nullptr},
        {".DAT", nullptr},
        {"A+B", nullptr},
        {"A*", nullptr},
        {"\xe9t\xe9", nullptr},
    };
    for (const auto& c : cases) {
        auto got = canonical(c.given);
        if (c.canonical) {
            EXPECT_EQ(got, std::optional<std::string>(c.canonical)) << c.given;
        } else {
            EXPECT_FALSE(got) << c.given;
        }
    }
}

// Only the case may differ. "MAP .DAT" is good from a program, which means MAP.DAT by it, but a
// host file of that very name stays unseen.
TEST(DosNames, HostEntriesMustBeExactly83) {
    EXPECT_EQ(host_entry("map.dat"), "MAP.DAT");
    EXPECT_EQ(host_entry("Disk1"), "DISK1");
    for (const char* unseen : {"MAP .DAT", "name.", ".profile", "longername.txt", "a b",
                               "archive.tar.gz", "file.html", "na\xc3\xafve"}) {
        EXPECT_FALSE(host_entry(unseen)) << unseen;
    }
}

// The rows follow from comparing name and extension as fields of 8 and 3 characters padded with
// blanks. "M?.DAT" fails on MAP.DAT because its third place is a blank against P.
TEST(DosNames, WildcardsMatchAsInDos) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "MAP.DAT", true},      {"*.*", "ZEPH", true},
        {"*", "ZEPH", true},           {"*", "MAP.DAT", false},
        {"*.DAT", "MAP.DAT", true},    {"*.DAT", "MAP.DA", false},
        {"M?P.DAT", "MAP.DAT", true},  {"MA?.DAT", "MA.DAT", true},  // '?' matches the padding
        {"M?.DAT", "MAP.DAT", false},  {"*A.DAT", "MAP.DAT", true},  // behind '*' nothing counts
        {"MAP.*", "MAP", true},        {"MAP.DAT", "MAP.DAT", true},
        {"MAP.DAT", "MAP.DAX", false}, {"????????.???", "ABCDEFGH.XYZ", true},
    };
    for (const auto& c : cases) {
        // The second argument lets wildcards through, which canonical otherwise refuses.
        auto p = canonical(c.pattern, true);
        ASSERT_TRUE(p) << c.pattern;
        EXPECT_EQ(matches(*p, c.name), c.match) << c.pattern << " ~ " << c.name;
    }
}

TEST(DosNames, PathsResolveAgainstTheDrivesCurrentDirectory) {
    CurrentDirs cwd;
    cwd[0] = {"DISK1"};
    cwd[2] = {"GAMES", "ZEPH"};
    struct Case {
        const char* text;
        int drive;
        std::vector<std::string> names;
        PathError error;
    } cases[] = {
        {"A:MARKER", 0, {"DISK1", "MARKER"}, PathError::none},
        {"a:\\marker", 0, {"MARKER"}, PathError::none},
        {"\\ZEPH", 2, {"ZEPH"}, PathError::none},
        {"swap.dat", 2, {"GAMES", "ZEPH", "SWAP.DAT"}, PathError::none},
        {"..\\X", 2, {"GAMES", "X"}, PathError::none},
        {"C:\\..\\..\\X", 2, {"X"}, PathError::none},
        {"C:..\\..\\..\\..", 2, {}, PathError::none},
        {"C:\\.\\GAMES\\.", 2, {"GAMES"}, PathError::none},
        {"C:/GAMES/ZEPH", 2, {"GAMES", "ZEPH"}, PathError::none},
        {"C:\\", 2, {}, PathError::none},
        {"B:", 1, {}, PathError::none},
        {"C:\\MAP .DAT", 2, {"MAP.DAT"}, PathError::none},
        {"1:\\X", 0, {}, PathError::invalid_drive},
        {"C:\\GAMES\\", 2, {}, PathError::bad_path},
        {"C:\\\\GAMES", 2, {}, PathError::bad_path},
        {"C:\\TOOLONGNAME\\X", 2, {}, PathError::bad_path},
        {"C:\\GAMES\\TOOLONGNAME", 2, {}, PathError::bad_name},
        {"C:\\*.*", 2, {}, PathError::bad_name},
    };
    // The current drive is 2, so text without a letter resolves on C:. A fault in the last name is
    // bad_name; one in a directory before it, or an empty name as after a closing backslash, is
    // bad_path. Drive and names are compared only when there is no error.
    for (const auto& c : cases) {
        auto r = parse_path(c.text, 2, cwd);
        EXPECT_EQ(r.error, c.error) << c.text;
        if (c.error != PathError::none) continue;
        EXPECT_EQ(r.path.drive, c.drive) << c.text;
        EXPECT_EQ(r.path.names, c.names) << c.text;
    }
    EXPECT_EQ(parse_path("C:\\GAMES\\*.*", 2, cwd, true).path.names,
              (std::vector<std::string>{"GAMES", "*.*"}));
    // Wildcards are allowed in the last name only.
    EXPECT_EQ(parse_path("C:\\G*\\X", 2, cwd, true).error, PathError::bad_path);
}

TEST(DosNames, PathText) {
    EXPECT_EQ(path_text(2, {}), "C:\\");
    EXPECT_EQ(path_text(0, {"GAMES", "ZEPH"}), "A:\\GAMES\\ZEPH");
}

}  // namespace
}  // namespace zeph::dos_names
