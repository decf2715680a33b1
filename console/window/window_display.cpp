#include "console/window/private/window_display.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

#include "console/final_rows.h"
#include "console/picture/screen_picture.h"
#include "console/window/private/display_reach.h"
#include "console/window/private/picture_fit.h"
#include "console/window/private/screenshot_file.h"
#include "platform/core/outside_text.h"
#include "platform/core/program_exit.h"
#include "platform/core/quiet_stderr.h"
#include "platform/picture/png_picture.h"

namespace zeph {
namespace {

// A window manager frames a new window within this time, or never.
constexpr std::uint64_t kFramingUs = 2'000'000;
// A monitor's refresh rate, when the display server does not say.
constexpr int kMonitorHz = 60;
// Each wheel notch scrolls as many lines as a desktop's text views do.
constexpr int kWheelLines = 3;

[[noreturn]] void window_failed(const char* what) {
    std::fprintf(stderr, "window display: %s: %s\n", what, SDL_GetError());
    dos_exit(2);
}

std::optional<std::string> variable(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

// SDL's copy of a text, taken over and freed.
std::string taken(char* text) {
    std::string s = text ? text : "";
    SDL_free(text);
    return s;
}

// How a picture shows on the monitor: a graphics mode's 200 lines are each scanned twice, and
// the text picture keeps the shape of the 80x25 cells at 4:3 whatever its rows.
PictureShape shape_of(int height, bool graphics) {
    if (graphics) return {2 * height, 4, 3};
    return {height, 4 * kTextHeight, 3 * height};
}

bool modifier_only(SDL_Scancode s) {
    return (s >= SDL_SCANCODE_LCTRL && s <= SDL_SCANCODE_RGUI) || s == SDL_SCANCODE_MODE ||
           s == SDL_SCANCODE_CAPSLOCK || s == SDL_SCANCODE_NUMLOCKCLEAR ||
           s == SDL_SCANCODE_SCROLLLOCK;
}

// The title goes through the programs' C locale: beyond ASCII it would be dropped.
std::string title_text(const std::string& s) {
    OutsideTextForm form;
    form.limit = 160;
    form.ascii = true;
    return outside_text(s, form);
}

}  // namespace

WindowDisplay::WindowDisplay(Clock& clock, Options options)
    : clock_(clock), options_(std::move(options)), scaled_(options_.scaling) {
    // Signals keep their own meaning (SIGINT, SIGTERM end the process); SDL would turn them
    // into a window close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Only drivers that show a window; SDL would fall back to drawing into memory. The
    // environment's SDL_VIDEODRIVER still wins.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    int failed;
    {
        QuietStderr quiet;  // the display libraries' own complaints; the refusal says it
        failed = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (failed != 0) {
        const DisplayNames names{variable("DISPLAY").value_or(""),
                                 variable("WAYLAND_DISPLAY").value_or(""),
                                 variable("XDG_RUNTIME_DIR").value_or("")};
        throw std::runtime_error("ZEPH_DISPLAY=window: " + window_refusal(names, SDL_GetError()));
    }
}

WindowDisplay::~WindowDisplay() {
    if (window_) SDL_DestroyWindow(window_);
    // SDL's video stays up: quitting it unloads the X libraries, and the process ends anyway.
}

PictureRect WindowDisplay::opening(const SDL_Rect& room) const {
    // The text picture of the rows a following program is offered, as it first shows.
    return opening_size(room.w, room.h,
                        shape_of(set_rows_or_standard(options_.rows) * Cp437Font::kHeight, false),
                        options_.scaling);
}

void WindowDisplay::open_window() {
    if (window_) return;
    SDL_Rect usable{0, 0, 1067, 800};
    SDL_GetDisplayUsableBounds(0, &usable);
    const PictureRect size = opening(usable);
    // The window's surface straight to the X server: a renderer for it (OpenGL, in software
    // where there is no graphics card) would redraw the whole window every frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = SDL_CreateWindow(title().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               size.w, size.h, SDL_WINDOW_RESIZABLE);
    if (!window_) window_failed("cannot open the window");
    SDL_StartTextInput();
    stale_ = true;
    unframed_since_us_ = clock_.now_us();
    SDL_DisplayMode mode{};
    const int hz = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0
                       ? mode.refresh_rate
                       : kMonitorHz;
    monitor_frame_us_ = 1'000'000 / static_cast<std::uint64_t>(hz);
}

void WindowDisplay::fit_frame() {
    if (!unframed_since_us_) return;
    if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
        unframed_since_us_.reset();  // full screen before the frame came: the screen is its room
        return;
    }
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 ||
        top + left + bottom + right == 0) {
        if (clock_.now_us() - *unframed_since_us_ > kFramingUs) unframed_since_us_.reset();
        return;
    }
    unframed_since_us_.reset();
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window_), &usable) != 0) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const SDL_Rect room{usable.x + left, usable.y + top, usable.w - left - right,
                        usable.h - top - bottom};
    if (w <= room.w && h <= room.h) return;
    const PictureRect size = opening(room);
    SDL_SetWindowSize(window_, size.w, size.h);
    SDL_SetWindowPosition(window_, room.x + std::max(0, room.w - size.w) / 2,
                          room.y + std::max(0, room.h - size.h) / 2);
}

