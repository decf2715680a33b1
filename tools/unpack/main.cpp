// unpack: the container operations from the command line.
//   unpack FILE...        unpacks each generic container in place
//   unpack --act IN OUT   header container IN into OUT
//   unpack --pic IN OUT   chunk-table container IN into OUT
// The exit status is the operation's result (the largest, for several files); a file that is
// not packed is nothing to do, 1.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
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
    return "Usage: " + command + " FILE...\n" +       //
           "       " + command + " --act IN OUT\n" +  //
           "       " + command + " --pic IN OUT\n" +
           "Unpacks the Zeph product's packed files outside an installation, with the\n"
           "installer's decoder. Messages go to standard error; nothing waits for a key.\n"
           "\n"
           "  FILE...       unpack each MIKT/MIKP file in place\n"
           "  --act IN OUT  unpack the LZST/LZSP file IN into OUT (UNCS)\n"
           "  --pic IN OUT  unpack the LZPX file IN into OUT (UNCP)\n"
           "  --            the arguments after it are files, also when they begin with -\n"
           "  --help        this help, then exit\n"
           "  --version     the version, then exit\n"
           "\n"
           "Exit status, the largest of the files given: 0 unpacked, 1 nothing to do (not\n"
           "a packed file, or one already unpacked) or the temporary file not made, 2 a\n"
           "failure or a usage error.\n";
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

// A usage error: one line, and where to look.
int refuse(const std::string& command, const std::string& why) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", command.c_str(),
                 why.c_str(), command.c_str());
    return 2;
}

// The files of FILE...: "--" ends the options; an option there, or "-", is a usage error.
std::optional<std::string> files_of(const std::vector<std::string_view>& args,
                                    std::vector<std::string>& files) {
    bool options = true;
    for (std::string_view arg : args) {
        if (options && arg == "--") {
            options = false;
        } else if (arg == "-") {
            return "'-' is not a file: files are unpacked in place, never standard input";
        } else if (options && (arg == "--act" || arg == "--pic")) {
            return std::string(arg) + " stands first, with IN and OUT";
        } else if (options && arg.starts_with("-")) {
            return "unknown option '" + quoted(std::string(arg).c_str()) + "'";
        } else {
            files.emplace_back(arg);
        }
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    zeph::ProgramAbout about{"unpack", usage, nullptr, ""};
    const std::string command = zeph::command_name(argc, argv, about.name);
    std::vector<std::string_view> args(argv + 1, argv + argc);
    for (std::string_view arg : args) {
        if (arg == "--") break;
        if (arg != "--help" && arg != "-h" && arg != "--version") continue;
        char help[] = "--help", version[] = "--version";
        char* answer[] = {argc > 0 ? argv[0] : nullptr, arg == "--version" ? version : help,
                          nullptr};
        return *zeph::answer_host_option(2, answer, about);
    }
    if (args.empty()) {
        std::fputs(usage(command).c_str(), stderr);
        return 2;
    }
    CommandLineHost cli(command);
    zeph::Active<zeph::UncompressHost> active(cli.host());
    if (args[0] == "--act" || args[0] == "--pic") {
        if (args.size() != 3) {
            std::fputs(usage(command).c_str(), stderr);
            return 2;
        }
        if (args[1] == "-" || args[2] == "-")
            return refuse(command,
                          "'-' is not a file: IN and OUT are files, never standard input "
                          "or output");
        return run_pair(cli, command, args[0], argv[2], argv[3]);
    }
    std::vector<std::string> files;
    if (auto why = files_of(args, files)) return refuse(command, *why);
    if (files.empty()) {
        std::fputs(usage(command).c_str(), stderr);
        return 2;
    }
    int worst = 0;
    for (const std::string& file : files) {
        if (refused_as_not_regular(command, file.c_str())) {
            worst = 2;
            continue;
        }
        int result = zeph::UncompressAll(file);
        cli.end_spinner();
        // The operation says nothing of a file that is not a generic container: there is
        // nothing to do, as for a file already unpacked (a second run).
        if (!cli.take_shown() && result == 2) {
            std::fprintf(stderr, "%s: %s is not a packed file (no MIKT or MIKP magic)\n",
                         command.c_str(), quoted(file.c_str()).c_str());
            result = 1;
        }
        worst = std::max(worst, result);
    }
    return worst;
}
