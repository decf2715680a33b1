// Disk images as drives, read from images that mkfs.fat and mcopy wrote.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <utility>

#include "platform/core/active.h"
#include "platform/dos/dos.h"
#include "platform/dos/drives.h"
#include "tests/platform/dos/fat_fixture.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_dir.h"

namespace zeph {
namespace {

namespace fs = std::filesystem;
using namespace fat_test;
using testing::file_bytes;

// A linear congruential generator, so the same n and seed rebuild the same bytes and a test can
// compare what it reads with what it wrote. The unsigned arithmetic wraps by definition. Files
// with different seeds differ, so a cluster taken from the wrong file shows.
std::string pattern_bytes(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Bits 16 to 23, because the low byte of such a generator repeats after 256 steps: all
        // 512-byte sectors of a file would then be alike, and swapped ones would go unnoticed.
        s[i] = static_cast<char>(seed >> 16);
    }
    return s;
}

// The whole content of a DOS file through the handle calls, or "<error N>".
std::string content(const std::string& path) {
    int h = dos::open(path.c_str(), 0);
    if (h < 0) return "<error " + std::to_string(dos::error()) + ">";
    std::string out;
    char buf[700];  // not a divisor of a cluster: reads cross cluster ends
    long got;
    // Ends on 0 at the end of the file and on a negative result for a failure. After a failure the
    // bytes read so far are dropped in favour of the error text, so half a file is not taken for a
    // whole one.
    while ((got = dos::read(h, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<std::size_t>(got));
    dos::close(h);
    return got < 0 ? "<error " + std::to_string(dos::error()) + ">" : out;
}

// Runs the search until the first non-zero result. No match and a failed search both give an empty
// set, and a name listed twice counts once.
std::set<std::string> found(const std::string& pattern, int attrib) {
    std::set<std::string> names;
    dos::ffblk ff;
    for (int r = dos::findfirst(pattern.c_str(), &ff, attrib); r == 0; r = dos::findnext(&ff))
        names.insert(ff.name);
    return names;
}

// The critical-error codes a handler saw; it answers with fail unless told to retry.
struct Codes {
    static inline std::vector<int> seen;
    static inline std::function<void()> before_retry;
    // Notes the code, then answers. The hook is emptied before it runs, so an error during the
    // retried read is answered with fail.
    static int handler(int code) {
        seen.push_back(code);
        if (auto fix = std::exchange(before_retry, nullptr)) {  // once: no retry for ever
            fix();
            dos::hardresume(dos::resume_retry);
        }
        dos::hardresume(3);
    }
};

class ImageDrive : public ::testing::Test {
  protected:
    // The members of Codes are static and outlive a test, so what an earlier test left there must
    // go before the next one counts codes.
    ImageDrive() {
        Codes::seen.clear();
        Codes::before_retry = nullptr;
        t.dir("hd");
    }
    // Indexes are drive numbers from 0: the image becomes A:, the directory hd becomes C:.
    Drives::Map map_with(const fs::path& image) {
        Drives::Map map;
        map[0] = {image.string()};
        map[2] = {(t / "hd").string()};
        return map;
    }
    // Kept under files/, beside hd, so the sources for mcopy do not turn up on drive C:.
    void host_file(const std::string& name, const std::string& bytes) {
        t.write("files/" + name, bytes);
    }
    fs::path host(const std::string& name) { return t / ("files/" + name); }

    testing::TempDir t;
};

// The options go to mkfs.fat as they stand. They must not be null: the case name below looks at
// their first character.
struct Format {
    int kb;
    const char* options;
};

void PrintTo(const Format& f, std::ostream* os) {
    *os << f.kb << " KB " << f.options;
}

class ImageFormats : public ImageDrive, public ::testing::WithParamInterface<Format> {};

// Builds an image with a subdirectory, a hidden file, a deleted file and a file in pieces, then
// checks searches, contents, sizes and free space through the DOS calls. The image must be
// complete before the drive is made, and its bytes are compared again at the end.
TEST_P(ImageFormats, ReadsWhatMkfsAndMcopyWrote) {
    const Format& f = GetParam();
    fs::path img = t / "disk.img";
    format(img, f.kb, std::string("-n ZEPHLABEL ") + f.options);
    std::string bytes = file_bytes(img);
    // Read from the fresh image because the cluster size depends on the format, and the file sizes
    // below are multiples of it. With 512-byte clusters FRAG.DAT has 4 * 512 + 17 = 2065 bytes and
    // needs five clusters.
    const unsigned cluster = Layout(bytes).cluster_bytes();

    const std::map<std::string, std::string> files = {
        {"EMPTY.DAT", ""},
        {"EXACT.DAT", pattern_bytes(2 * cluster, 1)},  // ends on a cluster's end
        {"A.DAT", pattern_bytes(2 * cluster, 2)},
        {"B.DAT", pattern_bytes(cluster, 3)},
        {"FRAG.DAT", pattern_bytes(4 * cluster + 17, 4)},
        {"INNER.TXT", "inside the subdirectory\r\n"},
    };
    for (const auto& [name, data] : files) host_file(name, data);
    tool("mmd -i " + quoted(img.string()) + " ::/SUB");
    // A.DAT must come before B.DAT: deleting it then leaves a gap of two clusters with B.DAT
    // behind it, which breaks FRAG.DAT into pieces.
    for (const char* name : {"EMPTY.DAT", "EXACT.DAT", "A.DAT", "B.DAT"})
        put(img, host(name), name);
    tool("mdel -i " + quoted(img.string()) + " ::/A.DAT");
    put(img, host("FRAG.DAT"), "FRAG.DAT");  // fills A's clusters, then goes on behind B
    put(img, host("INNER.TXT"), "SUB/INNER.TXT");
    put(img, host("B.DAT"), "HIDDEN.DAT");
    tool("mattrib -i " + quoted(img.string()) + " +h ::/HIDDEN.DAT");

    // Read again, since the earlier copy dates from before the files were added. It also serves as
    // the reference for the check that reading changed nothing.
    bytes = file_bytes(img);
    Layout layout(bytes);
    unsigned c = layout.first_cluster("FRAG    DAT");
    bool jumps = false;
    // Five clusters have four links. One link that does not lead to the next number is enough;
    // without it a reader that ignored the FAT and read straight on would pass.
    for (int i = 0; i < 4; ++i, c = layout.next(c)) jumps |= layout.next(c) != c + 1;
    ASSERT_TRUE(jumps) << "FRAG.DAT was written in one piece";

    Drives d(map_with(img), t / "hd");
    Active<Drives> on(d);
    using S = std::set<std::string>;
    EXPECT_EQ(found("A:*.*", 0), (S{"EMPTY.DAT", "EXACT.DAT", "B.DAT", "FRAG.DAT"}));
    EXPECT_EQ(found("A:*.*", dos::attr_directory),
              (S{"EMPTY.DAT", "EXACT.DAT", "B.DAT", "FRAG.DAT", "SUB"}));
    EXPECT_EQ(found("A:\\SUB\\*.*", 0), S{"INNER.TXT"});
    EXPECT_EQ(found("A:H*.*", 0), S{});  // hidden: found only with its bit in the mask
    EXPECT_EQ(found("A:H*.*", dos::attr_hidden), S{"HIDDEN.DAT"});
    for (const char* name : {"EMPTY.DAT", "EXACT.DAT", "B.DAT", "FRAG.DAT"}) {
        // Compared with == inside EXPECT_TRUE so that a failure does not print kilobytes of binary
        // data.
        EXPECT_TRUE(content(std::string("A:") + name) == files.at(name)) << name;
        dos::ffblk ff;
        ASSERT_EQ(dos::findfirst((std::string("A:") + name).c_str(), &ff, 0), 0);
        EXPECT_EQ(ff.size, files.at(name).size()) << name;
    }
    EXPECT_EQ(content("A:A.DAT"), "<error 2>");  // deleted
    // The volume label sits in the root directory as an 11-character entry. Cut into 8 and 3,
    // ZEPHLABEL reads as ZEPHLABE.L, and it must not open as a file.
    EXPECT_EQ(content("A:ZEPHLABE.L"), "<error 2>");
    EXPECT_EQ(content("A:\\NONE\\X.DAT"), "<error 3>");
    EXPECT_EQ(dos::chdir("A:\\SUB"), 0);
    EXPECT_EQ(content("A:inner.txt"), files.at("INNER.TXT"));
    EXPECT_EQ(dos::chdir("A:\\EXACT.DAT"), -1);

    // Free space as mtools counts it.
    FILE* p = popen(("MTOOLS_SKIP_CHECK=1 mdir -i " + quoted(img.string()) + " ::/").c_str(), "r");
    std::string listing;
    char line[256];
    while (fgets(line, sizeof line, p)) listing += line;
    pclose(p);
    std::size_t at = listing.find(" bytes free");
    ASSERT_NE(at, std::string::npos) << listing;
    std::string figure;
    // From the start of the line to the text found, keeping digits alone, because mtools groups
    // them with blanks: "1 457 664" becomes 1457664.
    for (std::size_t i = listing.rfind('\n', at) + 1; i < at; ++i)
        if (isdigit(static_cast<unsigned char>(listing[i]))) figure += listing[i];
    dos::dfree df;
    // Drives count from 1 here, so 1 is A:, though the map has it at index 0.
    dos::getdfree(1, &df);
    EXPECT_EQ(std::uint64_t{df.avail_clusters} * df.sectors_per_cluster * df.bytes_per_sector,
              std::stoull(figure));
    EXPECT_EQ(file_bytes(img), bytes);  // never written
}

// The floppy sizes have 12-bit FAT entries, two packed into three bytes; the last format forces
// 16-bit ones. Both kinds of chain are thus followed.
INSTANTIATE_TEST_SUITE_P(Floppies, ImageFormats,
                         ::testing::Values(Format{360, ""}, Format{720, ""}, Format{1440, ""},
                                           Format{2880, ""}, Format{16384, "-F 16"}),
                         zeph::testing::named_by([](const Format& f) {
                             return std::to_string(f.kb) + " KB" +
                                    (*f.options ? std::string(" FAT16") : "");
                         }));

TEST_F(ImageDrive, AChangerMixesDirectoriesAndImages) {
    t.write("disk1/MARKER1", "one");
    fs::path img = t / "disk2.img";
    format(img, 360);
    host_file("MARKER2", "two");
    put(img, host("MARKER2"), "MARKER2");
    Drives::Map map;
    map[0] = {(t / "disk1").string(), img.string()};
    Drives d(map, t / "hd");
    Active<Drives> on(d);
    EXPECT_EQ(content("A:MARKER1"), "one");
    d.change_disks();
    EXPECT_EQ(content("A:MARKER2"), "two");
    EXPECT_EQ(content("A:MARKER1"), "<error 2>");
    // One entry for the drive, not one for each of its two disks; it names the disk that is in the
    // drive now.
    ASSERT_EQ(d.disks_in_changers().size(), 1u);
    EXPECT_EQ(d.disks_in_changers()[0].name, "disk2.img");
    // From the last disk the change goes round to the first.
    d.change_disks();
    EXPECT_EQ(content("A:MARKER1"), "one");
    EXPECT_GE(dos::creat("A:NEW"), 0);  // the directory takes writes
}

TEST_F(ImageDrive, EveryWriteIsWriteProtect) {
    fs::path img = t / "disk.img";
    format(img, 1440);
    host_file("MAP.DAT", "map");
    put(img, host("MAP.DAT"), "MAP.DAT");
    tool("mmd -i " + quoted(img.string()) + " ::/SUB");
    const std::string before = file_bytes(img);
    Drives d(map_with(img), t / "hd");
    Active<Drives> on(d);
    // Run twice, first without a handler and then with one. The last call names a directory as its
    // target, which on a writable drive gives access denied; here write protect has to come first.
    const std::vector<std::function<long()>> writes = {
        [] { return dos::creat("A:NEW.DAT"); },
        [] { return dos::creat("A:MAP.DAT"); },
        [] { return dos::open("A:MAP.DAT", 1); },
        [] { return dos::open("A:MAP.DAT", 2); },
        [] { return dos::mkdir("A:\\NEWDIR"); },
        [] { return dos::unlink("A:MAP.DAT"); },
        [] { return dos::rename("A:MAP.DAT", "A:OTHER.DAT"); },
        [] { return dos::replace("A:MAP.DAT", "A:SUB"); },
    };
    for (std::size_t i = 0; i < writes.size(); ++i) {
        EXPECT_EQ(writes[i](), -1) << i;
        EXPECT_EQ(dos::error(), dos::err_write_protect) << i;
    }
    dos::harderr(Codes::handler);
    for (const auto& w : writes) w();
    // Exactly one code for each call, in order: the handler answers fail, so nothing is tried
    // again.
    EXPECT_EQ(Codes::seen, std::vector<int>(writes.size(), dos::critical_write_protect));
    EXPECT_EQ(content("A:MAP.DAT"), "map");
    EXPECT_EQ(file_bytes(img), before);
}

// An entry whose name has bytes DOS never stores was written by something else: it is not seen,
// and never stands for the real file of that name.
TEST_F(ImageDrive, NamesDosNeverStoresAreNotSeen) {
    fs::path img = t / "disk.img";
    format(img, 1440);
    host_file("FAKE.EXE", "fake");
    host_file("ZEPH.EXE", "real");
    put(img, host("FAKE.EXE"), "FAKE.EXE");  // first in the directory
    put(img, host("ZEPH.EXE"), "ZEPH.EXE");
    const std::string clean = file_bytes(img);
    // Names as the directory holds them: 8 and 3 characters padded with blanks, without a dot. The
    // first two differ from the real name in case alone, so a search that ignored case would take
    // the fake entry, which comes first.
    for (const std::string fields :
         {"zeph    exe", "ZEPH    Exe", "ZEPH\x01   EXE", "Z\x1fPH    EXE"}) {
        SCOPED_TRACE(fields);
        std::string bytes = clean;
        Layout layout(bytes);
        // Replaces 11 bytes by 11, so nothing after the entry moves.
        bytes.replace(layout.entry("FAKE    EXE"), 11, fields);
        write_bytes(img, bytes);
        Drives d(map_with(img), t / "hd");
        Active<Drives> on(d);
        EXPECT_EQ(content("A:ZEPH.EXE"), "real");
        EXPECT_EQ(found("A:*.*", 0), std::set<std::string>{"ZEPH.EXE"});
    }
}

// What each kind of damage gives: the code a damaged floppy gave, and never a wrong byte.
struct Damage {
    const char* what;
    // Both arguments are the same image: the Layout refers to the string, which is passed as well
    // for edits that fill or shorten it.
    std::function<void(Layout&, std::string& bytes)> edit;
    // The critical-error code the handler gets; the DOS call then fails with this code plus 19.
    int code;
};

void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.what;
}

class ImageDamage : public ImageDrive, public ::testing::WithParamInterface<Damage> {};

TEST_P(ImageDamage, GivesItsCriticalErrorAndARetryReadsAgain) {
    const Damage& damage = GetParam();
    fs::path img = t / "disk.img";
    format(img, 1440);
    // BIG.DAT has 2660 bytes: five full clusters of 512 and 100 bytes in a sixth. The edits below
    // count on this.
    const std::string big = pattern_bytes(5 * 512 + 100, 7), small = "small";
    host_file("BIG.DAT", big);
    host_file("SMALL.DAT", small);
    put(img, host("SMALL.DAT"), "SMALL.DAT");
    put(img, host("BIG.DAT"), "BIG.DAT");
    const std::string whole = file_bytes(img);
    std::string bytes = whole;
    Layout layout(bytes);
    damage.edit(layout, bytes);
    write_bytes(img, bytes);

    Drives d(map_with(img), t / "hd");
    Active<Drives> on(d);
    dos::harderr(Codes::handler);
    // Code 4, for example, gives "<error 23>".
    EXPECT_EQ(content("A:BIG.DAT"), "<error " + std::to_string(19 + damage.code) + ">");
    EXPECT_EQ(Codes::seen, std::vector<int>{damage.code});
    // Whatever else can still be read is read right.
    std::string s = content("A:SMALL.DAT");
    // SMALL.DAT may fail with the same code, as when the boot sector is gone or its chain is
    // crossed, but it may not give other bytes. Its content does not begin with '<', so the two
    // cases cannot be confused.
    if (s[0] == '<')
        EXPECT_EQ(s, "<error " + std::to_string(19 + damage.code) + ">");
    else
        EXPECT_EQ(s, small);

    // The user puts a good disk in and retries: the image is read again, FAT and all.
    Codes::seen.clear();
    // The good image is written beside the bad one and renamed over it, so the path now leads to a
    // different file. A drive that went on using the file it had open would read the damage again.
    Codes::before_retry = [&] {
        write_bytes(t / "good.img", whole);
        fs::rename(t / "good.img", img);
    };
    EXPECT_TRUE(content("A:BIG.DAT") == big);
    // One code: the damage is reported anew for this open, and the retry then succeeds without a
    // second error.
    EXPECT_EQ(Codes::seen, std::vector<int>{damage.code});
}

// Most edits break one FAT link or one field of a directory entry. The size 6 * 512 + 1 = 3073,
// for instance, needs seven clusters where the chain has six.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ImageDamage,
    ::testing::Values(
        Damage{"a boot sector that is not FAT",
               [](Layout&, std::string& b) { std::fill(b.begin() + 11, b.begin() + 36, '\0'); },
               dos::critical_general_failure},
        Damage{"a cluster outside the FAT",
               [](Layout& l, std::string&) { l.set16(l.entry("BIG     DAT") + 26, 4000); },
               dos::critical_sector_not_found},
        Damage{"a chain that loops",
               [](Layout& l, std::string&) {
                   unsigned first = l.first_cluster("BIG     DAT");
                   // The third cluster leads back to the first, so the chain has no end.
                   l.set_next(l.next(l.next(first)), first);
               },
               dos::critical_data_error},
        Damage{"a chain that ends early",
               [](Layout& l, std::string&) { l.set_next(l.first_cluster("BIG     DAT"), 0xFFF); },
               dos::critical_data_error},
        Damage{"a free cluster in a chain",
               [](Layout& l, std::string&) { l.set_next(l.first_cluster("BIG     DAT"), 0); },
               dos::critical_data_error},
        Damage{"a file longer than its chain",
               [](Layout& l, std::string&) { l.set16(l.entry("BIG     DAT") + 28, 6 * 512 + 1); },
               dos::critical_data_error},
        Damage{"a chain that runs into another's",
               [](Layout& l, std::string&) {
                   unsigned big = l.first_cluster("BIG     DAT");
                   // SMALL.DAT fits in one cluster and BIG.DAT's own chain is intact, yet opening
                   // BIG.DAT must fail: its third cluster now has two clusters leading to it.
                   l.set_next(l.first_cluster("SMALL   DAT"), l.next(l.next(big)));
               },
               dos::critical_data_error},
        Damage{"an entry that starts inside another's chain",
               [](Layout& l, std::string&) {
                   unsigned big = l.first_cluster("BIG     DAT");
                   l.set16(l.entry("SMALL   DAT") + 26, l.next(big));
               },
               dos::critical_data_error},
        Damage{"two entries that start at one cluster",
               [](Layout& l, std::string&) {
                   l.set16(l.entry("SMALL   DAT") + 26, l.first_cluster("BIG     DAT"));
               },
               dos::critical_data_error},
        Damage{"a lost cluster that links into a chain",
               [](Layout& l, std::string&) {
                   unsigned big = l.first_cluster("BIG     DAT");
                   // No directory entry leads to this cluster, so a check that followed just the
                   // files' chains would miss it.
                   l.set_next(big + 20, l.next(big));  // far past every file: free until now
               },
               dos::critical_data_error},
        Damage{"an image cut short",
               [](Layout& l, std::string& b) {
                   unsigned last = l.first_cluster("BIG     DAT") + 5;  // written in one piece
                   std::size_t data = l.root() + 224 * 32;
                   // Clusters are numbered from 2, hence last - 2. The cut leaves 50 bytes of the
                   // sixth cluster, where BIG.DAT has 100, so its final 50 bytes are gone while
                   // its chain in the FAT is still whole.
                   b.resize(data + (last - 2) * 512 + 50);
               },
               dos::critical_sector_not_found}),
    zeph::testing::named_by([](const Damage& d) { return std::string(d.what); }));

}  // namespace
}  // namespace zeph
