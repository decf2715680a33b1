#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key.h"

namespace zeph {

// What the keyboard of a terminal gives: a PC key, or the host's disk-change key (Ctrl-F4),
// which the program never sees.
struct TerminalInput {
    Key key;
    bool disk_change = false;
};

// A key sequence a terminal's entry names, and the PC key it is.
struct KeySequence {
    std::string bytes;
    Key key;
};

// Turns the bytes a terminal sends for its keys (xterm, VT220, rxvt, the Linux console, tmux)
// into PC keys. A sequence may arrive split over several reads: the keys do not depend on where
// the reads split it, as long as each part arrives within kEscTimeoutUs of the one before. An
// Esc with nothing after it for that long is the Esc key; the time runs from when the bytes
// arrived, not from when they are parsed. A sequence too long to be a key, or broken off, is
// dropped whole.
class KeyParser {
  public:
    static constexpr std::uint64_t kEscTimeoutUs = 30'000;

    // Bytes that arrived at arrived_us (never earlier than the bytes fed before).
    void feed(std::string_view bytes, std::uint64_t arrived_us);
    // The next complete input, if any. A prefix left waiting longer than the timeout is taken
    // as typed keys.
    std::optional<TerminalInput> next(std::uint64_t now_us);
    // When a waiting prefix will be given up, if one waits.
    std::optional<std::uint64_t> deadline() const;
    void clear();
    // The terminal's own key sequences, tried before the ones built in.
    void set_sequences(std::vector<KeySequence> sequences) { sequences_ = std::move(sequences); }

  private:
    enum class Scan { complete, partial, invalid, too_long };
    // Parses what buf_ holds into ready_, leaving an incomplete prefix in buf_.
    void parse();
    // The prefix waiting in buf_ is complete as it stands: an Esc typed alone, then bytes.
    void give_up_prefix();
    // Tries the sequence at the start of buf_: its length and result, or why not.
    Scan scan_escape(std::size_t& length, std::optional<TerminalInput>& out) const;
    Scan scan_utf8(std::size_t& length, std::optional<TerminalInput>& out) const;

    std::string buf_;
    std::vector<KeySequence> sequences_;
    std::deque<TerminalInput> ready_;
    // An over-long sequence is being dropped up to its final byte.
    bool dropping_ = false;
    std::uint64_t last_feed_us_ = 0;
};

// The PC key for a single byte typed on its own.
Key key_for_byte(std::uint8_t byte);

}  // namespace zeph
