// Streams through the two drivers: hand-made edge cases, and damaged streams against the
// plain decoder.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "tests/uncompress/reference_decoder.h"
#include "tests/uncompress/test_files.h"
#include "tools/lzenc/lzenc.h"
#include "uncompress/private/spinner.h"

namespace zeph::testing {
namespace {

using lzenc::Token;

Bytes stream_of(std::uint32_t textsize, const std::vector<Token>& tokens) {
    Bytes s(4);
    for (int k = 0; k < 4; ++k) s[k] = static_cast<std::uint8_t>(textsize >> (8 * k));
    Bytes code = lzenc::encode_tokens(tokens);
    s.insert(s.end(), code.begin(), code.end());
    return s;
}

class Decoder : public ::testing::Test {
  protected:
    // Decodes `file` from `offset` with the whole-stream driver; `end` gets the file
    // position the driver leaves.
    Bytes full(const Bytes& file, std::int64_t* end = nullptr, std::int64_t offset = 0) {
        write_file(dir.path("s"), file);
        int h = host.files.open(dir.path("s"));
        host.files.seek(h, offset);
        std::uint32_t n = LzUncompFull(h, pSrc, host.dest.data());
        if (end) *end = host.files.tell(h);
        host.files.close(h);
        return Bytes(host.dest.begin(), host.dest.begin() + n);
    }
    // The chunked driver until it gives 0; chunk sizes into `chunks`, and in `damaged`
    // whether any call reported the stream damaged.
    Bytes part(const Bytes& file, std::vector<std::uint32_t>* chunks = nullptr) {
        write_file(dir.path("s"), file);
        int h = host.files.open(dir.path("s"));
        Bytes out;
        damaged = false;
        for (;;) {
            std::uint32_t n = LzUncompPart(h, pSrc, host.dest.data());
            damaged = damaged || LzStreamDamaged();
            if (n == 0) break;
            EXPECT_LE(n, MAXCHUNK);
            if (chunks) chunks->push_back(n);
            out.insert(out.end(), host.dest.begin(), host.dest.begin() + n);
        }
        host.files.close(h);
        return out;
    }

