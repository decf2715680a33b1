/*
 * Draws a text screen or a picture on a terminal with escape sequences and turns what the terminal
 * sends into keys. Until the full screen is entered, output gathers in the writer and goes out by
 * line or before a wait for keys; afterwards present, redraw and frame_shown send whole updates.
 * pump does the polling for the key methods: it takes signals, feeds the parser and fills the key
 * queue. A resize, a resume or a changed view sets one redraw flag, which the next drawing clears.
 * finish comes last.
 */
#include "console/terminal/private/terminal_display.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "console/final_rows.h"
#include "platform/core/program_exit.h"

namespace zeph {
namespace {

constexpr std::size_t kPlainBuffer = 4096;
// A picture at most every 25 ms: every second frame of a 70 Hz mode. A terminal shows no more,
// and each picture costs a scaling and a diff.
constexpr std::uint64_t kPictureIntervalUs = 25'000;

TerminalCaps usable_caps(const std::string& term, bool in_screen) {
    TerminalCaps caps = terminal_caps(term, in_screen);
    if (!caps.refusal.empty()) throw std::runtime_error(caps.refusal);
    return caps;
}

// Back to what the terminal had: colours, scroll region, autowrap, cursor shape and
// visibility, then the main screen (or a cleared one, where there is no other).
std::string leaving_sequence(const TerminalCaps& c) {
    std::string s = c.alternate_scroll ? "\x1b[?1007l\x1b[0m" : "\x1b[0m";
    if (c.ansi_cursor && !c.scroll_region.empty()) s += "\x1b[r";
    s += c.autowrap_on + c.default_cursor + c.show_cursor;
    s += c.leave_alternate.empty() ? c.clear : c.leave_alternate;
    return s;
}

}  // namespace

// Members are initialised in the order the class declares them, whatever the order here: options_
// has to precede caps_, and caps_ has to precede depth_ and writer_.
TerminalDisplay::TerminalDisplay(Clock& clock, Options options)
    : options_(std::move(options)),
      caps_(usable_caps(options_.term, options_.in_screen)),
      depth_(colour_depth(options_.colorterm, options_.term, caps_.colours, options_.no_colour)),
      clock_(clock),
      session_(options_.in_fd, options_.out_fd),
      reader_(options_.in_fd, clock_),
      writer_(depth_, caps_),
      shown_picture_(depth_),
      size_(window_size(options_.out_fd)) {
    // The wheel scrolls as the arrows do, and the mouse still selects text.
    const std::string wheel = caps_.alternate_scroll ? "\x1b[?1007h" : "";
    session_.use_sequences(caps_.enter_alternate + caps_.autowrap_off + wheel,
                           leaving_sequence(caps_));
    parser_.set_sequences(caps_.keys);
}

TerminalDisplay::~TerminalDisplay() = default;

void TerminalDisplay::send(const std::string& bytes) {
    if (!bytes.empty()) write_all(options_.out_fd, bytes);
}

// Does nothing in full screen, where present and redraw empty the writer themselves; so the key
// methods can call it without asking the mode.
void TerminalDisplay::flush_plain() {
    if (!full_screen_) send(writer_.take());
}

void TerminalDisplay::plain_write(std::uint8_t ch, std::uint8_t attr) {
    writer_.plain_byte(ch, attr);
    // Line by line, like a command's output.
    if (ch == 10 || writer_.bytes().size() >= kPlainBuffer) flush_plain();
}

void TerminalDisplay::enter_full_screen() {
    // Flushed while the flag is still false: once it is set, flush_plain would hold the text back,
    // and it belongs on the main screen.
    flush_plain();
    session_.enter_full_screen();
    full_screen_ = true;
    redraw_due_ = true;
}

void TerminalDisplay::handle_signals() {
    auto events = signals_.take_events();
    if (!events.resized && !events.resumed) return;
    size_ = window_size(options_.out_fd);
    if (events.resized) session_.resave_main_screen();
    if (full_screen_) redraw_due_ = true;
}

// Draws if fresh, or if the picture changed and 25 ms have passed. After a picture at 100,000 us,
// a new one at 114,000 is skipped and one at 128,000 is drawn; a skipped generation is not
// recorded, so a later call still sees it as new.
void TerminalDisplay::present_picture(bool fresh) {
    fresh = fresh || !picture_shown_;
    if (!fresh && (picture_->generation() == picture_generation_ ||
                   clock_.now_us() - picture_us_ < kPictureIntervalUs))
        return;
    picture_us_ = clock_.now_us();
    if (fresh) {
        writer_.forget();
        writer_.clear_screen();
        writer_.hide_cursor();
        shown_picture_.invalidate();
    }
    picture_generation_ = picture_->generation();
    std::string bytes = writer_.take();
    picture_->picture(picture_image_);
    bytes += shown_picture_.update(
        picture_converter_.convert(picture_image_, size_.value_or(CellSize{80, 25})));
    send(bytes);
    // The picture's colours and cursor moves bypass the writer: it knows nothing now.
    writer_.forget();
    picture_shown_ = true;
    redraw_due_ = false;
}

void TerminalDisplay::frame_shown() {
    if (!full_screen_ || !graphics()) return;
    handle_signals();
    present_picture(redraw_due_);
}

void TerminalDisplay::redraw(const ScreenModel& screen) {
    if (graphics()) {
        present_picture(true);
        return;
    }
    picture_shown_ = false;
    writer_.forget();
    writer_.clear_screen();
    shown_.invalidate();
    shown_.update(screen, {}, writer_, view_);
    send(writer_.take());
    redraw_due_ = false;
    presented_generation_ = screen.generation();
    presented_shape_ = screen.cursor_shape();
}

void TerminalDisplay::follow_view(const ScreenModel& screen) {
    const ScreenView view = choose_view(screen, size_.value_or(CellSize{80, 25}));
    if (view == view_) return;
    view_ = view;
    redraw_due_ = true;
    show_title();
}

void TerminalDisplay::present(ScreenModel& screen) {
    handle_signals();
    if (graphics()) {
        // The picture follows the frames (frame_shown); here only a fresh start or a resize.
        if (redraw_due_ || !picture_shown_) present_picture(true);
        return;
    }
    if (picture_shown_) redraw_due_ = true;  // back from a graphics mode
    // Taken before the path is chosen, so that a full redraw drops them instead of leaving them to
    // shift a later update.
    auto scrolls = screen.take_scrolls();
    follow_view(screen);
    if (redraw_due_) {
        redraw(screen);
    } else if (screen.generation() != presented_generation_ ||
               screen.cursor_shape() != presented_shape_) {
        shown_.update(screen, scrolls, writer_, view_);
        send(writer_.take());  // one write for the whole update
        presented_generation_ = screen.generation();
        presented_shape_ = screen.cursor_shape();
    }
}

// Waits for input or a signal, at most timeout_us (negative: without limit), then queues the keys
// that are complete. The parser's deadline shortens the wait, so that an unfinished sequence is
// settled in time: with -1 and a deadline 20,000 us ahead the poll lasts 20 ms at most.
void TerminalDisplay::pump(long long timeout_us) {
    if (auto d = parser_.deadline()) {
        long long until = static_cast<long long>(*d) - static_cast<long long>(clock_.now_us());
        // A passed deadline must become 0: a negative value would mean an endless wait.
        if (until < 0) until = 0;
        if (timeout_us < 0 || until < timeout_us) timeout_us = until;
    }
    if (reader_.ended() && timeout_us < 0) timeout_us = 0;  // nothing more will come
    pollfd fds[2] = {{signals_.wake_fd(), POLLIN, 0}, {reader_.wake_fd(), POLLIN, 0}};
    // Rounded up: 1 us gives 1 ms and 1,001 us give 2. Rounded down, the last part of a
    // millisecond would become 0 and the callers' loops would spin.
    const int timeout_ms = timeout_us < 0 ? -1 : static_cast<int>((timeout_us + 999) / 1000);
    if (::poll(fds, 2, timeout_ms) > 0 && (fds[0].revents & POLLIN)) handle_signals();
    for (const auto& a : reader_.take()) parser_.feed(a.bytes, a.at_us);
    while (auto in = parser_.next(clock_.now_us())) {
        if (in->disk_change) {
            if (options_.disk_change) options_.disk_change();
        } else {
            keys_.push_back(in->key);
        }
    }
}

bool TerminalDisplay::find_break(bool take) {
    for (auto it = keys_.begin(); it != keys_.end(); ++it) {
        if (!it->ctrl_break) continue;
        if (take) keys_.erase(it);
        return true;
    }
    return false;
}

std::optional<Key> TerminalDisplay::peek_key() {
    flush_plain();
    pump(0);
    if (!keys_.empty()) return keys_.front();
    return std::nullopt;
}

bool TerminalDisplay::break_waiting() {
    flush_plain();
    pump(0);
    return find_break(false);
}

// Returns true at a break, false once the deadline has passed. Other keys and signals end a pump
// early, so the remaining time is worked out anew each round.
bool TerminalDisplay::wait_break_until(std::uint64_t deadline_us) {
    flush_plain();
    while (true) {
        if (find_break(false)) return true;
        const std::uint64_t now = clock_.now_us();
        if (now >= deadline_us || reader_.ended()) break;
        pump(static_cast<long long>(deadline_us - now));
    }
    clock_.sleep_until_us(deadline_us);
    return false;
}

Key TerminalDisplay::take_key(const ScreenModel& screen) {
    flush_plain();
    while (true) {
        // A resize during the wait is noticed in pump and drawn here on the next round, as no
        // present comes while the program waits for a key.
        if (full_screen_ && redraw_due_ && !graphics()) {
            follow_view(screen);
            redraw(screen);
        }
        if (!keys_.empty()) {
            Key k = keys_.front();
            keys_.pop_front();
            return k;
        }
        // With a deadline pending the parser may still hold the start of a sequence, which can yet
        // become a key.
        if (reader_.ended() && !parser_.deadline()) {
            std::fputs("terminal: input closed\r\n", stderr);
            dos_exit(3);
        }
        pump(-1);
    }
}

bool TerminalDisplay::wait_input() {
    flush_plain();
    if (!keys_.empty()) return true;
    if (reader_.ended() && !parser_.deadline()) return false;
    // True does not promise a key: a signal or half a sequence ends the pump too.
    pump(-1);
    return true;
}

int TerminalDisplay::rows() {
    handle_signals();
    if (options_.rows > 0) return options_.rows;
    // A terminal too small for the viewer's least layout shows the 25-row screen cut.
    const int rows = size_ ? size_->rows : ScreenModel::kRows;
    if (rows < ScreenModel::kMinRows) return ScreenModel::kRows;
    return std::min(rows, ScreenModel::kMaxRows);
}

void TerminalDisplay::flush_keys() {
    pump(0);
    keys_.clear();
}

void TerminalDisplay::bell() {
    flush_plain();
    send("\a");
}

void TerminalDisplay::set_title(const std::string& title) {
    disk_title_.clear();
    // Control characters go, since a BEL or an ESC would end the title sequence early; the cast
    // keeps bytes of 128 and up, as UTF-8 uses, where char is signed.
    for (char c : title)
        if (static_cast<unsigned char>(c) >= 32 && c != 127) disk_title_ += c;
    flush_plain();
    show_title();
}

void TerminalDisplay::show_title() {
    const std::string notice = full_screen_ ? cut_notice(view_) : "";
    std::string title = disk_title_;
    if (!notice.empty()) title += (title.empty() ? "" : " - ") + notice;
    if (title == title_shown_) return;
    if (title.empty()) {
        session_.title_back();
    } else {
        // Comes before the new title is sent: it puts the terminal's own title on the stack from
        // which title_back fetches it.
        session_.title_set();
        send("\x1b]2;" + title + "\a");
    }
    title_shown_ = title;
}

void TerminalDisplay::finish(const ScreenModel& screen, bool full_screen) {
    reader_.stop();  // what is typed now is the shell's
    flush_plain();
    if (full_screen && full_screen_) {
        session_.leave_full_screen();
        full_screen_ = false;
        // The final screen's text stays in the shell, as it did on the PC.
        std::string rows;
        // Raw mode is still on and adds no carriage return, so each line feed gets one here, or
        // the rows would step to the right.
        for (char c : final_rows(screen)) {
            if (c == '\n') rows += '\r';
            rows += c;
        }
        send(rows);
    }
    session_.restore();
}

std::unique_ptr<Display> make_terminal_display(Clock& clock, TerminalOptions options) {
    return std::make_unique<TerminalDisplay>(clock, std::move(options));
}

}  // namespace zeph
