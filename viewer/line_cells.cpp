#include "viewer/line_cells.h"

#include <algorithm>
#include <vector>

#include "platform/core/utf8.h"
#include "viewer/line_store.h"
#include "viewer/utf8_text.h"

namespace viewer {

namespace {

constexpr int BACKSPACE = 8;
constexpr char32_t NO_CHARACTER = ~char32_t{0};
constexpr std::size_t PIECE = 64 * 1024;
// A line this long is walked through the places kept of it, every CHECKPOINT_CELLS cells.
constexpr std::int64_t LONG_LINE = 1 << 20;
constexpr std::int64_t CHECKPOINT_CELLS = 16384;

// The places kept of the last long line walked.
struct checkpoints {
    line_number line = 0;
    document_kind kind = DOS_TEXT;
    std::int64_t length = -1;
    std::vector<cell_walk::state> at;  // at[i] stands before cell i * CHECKPOINT_CELLS
};
checkpoints long_line;

// The cell counts of lines lately counted.
struct counted {
    line_number line = 0;
    std::int64_t length = -1;
    document_kind kind = DOS_TEXT;
    std::int64_t cells = 0;
};
constexpr std::size_t COUNTED = 1024;
counted counted_lines[COUNTED];

// Printable ASCII only: each byte is one cell of its own.
bool plain(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// A line short enough to look at whole, of printable ASCII only: its bytes are its cells.
bool plain_line(line_number n, std::int64_t length) {
    return length <= static_cast<std::int64_t>(PIECE) &&
           plain(line_text(n, static_cast<std::size_t>(length)));
}

}  // namespace

std::int64_t row_of_cell(std::int64_t cell) {
    return cell < FIRST_ROW_CELLS ? 0 : 1 + (cell - FIRST_ROW_CELLS) / NEXT_ROW_CELLS;
}

std::int64_t first_cell_of_row(std::int64_t row) {
    return row == 0 ? 0 : FIRST_ROW_CELLS + (row - 1) * NEXT_ROW_CELLS;
}

std::int64_t line_cell_count(line_number n) {
    const document_kind kind = viewer_state.kind;
    const std::int64_t length = line_length(n);
    if (kind == DOS_TEXT) return length;
    counted& c = counted_lines[static_cast<std::size_t>(n) % COUNTED];
    if (c.line == n && c.length == length && c.kind == kind) return c.cells;
    std::int64_t cells;
    if (plain_line(n, length)) {
        cells = length;
    } else {
        cell_walk walk(n, kind);
        walk.skip_to(INT64_MAX);
        cells = walk.cells_walked();
    }
    c = {n, length, kind, cells};
    return cells;
}

std::int64_t line_rows(line_number n) {
    std::int64_t cells = line_cell_count(n);
    return cells == 0 ? 1 : row_of_cell(cells - 1) + 1;
}

cell_walk::cell_walk(line_number n, document_kind kind)
    : line_(n), kind_(kind), length_(line_length(n)) {}

int cell_walk::byte_at(std::int64_t at) {
    if (at >= length_) return -1;
    if (at < bytes_at_ || at >= bytes_at_ + static_cast<std::int64_t>(bytes_.size())) {
        bytes_ = line_bytes(line_, at, PIECE);
        bytes_at_ = at;
        if (bytes_.empty()) return -1;
    }
    return static_cast<unsigned char>(bytes_[static_cast<std::size_t>(at - bytes_at_)]);
}

char32_t cell_walk::character_at(std::int64_t at, int& length) {
    int first = byte_at(at);
    length = 1;
    if (first < 0) return NO_CHARACTER;
    if (kind_ != UTF8_TEXT || first < 0x80) return static_cast<char32_t>(first);
    char bytes[4];
    int count = 0;
    for (int b = first; count < 4 && b >= 0; b = byte_at(at + count)) bytes[count++] = char(b);
    const zeph::Utf8Char c = zeph::decode_utf8({bytes, static_cast<std::size_t>(count)});
    // A sequence that is broken (the file changed under the viewer) shows as '?'.
    if (c.status != zeph::Utf8Char::complete) return '?';
    length = static_cast<int>(c.length);
    return c.code;
}

void cell_walk::take_character() {
    int length;
    char32_t c = character_at(state_.byte, length);
    std::int64_t at = state_.byte + length;
    unsigned char look = 0;
    if (c == '\t') {
        state_.byte = at;
        state_.pending_count = static_cast<unsigned char>(8 - state_.cell % 8);
        std::fill_n(state_.pending, state_.pending_count, ' ');
        state_.pending_at = 0;
        state_.look = 0;
        return;
    }
    // What joins a character: a backspace and a character struck over it, as man pages and
    // nroff mark bold and underline; combining marks.
    while (c >= 0x20) {
        int d_length, e_length;
        char32_t d = character_at(at, d_length);
        if (d == BACKSPACE) {
            char32_t e = character_at(at + d_length, e_length);
            if (e == NO_CHARACTER || e < 0x20) break;
            if (e == c) {
                look |= LOOK_BOLD;
            } else if (c == '_') {
                look |= LOOK_UNDERLINE;
                c = e;
            } else if (e == '_') {
                look |= LOOK_UNDERLINE;
            } else {
                c = e;  // the character struck last is the one seen
            }
            at += d_length + e_length;
        } else if (kind_ == UTF8_TEXT && d != NO_CHARACTER && is_combining_mark(d)) {
            if (char32_t letter = compose_mark(c, d)) c = letter;
            at += d_length;
        } else {
            break;
        }
    }
    state_.byte = at;
    state_.look = look;
    state_.pending_at = 0;
    if (kind_ == UTF8_TEXT) {
        state_.pending_count = static_cast<unsigned char>(cp437_for(c, state_.pending));
    } else {
        state_.pending[0] = static_cast<unsigned char>(c);
        state_.pending_count = 1;
    }
}

bool cell_walk::next(shown_cell& cell) {
    if (kind_ == DOS_TEXT) {
        int b = byte_at(state_.byte);
        if (b < 0) return false;
        cell = {static_cast<unsigned char>(b), 0};
        ++state_.byte;
        ++state_.cell;
        return true;
    }
    while (state_.pending_at == state_.pending_count) {
        if (state_.byte >= length_) return false;
        take_character();
    }
    cell = {state_.pending[state_.pending_at++], state_.look};
    ++state_.cell;
    return true;
}

void cell_walk::skip_to(std::int64_t cell) {
    if (kind_ == DOS_TEXT) {
        state_.byte = state_.cell = std::min(std::max(cell, state_.cell), length_);
        return;
    }
    const bool kept = length_ >= LONG_LINE;
    if (kept) {
        if (long_line.line != line_ || long_line.kind != kind_ || long_line.length != length_)
            long_line = {line_, kind_, length_, {state{}}};
        // From the last place kept before the cell, when that is further on than this walk.
        std::size_t i = static_cast<std::size_t>(std::min<std::int64_t>(
            cell / CHECKPOINT_CELLS, static_cast<std::int64_t>(long_line.at.size()) - 1));
        if (long_line.at[i].cell > state_.cell) state_ = long_line.at[i];
    }
    shown_cell c;
    while (state_.cell < cell) {
        if (kept && state_.cell % CHECKPOINT_CELLS == 0 &&
            static_cast<std::int64_t>(long_line.at.size()) == state_.cell / CHECKPOINT_CELLS)
            long_line.at.push_back(state_);
        // Up to the next place to keep, as far as the characters are printable ASCII that
        // nothing joins: a cell each, and nothing to remember between them.
        const std::int64_t until =
            std::min(cell, (state_.cell / CHECKPOINT_CELLS + 1) * CHECKPOINT_CELLS);
        if (skip_plain(until)) continue;
        if (!next(c)) break;
    }
}

bool cell_walk::skip_plain(std::int64_t until) {
    if (state_.pending_at != state_.pending_count || byte_at(state_.byte) < 0) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data());
    const std::int64_t end = bytes_at_ + static_cast<std::int64_t>(bytes_.size());
    const std::int64_t from = state_.byte;
    std::int64_t at = from;
    // The byte after each must be in the piece too: a backspace or a mark there would join it.
    while (at + 1 < end && state_.cell + (at - from) < until) {
        const unsigned char b = p[at - bytes_at_], after = p[at + 1 - bytes_at_];
        if (b < 0x20 || b >= 0x7F || after == BACKSPACE) break;
        if (kind_ == UTF8_TEXT && (after == 0xCC || after == 0xCD)) break;  // U+0300-U+036F
        ++at;
    }
    state_.cell += at - from;
    state_.byte = at;
    return at > from;
}

bool line_cells_text(line_number n, std::int64_t first, std::int64_t most, std::string& out) {
    const std::int64_t length = line_length(n);
    if (viewer_state.kind == DOS_TEXT || plain_line(n, length)) {
        if (first >= length) return false;
        std::int64_t count = std::min(most, length - first);
        while (count > 0) {
            std::string_view piece = line_bytes(n, first, static_cast<std::size_t>(count));
            if (piece.empty()) break;
            out.append(piece);
            first += static_cast<std::int64_t>(piece.size());
            count -= static_cast<std::int64_t>(piece.size());
        }
        return true;
    }
    cell_walk walk(n, viewer_state.kind);
    walk.skip_to(first);
    shown_cell c;
    bool any = false;
    for (std::int64_t i = 0; i < most && walk.next(c); ++i) {
        out += static_cast<char>(c.ch);
        any = true;
    }
    return any;
}

}  // namespace viewer