std::string WindowDisplay::title() const {
    std::string t = options_.program;
    if (ended_)
        t += " - ended: press a key or close the window";
    else if (!disks_.empty())
        t += " - " + disks_;
    if (!note_.empty()) t += " - " + note_;
    return title_text(t);
}

void WindowDisplay::show_title() {
    if (window_) SDL_SetWindowTitle(window_, title().c_str());
}

void WindowDisplay::set_title(const std::string& disks) {
    disks_ = disks;
    show_title();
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
    const PictureRect fit =
        fit_picture(surface->w, surface->h, shape_of(frame_.height, g), options_.scaling);
    // Tiles: a text cell; a few pixels of a graphics picture, where single stars twinkle.
    const int tile_w = g ? 2 : 9, tile_h = g ? 2 : Cp437Font::kHeight;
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
    // The VGA's 70 frames a second on a monitor of fewer: a frame it could not show is not
    // drawn; the one after it is.
    const std::uint64_t now = clock_.now_us();
    if (now < next_frame_us_) return;
    next_frame_us_ = std::max(next_frame_us_ + monitor_frame_us_, now);
    show(false);
}

void WindowDisplay::close_asked() {
    if (ended_) {
        end_seen_ = true;
        return;
    }
    if (question_) {
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, question_->go_on},
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, question_->stop},
        };
        const SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                     window_,
                                     question_->title,
                                     question_->text,
                                     2,
                                     buttons,
                                     nullptr};
        int answer = 0;
        // A box that cannot be shown leaves the close as it always was.
        if (SDL_ShowMessageBox(&box, &answer) == 0 && answer != 1) return;
        std::fprintf(stderr, "%s: %s\n", options_.program.c_str(), question_->stopped);
    }
    closed_ = true;
    dos_exit(kClosedStatus);
}

void WindowDisplay::pointer(bool shown) {
    if (shown == pointer_shown_) return;
    SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    pointer_shown_ = shown;
}

void WindowDisplay::paste(bool selection) {
    auto primary = [] { return taken(SDL_GetPrimarySelectionText()); };
    auto clipboard = [] { return taken(SDL_GetClipboardText()); };
    std::string text = selection ? primary() : clipboard();
    if (text.empty()) text = selection ? clipboard() : primary();
    for (Key k : pasted_keys(text)) keys_.push_back(k);
}

void WindowDisplay::take_screenshot() {
    if (!screen_) return;
    IndexedImage scratch;
    RgbImage image;
    // As ZEPH_PICTURES draws it: the blinkers at the start of their periods, shown.
    draw_screen_picture(*screen_, picture_, *options_.font, BlinkPhase{}, scratch, image);
    const std::string path =
        screenshot_path(pictures_folder(variable), options_.picture_name, std::time(nullptr));
    const std::string error = write_png(path, image);
    if (error.empty()) {
        note_ = "picture saved: " + path;
    } else {
        note_ = "no picture: " + error;
        std::fprintf(stderr, "%s: the picture of the screen could not be written to '%s': %s\n",
                     options_.program.c_str(), outside_text(path).c_str(), error.c_str());
    }
    note_until_us_ = clock_.now_us() + kNoteUs;
    show_title();
}