    TempDir dir;
    TestHost host;
    bool damaged = false;
};

TEST_F(Decoder, EmptyStreamYieldsNothingAndReadsOnlyItsLength) {
    std::int64_t end = -1;
    Bytes file = {0, 0, 0, 0, 0xAB, 0xCD};
    EXPECT_TRUE(full(file, &end).empty());
    EXPECT_EQ(end, 4);
    EXPECT_FALSE(LzStreamDamaged());
    std::vector<std::uint32_t> chunks;
    EXPECT_TRUE(part({0, 0, 0, 0}, &chunks).empty());
    EXPECT_TRUE(chunks.empty());
}

TEST_F(Decoder, MatchAtTheStartCopiesThePrefilledSpaces) {
    // Position 0 at ring index 4,036 copies index 4,035, a space.
    Bytes out = full(stream_of(6, {{'x' + 0}, {256 + 2, 1}}));
    // 'x', then length 5 from 2 back: the space before 'x', 'x', and the copy overlapping.
    EXPECT_EQ(std::string(out.begin(), out.end()), "x x x ");
    EXPECT_EQ(full(stream_of(3, {{256, 0}})), Bytes(3, ' '));
}

TEST_F(Decoder, PositionZeroRepeatsTheLastByteAndSymbol313CopiesSixty) {
    Bytes out = full(stream_of(61, {{'q'}, {313, 0}}));
    EXPECT_EQ(out, Bytes(61, 'q'));
}

TEST_F(Decoder, Position4095CopiesTheByteAboutToBeOverwritten) {
    std::vector<Token> tokens;
    Bytes expect;
    for (int i = 0; i < 4096; ++i) {
        tokens.push_back({i * 7 % 251});
        expect.push_back(static_cast<std::uint8_t>(i * 7 % 251));
    }
    tokens.push_back({256 + 1, 4095});  // 4 bytes from 4,096 back
    for (int k = 0; k < 4; ++k) expect.push_back(expect[expect.size() - 4096]);
    Bytes file = stream_of(static_cast<std::uint32_t>(expect.size()), tokens);
    EXPECT_EQ(full(file), expect);
    EXPECT_EQ(part(file), expect);
}

TEST_F(Decoder, ChunksEndAtTheFirstStepPastEachMultipleOf60000) {
    struct Case {
        std::size_t size;
        std::vector<std::uint32_t> nominal;
    };
    for (const Case& c : {Case{60000, {60000}}, Case{150000, {60000, 60000, 30000}}, Case{59, {59}},
                          Case{120001, {60000, 60000, 1}}}) {
        Bytes data = make_data(Kind::text, c.size);
        std::vector<std::uint32_t> chunks;
        EXPECT_EQ(part(lzenc::encode_stream(data), &chunks), data) << c.size;
        ASSERT_GE(chunks.size(), c.nominal.size() - 1) << c.size;
        std::uint64_t total = 0;
        for (std::size_t k = 0; k < chunks.size(); ++k) {
            total += chunks[k];
            if (k + 1 < chunks.size()) {
                EXPECT_GE(total, CHUNKSIZE * (k + 1)) << c.size << " chunk " << k;
                EXPECT_LE(total, CHUNKSIZE * (k + 1) + 59) << c.size << " chunk " << k;
            }
        }
        EXPECT_EQ(total, c.size);
    }
}

TEST_F(Decoder, ExactMultipleEndsWithASuspendedCallThenZero) {
    Bytes data(60000, 'z');  // long matches land exactly on 60,000
    std::vector<std::uint32_t> chunks;
    EXPECT_EQ(part(lzenc::encode_stream(data), &chunks), data);
    EXPECT_EQ(chunks, std::vector<std::uint32_t>{60000});
}

TEST_F(Decoder, WholeStreamLongerThanTheDestinationIsRefused) {
    Bytes file = lzenc::encode_stream(Bytes(DESTSIZE + 1, 'a'));
    EXPECT_TRUE(full(file).empty());
    EXPECT_TRUE(LzStreamDamaged());
    EXPECT_EQ(full(lzenc::encode_stream(Bytes(DESTSIZE, 'a'))), Bytes(DESTSIZE, 'a'));
    EXPECT_FALSE(LzStreamDamaged());
}

TEST_F(Decoder, StreamCutShortIsReportedDamaged) {
    Bytes file = lzenc::encode_stream(make_data(Kind::text, 20000));
    file.resize(file.size() / 2);
    full(file);
    EXPECT_TRUE(LzStreamDamaged());
    part(file);
    EXPECT_TRUE(damaged);
    full({0x10, 0x00});  // the length itself cut short
    EXPECT_TRUE(LzStreamDamaged());
}

TEST_F(Decoder, SpinnerRunsOnPerDriverAcrossCalls) {
    const std::string cycle = "\\|/-\\|/-";
    Bytes small = lzenc::encode_stream(Bytes(10, 'k'));
    // The chunked driver's count of steps runs on for the whole run: one character per
    // SPIN_STEPS steps, so each of these streams draws at least once.
    Bytes longer = lzenc::encode_stream(make_data(Kind::random, SPIN_STEPS + 10));
    std::string full_spins, part_spins;
    for (int round = 0; round < 3; ++round) {
        host.spins.clear();
        full(small);  // a call draws on its first step
        full_spins += host.spins;
        host.spins.clear();
        part(longer);
        part_spins += host.spins;
    }
    ASSERT_EQ(full_spins.size(), 3u);
    ASSERT_GE(part_spins.size(), 1u);
    EXPECT_NE(cycle.find(full_spins), std::string::npos) << full_spins;
    EXPECT_NE(cycle.find(part_spins), std::string::npos) << part_spins;
}

TEST_F(Decoder, SpinnerTurnsDuringALongStream) {
    host.spins.clear();
    part(lzenc::encode_stream(make_data(Kind::random, 100000)));
    EXPECT_GE(host.spins.size(), 100000u / SPIN_STEPS - 1);
}

// One character every SPIN_STEPS steps, whatever the count stood at before, across chunks:
// literals only, so that every byte is one step.
TEST_F(Decoder, ChunkedSpinnerDrawsOncePerSpinSteps) {
    lzenc::EncodeOptions literals;
    literals.matches = false;
    for (std::size_t steps : {std::size_t{SPIN_STEPS} * 3, std::size_t{SPIN_STEPS} * 70}) {
        host.spins.clear();
        Bytes data = make_data(Kind::text, steps);
        EXPECT_EQ(part(lzenc::encode_stream(data, literals)), data);
        EXPECT_EQ(host.spins.size(), steps / SPIN_STEPS) << steps << " steps";
    }
}

// Damaged streams decode to exactly the plain decoder's bytes, and the driver leaves the
// file where the plain byte-at-a-time reader stands.
TEST_F(Decoder, DamagedStreamsMatchThePlainDecoder) {
    std::mt19937 rng(5);
    for (int round = 0; round < 60; ++round) {
        Kind kind = static_cast<Kind>(round % 3);
        Bytes data = make_data(kind, 200 + rng() % 30000, round);
        Bytes file = lzenc::encode_stream(data);
        for (int flips = 1 + round % 4; flips > 0; --flips)
            file[4 + rng() % (file.size() - 4)] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
        if (round % 5 == 0) file.resize(4 + rng() % (file.size() - 4));
        std::memset(pSrc, 0x5A, sizeof pSrc);  // what the ring's last 60 bytes hold
        ReferenceResult ref = reference_decode(file, pSrc);
        std::int64_t end = -1;
        Bytes got = full(file, &end);
        Bytes want(ref.out.begin(),
                   ref.out.begin() + std::min<std::size_t>(ref.out.size(), DESTSIZE));
        EXPECT_EQ(got, want) << "round " << round;
        EXPECT_EQ(end, static_cast<std::int64_t>(ref.bytes_read)) << "round " << round;
    }
}

TEST_F(Decoder, WellFormedStreamsMatchThePlainDecoderAndConsumeTheirFile) {
    for (Kind kind : {Kind::text, Kind::binary, Kind::random}) {
        Bytes data = make_data(kind, 50000);
        Bytes file = lzenc::encode_stream(data);
        ReferenceResult ref = reference_decode(file, pSrc);
        EXPECT_EQ(ref.out, data);
        EXPECT_EQ(ref.bytes_read, file.size());
        std::int64_t end = -1;
        EXPECT_EQ(full(file, &end), data);
        EXPECT_EQ(end, static_cast<std::int64_t>(file.size()));
        EXPECT_FALSE(LzStreamDamaged());
    }
}

// Long enough for several tree rebuilds, and for the decode cache to widen and narrow again as
// the tree settles or churns.
TEST_F(Decoder, LongStreamsThroughTheChunkedDriverAreExact) {
    for (Kind kind : {Kind::text, Kind::binary, Kind::random}) {
        Bytes data = make_data(kind, 600000);
        EXPECT_EQ(part(lzenc::encode_stream(data)), data);
        EXPECT_FALSE(damaged);
    }
}

}  // namespace
}  // namespace zeph::testing
