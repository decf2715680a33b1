// The container operations on real files: round trips through the encoder, the stored
// forms, the messages, and damaged or unwritable files.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "tests/uncompress/test_files.h"
#include "tools/lzenc/lzenc.h"

namespace zeph::testing {
namespace {

using lzenc::Form;

// Shared by the suites below: put() writes a file into the test's folder and returns its full
// path, ready for an Uncompress call. host collects the messages and records or limits the file
// operations; tests with a loop clear host.messages between rounds, as it keeps growing.
class Containers : public ::testing::Test {
  protected:
    std::string put(const std::string& name, const Bytes& content) {
        write_file(dir.path(name), content);
        return dir.path(name);
    }
    TempDir dir;
    TestHost host;
};

// ---- Round trips ---------------------------------------------------------------------

struct RoundTrip {
    Form form;
    Kind kind;
    std::size_t size;
};

// The kind's name is found by its enum value, so the array must keep the order of Kind. GoogleTest
// needs each name to be unique and made of letters, digits and underscores.
std::string round_trip_name(const ::testing::TestParamInfo<RoundTrip>& info) {
    static const char* kinds[] = {"text", "binary", "random"};
    return std::string(lzenc::form_name(info.param.form)) + "_" + kinds[int(info.param.kind)] +
           "_" + std::to_string(info.param.size);
}

// Whole-stream forms hold at most 65500 bytes, so they skip 150000: 8 sizes by 3 kinds make 24
// cases each. The other three forms have 27 plus the large one, 28 each, 132 in all. The sizes sit
// around 60 and 4096, the longest match and the window of -lh1- coding.
std::vector<RoundTrip> round_trips() {
    std::vector<RoundTrip> cases;
    for (Form form : {Form::MIKT, Form::MIKP, Form::LZST, Form::LZSP, Form::LZPX}) {
        bool whole = form == Form::MIKT || form == Form::LZST;
        for (Kind kind : {Kind::text, Kind::binary, Kind::random}) {
            for (std::size_t size : {0, 1, 59, 60, 61, 4095, 4096, 65500, 150000}) {
                if (!whole || size <= 65500) cases.push_back({form, kind, size});
            }
        }
        // 2 MiB is 2097152 bytes; with at most 65500 in an LZPX chunk, such a picture needs at
        // least 33 chunks.
        if (!whole) cases.push_back({form, Kind::text, 2u << 20});
    }
    return cases;
}

// Containers brings the test base class with put(), dir and host; WithParamInterface adds just
// GetParam(), so the test base is inherited once.
class ContainerRoundTrip : public Containers, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(ContainerRoundTrip, UnpacksToTheOriginalBytes) {
    const RoundTrip& c = GetParam();
    Bytes data = make_data(c.kind, c.size, static_cast<unsigned>(c.size));
    // The header holds a zero and bytes above 0x7F, which would be lost or changed if it were
    // handled as a C string or cut to 7 bits.
    const lzenc::Header header = {1, 2, 3, 0xFE, 0, 0x80};
    std::string in = put("PACKED.DAT", lzenc::make_container(c.form, data, header));
    std::string out = dir.path("OUT.DAT");
    switch (c.form) {
        case Form::MIKT:
        case Form::MIKP:
            ASSERT_EQ(UncompressAll(in), 0);
            EXPECT_EQ(read_file(in), data);
            EXPECT_FALSE(dir.exists("tmpfile"));
            // The entry reads source>target: the unpacked bytes go to tmpfile first, which then
            // takes the packed file's name, so the packed data stays in place until the result is
            // complete.
            EXPECT_EQ(host.files.replaced, std::vector<std::string>{"tmpfile>PACKED.DAT"});
            EXPECT_TRUE(host.files.removed.empty());  // replaced in one rename, never deleted
            break;
        case Form::LZST:
        case Form::LZSP:
            ASSERT_EQ(UncompressAct(in, out), 0);
            EXPECT_EQ(read_file(out), lzenc::make_container(Form::UNCS, data, header));
            break;
        default:
            ASSERT_EQ(UncompressPic(in, out), 0);
            EXPECT_EQ(read_file(out), lzenc::make_container(Form::UNCP, data));
            break;
    }
    EXPECT_TRUE(host.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, ContainerRoundTrip, ::testing::ValuesIn(round_trips()),
                         round_trip_name);

// ---- Fixed layouts -------------------------------------------------------------------

TEST_F(Containers, TwoChunkPictureBecomesThe320ByteStoredForm) {
    Bytes a = make_data(Kind::text, 100), b = make_data(Kind::binary, 200);
    std::string in = put("P.PIC", lzenc::make_chunk_table(true, {a, b}));
    ASSERT_EQ(UncompressPic(in, dir.path("U.PIC")), 0);
    // Entry 0 is 12, the end of the magic and two entries (4 + 2 * 4). Entry 1 is 116, past the
    // first chunk's length field and its 100 bytes (12 + 4 + 100). The second chunk ends the file
    // at 116 + 4 + 200 = 320. All numbers are little-endian.
    Bytes want = {'U', 'N', 'C', 'P', 12, 0, 0, 0, 116, 0, 0, 0, 100, 0, 0, 0};
    want.insert(want.end(), a.begin(), a.end());
    for (std::uint8_t x : {200, 0, 0, 0}) want.push_back(x);
    want.insert(want.end(), b.begin(), b.end());
    EXPECT_EQ(want.size(), 320u);
    EXPECT_EQ(read_file(dir.path("U.PIC")), want);
}

TEST_F(Containers, PictureWithoutChunksIsTheMagicAlone) {
    // Entry 0 marks the end of the table, and so gives the number of chunks: (4 - 4) / 4 = 0. Zero
    // chunks is a valid picture, and its output has no table at all.
    std::string in = put("P.PIC", {'L', 'Z', 'P', 'X', 4, 0, 0, 0});
    ASSERT_EQ(UncompressPic(in, dir.path("U.PIC")), 0);
    EXPECT_EQ(read_file(dir.path("U.PIC")), (Bytes{'U', 'N', 'C', 'P'}));
}

TEST_F(Containers, StoredFormsReturnOneAndWriteNothing) {
    std::string act = put("S.ACT", lzenc::make_container(Form::UNCS, Bytes(50, 'x')));
    std::string pic = put("S.PIC", lzenc::make_container(Form::UNCP, Bytes(50, 'x')));
    // Status 1 tells the caller that the file is already in its stored form. It is not an error,
    // so no message appears and no output is created.
    EXPECT_EQ(UncompressAct(act, dir.path("O1")), 1);
    EXPECT_EQ(UncompressPic(pic, dir.path("O2")), 1);
    EXPECT_FALSE(dir.exists("O1"));
    EXPECT_FALSE(dir.exists("O2"));
    Bytes before = read_file(act);
    EXPECT_EQ(UncompressAll(act), 2);  // no stored generic form
    EXPECT_EQ(read_file(act), before);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(Containers, EmptyStreamBecomesAnEmptyFile) {
    std::string in = put("E.DAT", lzenc::make_container(Form::MIKP, {}));
    EXPECT_EQ(UncompressAll(in), 0);
    EXPECT_TRUE(read_file(in).empty());
}

TEST_F(Containers, TmpfileLeftByAnEarlierRunIsOverwritten) {
    // The leftover is far longer than the 10 unpacked bytes; if it were not emptied first, its
    // tail would end up in A.DAT.
    put("tmpfile", Bytes(100000, 'j'));
    std::string in = put("A.DAT", lzenc::make_container(Form::MIKT, Bytes(10, 'a')));
    EXPECT_EQ(UncompressAll(in), 0);
    EXPECT_EQ(read_file(in), Bytes(10, 'a'));
    EXPECT_FALSE(dir.exists("tmpfile"));
}

// ---- Unknown, short and missing files ------------------------------------------------

TEST_F(Containers, ShortOrUnknownMagics) {
    for (const Bytes& content : {Bytes{}, Bytes{'M', 'I', 'K'}, Bytes{'m', 'i', 'k', 't', 0, 0},
                                 Bytes{'L', 'Z', 'S', 'T'}, Bytes{'X', 'Y', 'Z', 'W', 1}}) {
        std::string in = put("F.DAT", content);
        host.messages.clear();
        EXPECT_EQ(UncompressAll(in), 2);
        EXPECT_EQ(read_file(in), content);
        EXPECT_TRUE(host.messages.empty());
        // Of these contents just "LZST" has 4 bytes, so the size picks it out. Its magic is known
        // to UncompressAct, which therefore reports damage and not an unknown header.
        if (content.size() == 4) {  // "LZST" alone: a header container cut short
            EXPECT_EQ(UncompressAct(in, dir.path("O")), 2);
            EXPECT_EQ(host.messages, std::vector<std::string>{"Damaged data in " + in + "."});
            continue;
        }
        EXPECT_EQ(UncompressAct(in, dir.path("O")), 2);
        EXPECT_EQ(UncompressPic(in, dir.path("O")), 2);
        EXPECT_FALSE(dir.exists("O"));
        EXPECT_EQ(host.messages, (std::vector<std::string>{"Unrecognized header in " + in + ".",
                                                           "Unrecognized header in " + in + "."}));
    }
}

TEST_F(Containers, MessagesWaitForAKeyInTheInstallerStyle) {
    // While this second host exists, messages reach it and not the fixture's. UncompressAll's
    // message goes to standard output between newlines, the other two functions use the error box
    // without them, and each message waits for one key.
    TestHost keyed(true);
    EXPECT_EQ(UncompressAll("NOFILE.DAT"), 2);
    EXPECT_EQ(UncompressAct("NOFILE.ACT", "X"), 2);
    put("BAD.PIC", {'J', 'U', 'N', 'K'});
    EXPECT_EQ(UncompressPic(dir.path("BAD.PIC"), dir.path("X")), 2);
    ASSERT_EQ(keyed.messages.size(), 3u);
    EXPECT_EQ(keyed.messages[0], "\nUnable to open file: NOFILE.DAT   Press any key...\n");
    EXPECT_EQ(keyed.channels[0], MessageChannel::standard_output);
    EXPECT_EQ(keyed.messages[1], "Unable to open file: NOFILE.ACT   Press any key...");
    EXPECT_EQ(keyed.channels[1], MessageChannel::error_box);
    EXPECT_EQ(keyed.messages[2],
              "Unrecognized header in " + dir.path("BAD.PIC") + ". Press any key...");
    EXPECT_EQ(keyed.keys, 3);
}

TEST_F(Containers, TemporaryFileThatCannotBeCreatedLeavesTheFile) {
    // The packed file itself is named tmpfile, the name that the temporary file beside it would
    // take. Creating that file would wipe the input, so the call stops with 1 and the message
    // shows the same path twice.
    std::string in = put("tmpfile", lzenc::make_container(Form::MIKT, Bytes(10, 'a')));
    Bytes before = read_file(in);
    EXPECT_EQ(UncompressAll(in), 1);
    EXPECT_EQ(read_file(in), before);
    EXPECT_EQ(host.messages,
              std::vector<std::string>{"Unable to create file: " + in + " for " + in});
}

// ---- Damaged files -------------------------------------------------------------------

struct Damage {
    const char* name;
    std::function<void(Bytes&)> apply;  // on the container's bytes
};

class DamagedGeneric : public Containers, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedGeneric, LeavesThePackedFileAndNoTmpfile) {
    for (Form form : {Form::MIKT, Form::MIKP}) {
        Bytes packed = lzenc::make_container(form, make_data(Kind::text, 40000));
        GetParam().apply(packed);
        std::string in = put("D.DAT", packed);
        host.messages.clear();
        EXPECT_EQ(UncompressAll(in), 2) << lzenc::form_name(form);
        EXPECT_EQ(read_file(in), packed);
        EXPECT_FALSE(dir.exists("tmpfile"));
        EXPECT_EQ(host.messages, std::vector<std::string>{"Damaged data in " + in + "."});
    }
}

// Overwrites 4 bytes at `at`, lowest byte first, so b must reach at least to at + 4. For 900000
// (0x000DBBA0) it stores A0 BB 0D 00.
void set_length(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

// Cutting to 6 bytes leaves the magic and half of the length field. The other three keep a full
// length field that promises more than the code bits can give: 40000 bytes with a third of the
// file gone, or a raised length over an intact stream.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedGeneric,
    ::testing::Values(Damage{"truncated", [](Bytes& b) { b.resize(b.size() * 2 / 3); }},
                      Damage{"length_cut_short", [](Bytes& b) { b.resize(6); }},
                      Damage{"length_too_large", [](Bytes& b) { set_length(b, 4, 0xFFFFFFF0); }},
                      Damage{"length_grown", [](Bytes& b) { set_length(b, 4, 900000); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A sound stream that is only longer than its whole-stream form allows says so; one that is
// also damaged is damaged (DamagedGeneric's grown lengths).
TEST_F(Containers, WholeStreamLongerThanItsFormAllowsIsRefusedBeforeWriting) {
    Bytes big = make_data(Kind::text, 70000);
    struct Case {
        const char* form;
        Bytes packed;
        // Gives the three functions one signature, so the loop can treat them alike; the two that
        // need an output path take it from the fixture's dir.
        std::function<int(const std::string&)> unpack;
        const char* what;
    } cases[] = {
        {"MIKT", lzenc::make_container(Form::MIKT, big), [](auto& in) { return UncompressAll(in); },
         "Stream"},
        {"LZST", lzenc::make_container(Form::LZST, big),
         [&](auto& in) { return UncompressAct(in, dir.path("O")); }, "Stream"},
        {"LZPX", lzenc::make_chunk_table(true, {Bytes(10, 'a'), big}),
         [&](auto& in) { return UncompressPic(in, dir.path("O")); }, "Chunk"},
    };
    // In the LZPX case the first chunk, 10 bytes, is fine and the second is too long. O must still
    // be missing, so the lengths are checked before the first chunk is written.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        std::string in = put("BIG.DAT", c.packed);
        host.messages.clear();
        EXPECT_EQ(c.unpack(in), 2);
        EXPECT_EQ(read_file(in), c.packed);
        EXPECT_TRUE(host.files.removed.empty());  // no temporary file was made
        EXPECT_FALSE(dir.exists("O"));
        EXPECT_EQ(host.messages,
                  std::vector<std::string>{std::string(c.what) + " too long for " + c.form +
                                           " in " + in + ": 70000 bytes, at most 65500."});
    }
}

TEST_F(Containers, BitFlipsNeverCrashAndFailuresLeaveTheFile) {
    std::mt19937 rng(9);
    Bytes data = make_data(Kind::binary, 30000);
    for (Form form : {Form::MIKT, Form::MIKP, Form::LZST, Form::LZSP, Form::LZPX}) {
        Bytes clean = lzenc::make_container(form, data);
        for (int round = 0; round < 20; ++round) {
            Bytes packed = clean;
            // Positions start at 4, which spares the magic, so each file still reaches the decoder
            // for its form. A flip may do no harm or undo another, which is why a result of 0 is
            // accepted too.
            for (int k = 0; k < 3; ++k) packed[4 + rng() % (packed.size() - 4)] ^= 1 << (rng() % 8);
            std::string in = put("F.DAT", packed), out = dir.path("O");
            int result = form == Form::MIKT || form == Form::MIKP ? UncompressAll(in)
                         : form == Form::LZPX                     ? UncompressPic(in, out)
                                                                  : UncompressAct(in, out);
            EXPECT_FALSE(dir.exists("tmpfile"));
            if (result != 0) {
                EXPECT_EQ(read_file(in), packed);
                EXPECT_FALSE(dir.exists("O"));
            }
            // A successful round leaves O behind, which would make the next failed round's check
            // for it fail. Removing a file that does not exist is no error.
            std::filesystem::remove(out);
        }
    }
}

struct BadTable {
    const char* name;
    Bytes content;
    const char* message;  // before " in NAME."
};

class BogusChunkTable : public Containers, public ::testing::WithParamInterface<BadTable> {};

TEST_P(BogusChunkTable, IsRefusedBeforeAnyOutput) {
    std::string in = put("T.PIC", GetParam().content);
    EXPECT_EQ(UncompressPic(in, dir.path("O")), 2);
    EXPECT_FALSE(dir.exists("O"));
    EXPECT_EQ(host.messages,
              std::vector<std::string>{std::string(GetParam().message) + " in " + in + "."});
}

// Writes the magic and the little-endian entries, then pads with zeros up to total. The max keeps
// a small total from cutting off entries.
Bytes table(std::vector<std::uint32_t> entries, std::size_t total) {
    Bytes b = {'L', 'Z', 'P', 'X'};
    for (std::uint32_t e : entries)
        for (int k = 0; k < 4; ++k) b.push_back(static_cast<std::uint8_t>(e >> (8 * k)));
    b.resize(std::max(total, b.size()));
    return b;
}

// Entry 0 must lie in the file and leave whole entries behind the magic: 6 would leave 2 bytes,
// 400 is past 50. With {12, 38} in 40 bytes, the second chunk's length would need bytes 38 to 41,
// and {12, 4} points back into the table at 4 to 11.
INSTANTIATE_TEST_SUITE_P(
    Tables, BogusChunkTable,
    ::testing::Values(BadTable{"no_entry", {'L', 'Z', 'P', 'X', 4, 0}, "Bad chunk table"},
                      BadTable{"entry0_below_4", table({0}, 20), "Bad chunk table"},
                      BadTable{"entry0_not_whole_entries", table({6, 0}, 30), "Bad chunk table"},
                      BadTable{"entry0_past_the_end", table({400}, 50), "Bad chunk table"},
                      BadTable{"entry_past_the_end", table({12, 9000}, 40), "Bad chunk table"},
                      BadTable{"entry_no_room_for_length", table({12, 38}, 40), "Bad chunk table"},
                      BadTable{"entry_inside_table", table({12, 4}, 40), "Bad chunk table"},
                      BadTable{"chunk_too_long",
                               [] {
                                   // The table is valid here: one chunk at offset 8. Its length
                                   // field becomes 0x0001FFFF, 131071 bytes, with 8 zero bytes of
                                   // code behind it; they run out first, so it counts as damaged,
                                   // not as too long.
                                   Bytes b = table({8}, 20);
                                   b[8] = 0xFF, b[9] = 0xFF, b[10] = 0x01;
                                   return b;
                               }(),
                               "Damaged data"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A full disk ---------------------------------------------------------------------

TEST_F(Containers, FailedWritesLoseNothing) {
    Bytes data = make_data(Kind::text, 150000);
    for (bool full : {false, true}) {
        host.files.spent_is_full = full;
        const std::string failed = full ? "Disk full: unable to write " : "Unable to write file: ";
        // The budgets fail at the first write, soon after the start, and partway through the
        // 150000 bytes, when part of the output already exists and has to be removed.
        for (long budget : {0L, 5L, 70000L}) {
            host.messages.clear();
            host.files.write_budget = budget;
            Bytes packed = lzenc::make_container(Form::MIKP, data);
            std::string in = put("W.DAT", packed);
            EXPECT_EQ(UncompressAll(in), 2) << budget;
            // Tells a full disk from another write failure, which the result 2 alone does not.
            EXPECT_EQ(UncompressTargetFull(), full);
            EXPECT_EQ(read_file(in), packed);
            EXPECT_FALSE(dir.exists("tmpfile"));
            EXPECT_EQ(host.messages,
                      std::vector<std::string>{failed + dir.path("tmpfile") + " for " + in});

            // The call before has used up the budget, so it is set again for each container form.
            host.files.write_budget = budget;
            std::string act = put("W.ACT", lzenc::make_container(Form::LZSP, data));
            EXPECT_EQ(UncompressAct(act, dir.path("O")), 2);
            EXPECT_FALSE(dir.exists("O"));

            host.files.write_budget = budget;
            std::string pic = put("W.PIC", lzenc::make_container(Form::LZPX, data));
            EXPECT_EQ(UncompressPic(pic, dir.path("O")), 2);
            EXPECT_FALSE(dir.exists("O"));
            // Three messages have gathered by now, so the last one is taken. It names just the
            // output, as no temporary file stands between.
            EXPECT_EQ(host.messages.back(), failed + dir.path("O"));
        }
    }
    // After a failure in the middle of a chunked stream the next one starts afresh.
    host.files.write_budget = -1;
    std::string in = put("OK.DAT", lzenc::make_container(Form::MIKP, data));
    EXPECT_EQ(UncompressAll(in), 0);
    EXPECT_EQ(read_file(in), data);
}

}  // namespace
}  // namespace zeph::testing
