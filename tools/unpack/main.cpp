// unpack: the container operations from the command line.
//   unpack FILE...        unpacks each generic container in place
//   unpack --act IN OUT   header container IN into OUT
//   unpack --pic IN OUT   chunk-table container IN into OUT
// The exit status is the operation's result (the largest, for several files).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/active.h"
#include "platform/core/host_options.h"
#include "platform/core/outside_text.h"
#include "platform/core/regular_file.h"
#include "uncompress/host_files.h"
#include "uncompress/uncompress.h"

namespace {

// Installed, the command is zeph-unpack; its usage and messages say the name it was started by.
std::string usage(const std::string& command) {
    return "usage: " + command + " FILE...        unpack each MIKT/MIKP file in place\n" +
           "       " + command + " --act IN OUT   unpack an LZST/LZSP file into OUT (UNCS)\n" +
           "       " + command + " --pic IN OUT   unpack an LZPX file into OUT (UNCP)\n" +
           "Exit status: 0 unpacked, 1 nothing to do (already stored) or temporary file not\n"
           "created, 2 failure.\n";
}

// Messages go to standard error as they come; nothing waits for a key. The spinner turns
// at the end of the line only on a terminal, and at most ten times a second.
class CommandLineHost {
  public:
    explicit CommandLineHost(std::string command)
        : command_(std::move(command)),
          host_{files_, dest_.data(),
                [this](zeph::MessageChannel, std::string_view text) { show(text); }} {
        if (isatty(STDERR_FILENO)) {
            host_.spinner = [this](int, int, char c) { spin(c); };
        }
    }
    zeph::UncompressHost& host() { return host_; }
    // Whether a message was shown since the last call.
    bool take_shown() { return std::exchange(shown_, false); }
    void end_spinner() {
        if (spinning_) std::fputs("\b \b", stderr);
        spinning_ = false;
    }

  private:
    void show(std::string_view text) {
        end_spinner();
        std::fprintf(stderr, "%s: %.*s\n", command_.c_str(), static_cast<int>(text.size()),
                     text.data());
        shown_ = true;
    }
    void spin(char c) {
        auto now = std::chrono::steady_clock::now();
        if (spinning_ && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        std::fprintf(stderr, spinning_ ? "\b%c" : "%c", c);
        std::fflush(stderr);
        spinning_ = true;
    }

    std::string command_;
    zeph::UniqueTempHostFiles files_;
    std::vector<std::uint8_t> dest_ = std::vector<std::uint8_t>(zeph::DESTSIZE);
    zeph::UncompressHost host_;
    bool shown_ = false, spinning_ = false;
    std::chrono::steady_clock::time_point last_{};
};

bool same_file(const char* a, const char* b) {
    struct stat sa {
    }, sb{};
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::string quoted(const char* name) {
    return zeph::outside_text(name);
}

// A device, a FIFO or a directory gets a line of its own; opening one would wait or fail.
bool refused_as_not_regular(const std::string& command, const char* name) {
    struct stat st {};
    if (stat(name, &st) != 0 || S_ISREG(st.st_mode)) return false;
    std::fprintf(stderr, "%s: %s is %s, not a regular file\n", command.c_str(),
                 quoted(name).c_str(), zeph::file_kind(st.st_mode).c_str());
    return true;
}

int run_pair(CommandLineHost& cli, const std::string& command, std::string_view option,
             const char* in, const char* out) {
    if (refused_as_not_regular(command, in)) return 2;
    if (same_file(in, out)) {
        std::fprintf(stderr, "%s: %s and %s are the same file\n", command.c_str(),
                     quoted(in).c_str(), quoted(out).c_str());
        return 2;
    }
    int result = option == "--act" ? zeph::UncompressAct(in, out) : zeph::UncompressPic(in, out);
    cli.end_spinner();
    if (result == 1)
        std::fprintf(stderr, "%s: %s is already unpacked; nothing written\n", command.c_str(),
                     quoted(in).c_str());
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    zeph::ProgramAbout about{"unpack", usage, nullptr, ""};
    if (auto status = zeph::answer_host_option(argc, argv, about)) return *status;
    const std::string command = zeph::command_name(argc, argv, about.name);
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::fputs(usage(command).c_str(), args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    CommandLineHost cli(command);
    zeph::Active<zeph::UncompressHost> active(cli.host());
    if (args[0] == "--act" || args[0] == "--pic") {
        if (args.size() != 3) {
            std::fputs(usage(command).c_str(), stderr);
            return 2;
        }
        return run_pair(cli, command, args[0], argv[2], argv[3]);
    }
    int worst = 0;
    for (int i = 1; i < argc; ++i) {
        if (refused_as_not_regular(command, argv[i])) {
            worst = 2;
            continue;
        }
        int result = zeph::UncompressAll(argv[i]);
        cli.end_spinner();
        // The operation says nothing of a file that is not a generic container.
        if (!cli.take_shown() && result == 2) {
            std::fprintf(stderr, "%s: %s is not a packed file (no MIKT or MIKP magic)\n",
                         command.c_str(), quoted(argv[i]).c_str());
        }
        worst = std::max(worst, result);
    }
    return worst;
}
