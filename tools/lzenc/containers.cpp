/*
 * Wraps encoded or plain data in the file layouts named by Form, and builds a one-file LH1
 * archive. make_container splits data for the two chunked forms and hands the pieces to
 * make_chunk_table; the other forms are written straight through as magic, optional header and
 * body. Numbers are stored low byte first throughout.
 */
#include <algorithm>
#include <cctype>
#include <string>

#include "tools/lzenc/lzenc.h"

namespace zeph::lzenc {
namespace {

void put32(Bytes& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}
void set32(Bytes& out, std::size_t at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}
void append(Bytes& out, ByteSpan data) {
    out.insert(out.end(), data.begin(), data.end());
}

// The order must follow the values of Form, because both lookups below cast between index and
// enum.
constexpr std::string_view names[] = {"MIKT", "MIKP", "LZST", "LZSP", "UNCS", "LZPX", "UNCP"};

}  // namespace

std::string_view form_name(Form form) {
    return names[static_cast<int>(form)];
}

// Ignores case, and leaves form untouched when the name is unknown.
bool parse_form(std::string_view name, Form& form) {
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (int i = 0; i < 7; ++i) {
        if (names[i] == upper) {
            form = static_cast<Form>(i);
            return true;
        }
    }
    return false;
}

Bytes make_chunk_table(bool packed, const std::vector<Bytes>& chunks,
                       const EncodeOptions& options) {
    Bytes out(packed ? "LZPX" : "UNCP", (packed ? "LZPX" : "UNCP") + 4);
    // The table's room is set aside first, so that each offset can be filled in once its chunk's
    // place is known. With two chunks the table takes bytes 4-11 and the first chunk starts at 12.
    out.resize(4 + 4 * chunks.size());
    // Without chunks, entry 0 still ends the (empty) table; the stored form has none.
    if (chunks.empty() && packed) put32(out, 4);
    for (std::size_t k = 0; k < chunks.size(); ++k) {
        set32(out, 4 + 4 * k, static_cast<std::uint32_t>(out.size()));
        if (packed) {
            append(out, encode_stream(chunks[k], options));
        } else {
            put32(out, static_cast<std::uint32_t>(chunks[k].size()));
            append(out, chunks[k]);
        }
    }
    return out;
}

Bytes make_container(Form form, ByteSpan data, const Header& header, const EncodeOptions& options) {
    std::string_view magic = form_name(form);
    if (form == Form::LZPX || form == Form::UNCP) {
        std::vector<Bytes> chunks;
        // Every piece but the last is MAX_WHOLE bytes long; empty data gives no chunks at all.
        for (std::size_t at = 0; at < data.size(); at += MAX_WHOLE) {
            auto piece = data.subspan(at, std::min<std::size_t>(MAX_WHOLE, data.size() - at));
            chunks.emplace_back(piece.begin(), piece.end());
        }
        return make_chunk_table(form == Form::LZPX, chunks, options);
    }
    Bytes out(magic.begin(), magic.end());
    // The other two forms reaching this point have no header: their stream follows the magic
    // directly.
    if (form == Form::LZST || form == Form::LZSP || form == Form::UNCS) append(out, header);
    if (form == Form::UNCS)
        append(out, data);
    else
        append(out, encode_stream(data, options));
    return out;
}

std::uint16_t crc16(ByteSpan data) {
    std::uint16_t crc = 0;
    for (std::uint8_t b : data) {
        crc ^= b;
        // Works from the lowest bit up, with the polynomial in reflected form: the single byte
        // 0x01 gives 0xC0C1.
        for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

Bytes make_lh1_archive(std::string_view name, ByteSpan data, const EncodeOptions& options) {
    Bytes code = encode_code_bits(data, options);
    Bytes h;
    h.push_back(0);  // header size, below
    h.push_back(0);  // header checksum, below
    for (char c : std::string_view("-lh1-")) h.push_back(static_cast<std::uint8_t>(c));
    put32(h, static_cast<std::uint32_t>(code.size()));
    put32(h, static_cast<std::uint32_t>(data.size()));
    put32(h, 0x21 << 16);  // DOS time 00:00:00, date 1980-01-01
    h.push_back(0x20);     // attribute: archive
    h.push_back(0);        // header level 0
    h.push_back(static_cast<std::uint8_t>(name.size()));
    for (char c : name) h.push_back(static_cast<std::uint8_t>(c));
    std::uint16_t crc = crc16(data);
    h.push_back(static_cast<std::uint8_t>(crc));
    h.push_back(static_cast<std::uint8_t>(crc >> 8));
    // The size leaves out the first two bytes: an 8-character name gives 22 + 8 = 30. It must fit
    // in one byte, which limits the name to 233 characters.
    h[0] = static_cast<std::uint8_t>(h.size() - 2);
    unsigned sum = 0;
    // Summed modulo 256 once the header is complete, and before the code is appended, which the
    // checksum does not cover.
    for (std::size_t i = 2; i < h.size(); ++i) sum += h[i];
    h[1] = static_cast<std::uint8_t>(sum);
    append(h, code);
    h.push_back(0);  // end of archive
    return h;
}

}  // namespace zeph::lzenc
