#include "console/window/private/window_display.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>

#include "console/final_rows.h"
#include "console/picture/screen_picture.h"
#include "console/window/private/picture_fit.h"
#include "platform/core/program_exit.h"
#include "platform/core/quiet_stderr.h"

namespace zeph {
namespace {

// Both text and graphics modes scan 400 lines (the 200-line modes twice each); a taller text
// screen 16 lines a row.
constexpr int kScanLines = 400;

[[noreturn]] void window_failed(const char* what) {
    std::fprintf(stderr, "window display: %s: %s\n", what, SDL_GetError());
    dos_exit(2);
}

// A text screen of rows rows (0: 25) keeps the cells of 80x25 at 4:3: its picture is
// 4 x 25 to 3 x rows.
PictureRect fit_text(int width, int height, int rows) {
    if (rows <= 0) rows = ScreenModel::kRows;
    return fit_picture(width, height, rows * Cp437Font::kHeight, 4 * ScreenModel::kRows, 3 * rows);
}

}  // namespace

WindowDisplay::WindowDisplay(Clock& clock, Options options)
    : clock_(clock), options_(std::move(options)) {
    // Signals keep their own meaning (SIGINT, SIGTERM end the process); SDL would turn them
    // into a window close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Only drivers that show a window; SDL would fall back to drawing into memory. The
    // environment's SDL_VIDEODRIVER still wins.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    int failed;
    {
        QuietStderr quiet;  // the display libraries' own complaints; SDL's message says it
        failed = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (failed != 0)
        throw std::runtime_error(std::string("ZEPH_DISPLAY=window: no display server to open a "
                                             "window on (SDL: ") +
                                 SDL_GetError() + ")");
}

WindowDisplay::~WindowDisplay() {
    if (window_) SDL_DestroyWindow(window_);
    // SDL's video stays up: quitting it unloads the X libraries, and the process ends anyway.
}

void WindowDisplay::open_window() {
    if (window_) return;
    // The largest whole multiple of the 400 lines, at 4:3, that the desktop has room for.
    SDL_Rect usable{0, 0, 1067, 800};
    SDL_GetDisplayUsableBounds(0, &usable);
    const PictureRect fit = fit_text(usable.w, usable.h, options_.rows);
    // The window's surface straight to the X server: a renderer for it (OpenGL, in software
    // where there is no graphics card) would redraw the whole window every frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = SDL_CreateWindow(title().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               fit.w, fit.h, SDL_WINDOW_RESIZABLE);
    if (!window_) window_failed("cannot open the window");
    SDL_StartTextInput();
    stale_ = true;
}

std::string WindowDisplay::title() const {
    return disks_.empty() ? options_.program : options_.program + " - " + disks_;
}

void WindowDisplay::set_title(const std::string& disks) {
    disks_ = disks;
    if (window_) SDL_SetWindowTitle(window_, title().c_str());
}

void WindowDisplay::plain_write(std::uint8_t ch, std::uint8_t) {
    std::string s;
    append_plain_byte(s, ch);
    std::fwrite(s.data(), 1, s.size(), options_.out);
    if (ch == 10) std::fflush(options_.out);
}

void WindowDisplay::enter_full_screen() {
    std::fflush(options_.out);
    full_screen_ = true;
    open_window();
}

void WindowDisplay::show(bool fresh) {
    if (!window_ || !screen_) return;
    const BlinkPhase phase = blink_phase_at(clock_.now_us());
    const bool g = graphics();
    const ScreenModel& s = *screen_;
    fresh = fresh || stale_;
    bool changed = fresh || g != shown_graphics_;
    if (g) {
        changed = changed || picture_->generation() != shown_generation_;
    } else {
        changed = changed || s.generation() != shown_generation_ ||
                  s.cursor_shape() != shown_shape_ || s.cursor_column() != shown_col_ ||
                  s.cursor_row() != shown_row_ ||
                  (screen_blinks(s) && (phase.characters_on != shown_phase_.characters_on ||
                                        phase.cursor_on != shown_phase_.cursor_on));
    }
    if (!changed) return;
    draw_screen_picture(s, picture_, *options_.font, phase, indexed_, frame_);
    // The window's own surface, drawn by us: only what changed is scaled and sent.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) window_failed("cannot draw in the window");
    const PictureRect fit = g ? fit_picture(surface->w, surface->h, kScanLines)
                              : fit_text(surface->w, surface->h, s.rows());
    // Tiles: a text cell; a few pixels of a graphics picture, where single stars twinkle.
    const int tile_w = g ? 4 : 9, tile_h = g ? 4 : Cp437Font::kHeight;
    const auto rects = scaled_.draw(frame_, tile_w, tile_h, surface, fit, fresh);
    if (!rects.empty())
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    stale_ = false;
    shown_graphics_ = g;
    shown_generation_ = g ? picture_->generation() : s.generation();
    shown_shape_ = s.cursor_shape();
    shown_col_ = s.cursor_column();
    shown_row_ = s.cursor_row();
    shown_phase_ = phase;
}

void WindowDisplay::present(ScreenModel& screen) {
    screen_ = &screen;
    if (!full_screen_) return;
    pump(0);
    // A graphics picture follows the frames (frame_shown), not the program's polls.
    if (!graphics() || !shown_graphics_) show(false);
}

void WindowDisplay::frame_shown() {
    if (!full_screen_ || !graphics()) return;
    pump(0);
    show(false);
}

void WindowDisplay::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            closed_ = true;
            dos_exit(kClosedStatus);
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                stale_ = true;
            break;
        case SDL_KEYDOWN: {
            const auto& k = e.key.keysym;
            auto action = key_map_.key_down(k.scancode, k.sym, k.mod);
            if (!action) break;
            if (action->kind == KeyAction::Kind::key) {
                keys_.push_back(action->key);
            } else if (action->kind == KeyAction::Kind::disk_change) {
                if (options_.disk_change) options_.disk_change();
            } else {
                const bool on = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                SDL_SetWindowFullscreen(window_, on ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                stale_ = true;
            }
            break;
        }
        case SDL_TEXTINPUT:
            for (Key key : key_map_.text(e.text.text)) keys_.push_back(key);
            break;
        default:
            break;
    }
}

void WindowDisplay::pump(int timeout_ms) {
    if (!window_) return;
    SDL_Event e;
    if (timeout_ms != 0 && SDL_WaitEventTimeout(&e, timeout_ms)) handle(e);
    while (SDL_PollEvent(&e)) handle(e);
    if (stale_) show(true);
}

bool WindowDisplay::wait(std::optional<std::uint64_t> deadline, const std::function<bool()>& stop) {
    while (true) {
        if (stop()) return true;
        const std::uint64_t now = clock_.now_us();
        if (deadline && now >= *deadline) return false;
        // Wake for the deadline, the next blink, and the sound's next slice, whichever is first.
        std::optional<std::uint64_t> until = deadline;
        auto sooner = [&until](std::uint64_t t) { until = until ? std::min(*until, t) : t; };
        if (full_screen_ && !graphics() && screen_ && screen_blinks(*screen_))
            sooner(next_blink_change(now));
        if (clock_.slice_us()) sooner(now + clock_.slice_us());
        const int timeout_ms =
            until ? static_cast<int>(std::max<std::uint64_t>(1, (*until - now + 999) / 1000)) : -1;
        pump(timeout_ms);
        clock_.tick();
        show(false);
    }
}

bool WindowDisplay::find_break(bool take) {
    auto it = std::find_if(keys_.begin(), keys_.end(), [](const Key& k) { return k.ctrl_break; });
    if (it == keys_.end()) return false;
    if (take) keys_.erase(it);
    return true;
}

std::optional<Key> WindowDisplay::peek_key() {
    pump(0);
    if (keys_.empty()) return std::nullopt;
    return keys_.front();
}

bool WindowDisplay::break_waiting() {
    pump(0);
    return find_break(false);
}

bool WindowDisplay::wait_break_until(std::uint64_t deadline_us) {
    std::fflush(options_.out);
    if (!window_) {
        clock_.sleep_until_us(deadline_us);
        return false;
    }
    if (wait(deadline_us, [this] { return find_break(false); })) return true;
    clock_.sleep_until_us(deadline_us);  // the last part of a millisecond
    return false;
}

Key WindowDisplay::take_key(const ScreenModel& screen) {
    std::fflush(options_.out);
    // A program that asks for a key before its first full screen gets a window to type in.
    if (!window_) enter_full_screen();
    screen_ = &screen;
    show(false);
    wait(std::nullopt, [this] { return !keys_.empty(); });
    Key k = keys_.front();
    keys_.pop_front();
    return k;
}

void WindowDisplay::flush_keys() {
    pump(0);
    keys_.clear();
}

void WindowDisplay::finish(const ScreenModel& screen, bool full_screen) {
    // Closing the window ends the program as a signal would: nothing is left behind.
    if (full_screen && !closed_) {
        const std::string rows = final_rows(screen);
        std::fwrite(rows.data(), 1, rows.size(), options_.out);
    }
    std::fflush(options_.out);
    if (window_) SDL_HideWindow(window_);
}

std::unique_ptr<Display> make_window_display(Clock& clock, WindowOptions options) {
    return std::make_unique<WindowDisplay>(clock, std::move(options));
}

}  // namespace zeph
