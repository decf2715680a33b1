// Runs a command in an 80x25 pseudo-terminal, types keys into it one at a time and reports how
// many bytes the command wrote in answer to each: what a full-screen program costs a terminal
// (or a slow link) per key.
//
// Usage: ptycount [--cols N] [--rows N] [--settle MS] [--start KEY] [--record FILE] KEYS --
//                 COMMAND [ARGS...]
// KEYS: blank-separated key names (Up Down Left Right Home End PgUp PgDn Esc Enter Space Tab
// Backspace F1-F12 CtrlC, or a single character), each optionally *N to repeat it N times.
// Output: "startup BYTES", one "key NAME BYTES" line per key typed, "end BYTES" for what came
// after the last key until the command ended, and "exit STATUS". --record FILE writes there
// every byte the command wrote, each key's answer after a line "== KEY NAME".
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Key {
    std::string name;
    std::string plain;        // what the terminal sends
    std::string application;  // the same in application cursor mode (DECCKM), when it differs
};

std::optional<Key> key_named(const std::string& name) {
    static const std::map<std::string, std::pair<std::string, std::string>> keys = {
        {"Up", {"\x1b[A", "\x1bOA"}},
        {"Down", {"\x1b[B", "\x1bOB"}},
        {"Right", {"\x1b[C", "\x1bOC"}},
        {"Left", {"\x1b[D", "\x1bOD"}},
        {"Home", {"\x1b[H", "\x1bOH"}},
        {"End", {"\x1b[F", "\x1bOF"}},
        {"PgUp", {"\x1b[5~", ""}},
        {"PgDn", {"\x1b[6~", ""}},
        {"Esc", {"\x1b", ""}},
        {"Enter", {"\r", ""}},
        {"Space", {" ", ""}},
        {"Tab", {"\t", ""}},
        {"Backspace", {"\x7f", ""}},
        {"CtrlC", {"\x03", ""}},
        {"F1", {"\x1bOP", ""}},
        {"F2", {"\x1bOQ", ""}},
        {"F3", {"\x1bOR", ""}},
        {"F4", {"\x1bOS", ""}},
        {"F5", {"\x1b[15~", ""}},
        {"F6", {"\x1b[17~", ""}},
        {"F7", {"\x1b[18~", ""}},
        {"F8", {"\x1b[19~", ""}},
        {"F9", {"\x1b[20~", ""}},
        {"F10", {"\x1b[21~", ""}},
        {"F11", {"\x1b[23~", ""}},
        {"F12", {"\x1b[24~", ""}},
    };
    if (auto it = keys.find(name); it != keys.end())
        return Key{name, it->second.first, it->second.second};
    if (name.size() == 1) return Key{name, name, ""};
    return std::nullopt;
}

std::vector<Key> parse_keys(const std::string& keys_text) {
    std::vector<Key> out;
    std::istringstream in(keys_text);
    std::string word;
    while (in >> word) {
        int times = 1;
        if (auto star = word.rfind('*'); star != std::string::npos && star > 0) {
            times = std::atoi(word.c_str() + star + 1);
            word.resize(star);
        }
        auto k = key_named(word);
        if (!k) {
            std::fprintf(stderr, "ptycount: unknown key '%s'\n", word.c_str());
            std::exit(2);
        }
        for (int i = 0; i < times; ++i) out.push_back(*k);
    }
    return out;
}

class Session {
  public:
    Session(int master, pid_t child, std::FILE* record)
        : master_(master), child_(child), record_(record) {}

    void mark(const std::string& name) {
        if (record_) std::fprintf(record_, "\n== KEY %s\n", name.c_str());
    }

