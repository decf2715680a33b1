/*
 * Drives the buffered stream calls over files in a temporary directory mapped as C:, and compares
 * the results with the bytes on the host. Streams need an active Drives just as handles do. Since
 * writes may wait in a buffer, the host file is read only after fclose or after the drives have
 * ended.
 */
#include "platform/dos/dos_stdio.h"

#include <gtest/gtest.h>

#include "platform/core/active.h"
#include "platform/dos/drives.h"
#include "tests/support/temp_dir.h"

namespace zeph {
namespace {

class DosStdio : public ::testing::Test {
  protected:
    DosStdio() { map[2] = {t.root().string()}; }
    testing::TempDir t;
    Drives::Map map;
};

TEST_F(DosStdio, CopyAsTheInstallerDoes) {
    // At 150000 bytes the file takes three reads, of 65000, 65000 and 20000. The pattern runs
    // through all 256 byte values, so a translated line end or a shifted block would show.
    std::string big(150000, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    t.write("source.bin", big);
    Drives d(map, t.root());
    Active<Drives> on(d);
    dos::File* in = dos::fopen("SOURCE.BIN", "rb");
    dos::File* out = dos::fopen("TARGET.BIN", "wb");
    ASSERT_TRUE(in && out);
    dos::fseek(in, 0, 2);
    long size = dos::ftell(in);
    dos::rewind(in);
    EXPECT_EQ(size, 150000);
    std::vector<char> buf(65000);
    long copied = 0;
    while (copied < size) {
        std::size_t n = dos::fread(buf.data(), 1, buf.size(), in);
        // A read of nothing would otherwise keep the loop running forever.
        ASSERT_GT(n, 0u);
        EXPECT_EQ(dos::fwrite(buf.data(), 1, n, out), n);
        copied += static_cast<long>(n);
    }
    // The loop stops exactly at the end, so it takes one more read to set the end of file mark.
    EXPECT_EQ(dos::fgetc(in), dos::end_of_file);
    EXPECT_TRUE(dos::feof(in));
    EXPECT_EQ(dos::fclose(in), 0);
    EXPECT_EQ(dos::fclose(out), 0);
    EXPECT_EQ(t.read("TARGET.BIN"), big);
}

TEST_F(DosStdio, BytesSeeksAndPositionsAgree) {
    t.write("data", "0123456789");
    Drives d(map, t.root());
    Active<Drives> on(d);
    dos::File* f = dos::fopen("DATA", "r+b");
    ASSERT_TRUE(f);
    EXPECT_EQ(dos::fgetc(f), '0');
    EXPECT_EQ(dos::fgetc(f), '1');
    EXPECT_EQ(dos::ftell(f), 2);
    EXPECT_EQ(dos::fputc('x', f), 'x');  // lands where the reader stands
    EXPECT_EQ(dos::ftell(f), 3);
    // From 3 this skips one byte, so the next one read is '4' at position 4.
    EXPECT_EQ(dos::fseek(f, 1, 1), 0);
    EXPECT_EQ(dos::fgetc(f), '4');
    EXPECT_EQ(dos::fseek(f, -1, 2), 0);
    EXPECT_EQ(dos::fgetc(f), '9');
    dos::fclose(f);
    EXPECT_EQ(t.read("data"), "01x3456789");

    f = dos::fopen("DATA", "ab");
    dos::fwrite("END", 1, 3, f);
    dos::fclose(f);
    EXPECT_EQ(t.read("data"), "01x3456789END");
    EXPECT_EQ(dos::fopen("DATA", "rt"), nullptr);  // no text translation here
    EXPECT_EQ(dos::fopen("NOSUCH", "rb"), nullptr);
    EXPECT_EQ(d.last_error(), dos::err_file_not_found);
}

TEST_F(DosStdio, OpenStreamsAreFlushedWhenTheDrivesEnd) {
    {
        Drives d(map, t.root());
        Active<Drives> on(d);
        // The stream is left open on purpose. At the end of the block on goes first and d after
        // it, and the bytes must be on the host by then.
        dos::File* f = dos::fopen("LEFT.TXT", "wb");
        ASSERT_TRUE(f);
        dos::fwrite("kept", 1, 4, f);
    }
    EXPECT_EQ(t.read("LEFT.TXT"), "kept");
}

}  // namespace
}  // namespace zeph