void WindowDisplay::key_down(const SDL_Event& e) {
    const auto& k = e.key.keysym;
    pointer(false);
    auto action = key_map_.key_down(k.scancode, k.sym, k.mod);
    using Kind = KeyAction::Kind;
    if (action && action->kind == Kind::full_screen) {
        const bool on = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_, on ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        stale_ = true;
        return;
    }
    if (action && action->kind == Kind::screenshot) {
        take_screenshot();
        return;
    }
    if (ended_) {
        // Any key closes the last screen, but not a held one, nor a modifier on its own (the
        // Alt of Alt-F4).
        if (!e.key.repeat && !modifier_only(k.scancode)) end_seen_ = true;
        return;
    }
    if (!action) return;
    if (action->kind == Kind::key) keys_.push_back(action->key);
    if (action->kind == Kind::disk_change && options_.disk_change) options_.disk_change();
    if (action->kind == Kind::paste) paste(false);
}

void WindowDisplay::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            close_asked();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                stale_ = true;
            break;
        case SDL_KEYDOWN:
            key_down(e);
            break;
        case SDL_TEXTINPUT:
            pointer(false);
            if (!ended_)
                for (Key key : key_map_.text(e.text.text)) keys_.push_back(key);
            break;
        case SDL_MOUSEMOTION:
            pointer(true);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_MIDDLE && !ended_) paste(true);
            break;
        case SDL_MOUSEWHEEL: {
            const int notches =
                e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (ended_ || notches == 0) break;
            const Key k = extended_key(notches > 0 ? scan::up : scan::down);
            for (int i = 0; i < kWheelLines * std::abs(notches); ++i) keys_.push_back(k);
            break;
        }
        default:
            break;
    }
}

void WindowDisplay::pump(int timeout_ms) {
    if (!window_) return;
    SDL_Event e;
    if (timeout_ms != 0 && SDL_WaitEventTimeout(&e, timeout_ms)) handle(e);
    while (SDL_PollEvent(&e)) handle(e);
    fit_frame();
    if (!note_.empty() && clock_.now_us() >= note_until_us_) {
        note_.clear();
        show_title();
    }
    if (stale_) show(true);
}

bool WindowDisplay::wait(std::optional<std::uint64_t> deadline, const std::function<bool()>& stop) {
    while (true) {
        if (stop()) return true;
        const std::uint64_t now = clock_.now_us();
        if (deadline && now >= *deadline) return false;
        // Wake for the deadline, the next blink, the title's note to go, and the sound's next
        // slice, whichever is first.
        std::optional<std::uint64_t> until = deadline;
        auto sooner = [&until](std::uint64_t t) { until = until ? std::min(*until, t) : t; };
        if (full_screen_ && !graphics() && screen_ && screen_blinks(*screen_))
            sooner(next_blink_change(now));
        if (!note_.empty()) sooner(note_until_us_);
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
    if (window_ && full_screen && !closed_) {
        // The last screen stays, for a user who started the program from the desktop and has
        // no terminal to read how it ended. Keys typed before the end do not close it.
        screen_ = &screen;
        question_ = nullptr;
        ended_ = true;
        keys_.clear();
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
        show(false);
        show_title();
        try {
            wait(std::nullopt, [this] { return end_seen_; });
        } catch (const ProgramExit&) {
            // The window failed (said on standard error); the program's status stands.
        }
    }
    if (window_) SDL_HideWindow(window_);
}

std::unique_ptr<Display> make_window_display(Clock& clock, WindowOptions options) {
    return std::make_unique<WindowDisplay>(clock, std::move(options));
}

}  // namespace zeph
