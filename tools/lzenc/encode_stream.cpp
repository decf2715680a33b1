// The encoder: greedy LZSS over the 4,096-byte ring (hash chains over 3-byte prefixes), the
// literals and lengths coded with the adaptive tree, positions with the fixed prefix code.
#include <algorithm>

#include "tools/lzenc/lzenc.h"

namespace zeph::lzenc {
namespace {

constexpr int RING = 4096, RING_START = 4036, MAX_MATCH = 60, MIN_MATCH = 3;

class BitWriter {
  public:
    explicit BitWriter(Bytes& out) : out_(out) {}
    void put(std::uint32_t bits, int n) {  // n low bits, most significant first
        for (int i = n - 1; i >= 0; --i) {
            acc_ = static_cast<std::uint8_t>((acc_ << 1) | ((bits >> i) & 1u));
            if (++len_ == 8) {
                out_.push_back(acc_);
                acc_ = 0;
                len_ = 0;
            }
        }
    }
    void flush() {
        if (len_) out_.push_back(static_cast<std::uint8_t>(acc_ << (8 - len_)));
        len_ = 0;
    }

  private:
    Bytes& out_;
    std::uint8_t acc_ = 0;
    int len_ = 0;
};

// The prefix code of the upper 6 position bits: lengths 3 to 8, consecutive patterns.
void put_position(BitWriter& w, unsigned p) {
    static const int counts[6] = {1, 3, 8, 12, 24, 16};
    unsigned upper = p >> 6, value = 0, code = 0;
    for (int bits = 3; bits <= 8; ++bits) {
        for (int k = 0; k < counts[bits - 3]; ++k, ++value, ++code) {
            if (value == upper) {
                w.put(code, bits);
                w.put(p & 63, 6);
                return;
            }
        }
        code <<= 1;
    }
}

class MatchFinder {
  public:
    MatchFinder(const Bytes& text, int max_chain)
        : text_(text), max_chain_(max_chain), head_(1 << 15, -1), prev_(text.size(), -1) {}

    void insert(int i) {
        if (i + MIN_MATCH > static_cast<int>(text_.size())) return;
        int h = hash(i);
        prev_[i] = head_[h];
        head_[h] = i;
    }

    // Longest match for the text at i among the last RING positions; length 0 if none.
    int find(int i, int& distance) const {
        int limit = std::min<int>(MAX_MATCH, static_cast<int>(text_.size()) - i);
        if (limit < MIN_MATCH) return 0;
        int best = 0, chain = max_chain_;
        for (int j = head_[hash(i)]; j >= 0 && i - j <= RING && chain-- > 0; j = prev_[j]) {
            int n = 0;
            while (n < limit && text_[j + n] == text_[i + n]) ++n;
            if (n > best) {
                best = n;
                distance = i - j;
                if (n == limit) break;
            }
        }
        return best >= MIN_MATCH ? best : 0;
    }

  private:
    int hash(int i) const {
        return ((text_[i] << 10) ^ (text_[i + 1] << 5) ^ text_[i + 2]) & ((1 << 15) - 1);
    }
    const Bytes& text_;
    int max_chain_;
    std::vector<int> head_, prev_;
};

}  // namespace

std::vector<Token> find_tokens(ByteSpan data, const EncodeOptions& options) {
    // The text as the ring sees it: the spaces that a stream start puts before the first
    // byte written, then the data. Matches may reach into those spaces.
    Bytes text(RING_START, ' ');
    text.insert(text.end(), data.begin(), data.end());
    MatchFinder finder(text, options.max_chain);
    std::vector<Token> tokens;
    for (int i = 0; i < RING_START; ++i) finder.insert(i);
    int i = RING_START;
    const int end = static_cast<int>(text.size());
    while (i < end) {
        int distance = 0;
        int length = options.matches ? finder.find(i, distance) : 0;
        if (length == 0) {
            tokens.push_back({text[i]});
            finder.insert(i++);
            continue;
        }
        tokens.push_back({length + 253, static_cast<unsigned>(distance - 1)});
        for (int k = 0; k < length; ++k) finder.insert(i++);
    }
    return tokens;
}

Bytes encode_tokens(std::span<const Token> tokens) {
    Bytes out;
    BitWriter w(out);
    AdaptiveTree tree;
    for (const Token& t : tokens) {
        std::uint32_t bits;
        int n;
        tree.path(t.symbol, bits, n);
        w.put(bits, n);
        tree.update(t.symbol);
        if (t.symbol >= 256) put_position(w, t.position);
    }
    w.flush();
    return out;
}

Bytes encode_code_bits(ByteSpan data, const EncodeOptions& options) {
    return encode_tokens(find_tokens(data, options));
}

Bytes encode_stream(ByteSpan data, const EncodeOptions& options) {
    Bytes out(4);
    auto n = static_cast<std::uint32_t>(data.size());
    for (int k = 0; k < 4; ++k) out[k] = static_cast<std::uint8_t>(n >> (8 * k));
    Bytes code = encode_code_bits(data, options);
    out.insert(out.end(), code.begin(), code.end());
    return out;
}

}  // namespace zeph::lzenc