    // Reads until the command has been quiet for settle_ms (or ended); the bytes it wrote.
    std::size_t drain(int settle_ms, int limit_ms = 10'000) {
        std::size_t count = 0;
        const auto start = Clock::now();
        char buf[65536];
        while (!ended_) {
            pollfd p{master_, POLLIN, 0};
            int r = ::poll(&p, 1, settle_ms);
            if (r <= 0) break;
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) {
                ended_ = true;
                break;
            }
            count += static_cast<std::size_t>(n);
            if (record_) std::fwrite(buf, 1, static_cast<std::size_t>(n), record_);
            track_modes(std::string_view(buf, static_cast<std::size_t>(n)));
            if (Clock::now() - start > std::chrono::milliseconds(limit_ms)) break;
        }
        return count;
    }

    void type(const Key& k) {
        const std::string& bytes = app_cursor_ && !k.application.empty() ? k.application : k.plain;
        ssize_t w = ::write(master_, bytes.data(), bytes.size());
        (void)w;
    }

    bool ended() const { return ended_; }

    int wait_exit() {
        int status = 0;
        ::waitpid(child_, &status, 0);
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
        return -1;
    }

  private:
    // The terminal's cursor-key mode, as the command sets it, so that keys arrive as it expects.
    void track_modes(std::string_view s) {
        tail_ += s;
        auto on = tail_.rfind("\x1b[?1h"), off = tail_.rfind("\x1b[?1l");
        if (on != std::string::npos && (off == std::string::npos || on > off)) app_cursor_ = true;
        if (off != std::string::npos && (on == std::string::npos || off > on)) app_cursor_ = false;
        if (tail_.size() > 8) tail_.erase(0, tail_.size() - 8);
    }

    int master_;
    pid_t child_;
    bool ended_ = false;
    bool app_cursor_ = false;
    std::string tail_;
    std::FILE* record_;
};

[[noreturn]] void usage() {
    std::fputs(
        "usage: ptycount [--cols N] [--rows N] [--settle MS] [--start KEY] [--record FILE] KEYS "
        "-- COMMAND [ARGS...]\n",
        stderr);
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    int cols = 80, rows = 25, settle = 300;
    std::vector<Key> start_keys;
    std::string keys_text;
    std::FILE* record = nullptr;
    int i = 1;
    for (; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--") break;
        if (i + 1 >= argc) usage();
        if (a == "--cols") {
            cols = std::atoi(argv[++i]);
        } else if (a == "--rows") {
            rows = std::atoi(argv[++i]);
        } else if (a == "--settle") {
            settle = std::atoi(argv[++i]);
        } else if (a == "--start") {
            start_keys = parse_keys(argv[++i]);
        } else if (a == "--record") {
            record = std::fopen(argv[++i], "wb");
            if (!record) {
                std::perror("ptycount: --record");
                return 2;
            }
        } else if (keys_text.empty()) {
            keys_text = a;
        } else {
            usage();
        }
    }
    if (i + 1 >= argc) usage();
    std::vector<Key> keys = parse_keys(keys_text);

    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    int master = -1;
    pid_t child = forkpty(&master, nullptr, nullptr, &ws);
    if (child < 0) {
        std::perror("ptycount: forkpty");
        return 1;
    }
    if (child == 0) {
        execvp(argv[i + 1], argv + i + 1);
        std::perror("ptycount: exec");
        _exit(127);
    }
    Session s(master, child, record);
    std::size_t startup = s.drain(settle);
    for (const Key& k : start_keys) {
        s.type(k);
        startup += s.drain(settle);
    }
    std::printf("startup %zu\n", startup);
    for (const Key& k : keys) {
        if (s.ended()) break;
        s.mark(k.name);
        s.type(k);
        std::printf("key %s %zu\n", k.name.c_str(), s.drain(settle));
    }
    std::size_t rest = 0;
    for (int tries = 0; !s.ended() && tries < 10; ++tries) rest += s.drain(settle, 2'000);
    if (!s.ended()) {
        std::fputs("ptycount: the command did not end after the last key; stopped\n", stderr);
        ::kill(child, SIGTERM);
    }
    std::printf("end %zu\n", rest);
    std::printf("exit %d\n", s.wait_exit());
    if (record) std::fclose(record);
    return 0;
}
