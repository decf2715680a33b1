#pragma once
// Test data for the decoder: the compressed stream and the seven container forms. Not part
// of either program, which only decode.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zeph::lzenc {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

// The adaptive Huffman tree exactly as the decoder keeps it, in its plain form (a linear
// scan in update); the encoder's model and the tests' reference.
class AdaptiveTree {
  public:
    static constexpr int N_CHAR = 314, T = 627, R = 626;
    AdaptiveTree() { initialize(); }
    void initialize();
    void reconstruct();
    void update(int c);
    // The code of symbol c: bits from the root down, in `bits` (root end first), count in n.
    void path(int c, std::uint32_t& bits, int& n) const;

    std::uint16_t freq[T + 1];
    std::int16_t son[T];
    std::int16_t prnt[T + N_CHAR];
};

struct EncodeOptions {
    int max_chain = 64;   // candidates tried a position by the match finder
    bool matches = true;  // false: literals only
};

// One coded step: a literal byte (symbol < 256), or a match of length symbol - 253 copying
// from `position` + 1 bytes back.
struct Token {
    int symbol;
    unsigned position = 0;
};
// Code bits for the given steps, exactly as listed (for hand-made edge cases).
Bytes encode_tokens(std::span<const Token> tokens);
// The steps the match finder chooses for `data`.
std::vector<Token> find_tokens(ByteSpan data, const EncodeOptions& options = {});

// 4-byte little-endian length, then the code bits (most significant first, zero-padded).
Bytes encode_stream(ByteSpan data, const EncodeOptions& options = {});
// The code bits alone, as an LHA "-lh1-" member holds them.
Bytes encode_code_bits(ByteSpan data, const EncodeOptions& options = {});

enum class Form { MIKT, MIKP, LZST, LZSP, UNCS, LZPX, UNCP };
std::string_view form_name(Form form);               // the magic
bool parse_form(std::string_view name, Form& form);  // "mikt", "MIKT", ...

using Header = std::array<std::uint8_t, 6>;
inline constexpr std::uint32_t MAX_WHOLE = 65500;  // longest stream decoded whole

// A container of `data`. The header forms carry `header` after the magic; the chunk-table
// forms cut the data into chunks of MAX_WHOLE bytes (none for empty data).
Bytes make_container(Form form, ByteSpan data, const Header& header = {},
                     const EncodeOptions& options = {});
// A chunk-table container ("LZPX" when packed, else "UNCP") with the given chunks in order.
Bytes make_chunk_table(bool packed, const std::vector<Bytes>& chunks,
                       const EncodeOptions& options = {});

// A one-member LHA archive (level-0 header, "-lh1-") around the stream's code bits.
Bytes make_lh1_archive(std::string_view name, ByteSpan data, const EncodeOptions& options = {});
std::uint16_t crc16(ByteSpan data);  // the LHA/ARC CRC-16

}  // namespace zeph::lzenc
