// Decoding throughput against lhasa on the very same code bits.
//   bench_decoder DIR [--size MB] [--runs N] [--text FILE...] [--binary FILE...] [--lzh FILE...]
// For each input it writes DIR/NAME.mikp (our generic container) and DIR/NAME.lzh (a one-member
// LHA -lh1- archive around the same code bits), checks that both decode to the input, and
// prints the median decoded MB/s of each and their ratio. An archive given with --lzh (from
// any encoder) is taken as it is, its member's code bits put in a container of ours, and
// lhasa's output is the bytes to match. The two run by turns; "paired" is the median of each
// turn's own ratio, which a shared machine's slow spells disturb less. The tool columns time
// whole processes: `unpack` on a fresh copy of the container (the copy made before the clock
// starts) against `lha -pq`, as the fraction of lhasa's time.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/uncompress/bench_inputs.h"
#include "bench/uncompress/lh1_member.h"
#include "platform/core/active.h"
#include "tools/lzenc/lzenc.h"
#include "uncompress/host_files.h"
#include "uncompress/uncompress.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

void write_file(const std::string& path, const Bytes& b) {
    std::ofstream o(path, std::ios::binary);
    o.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Decodes the generic container's stream with the chunked driver; the output is kept only
// when `out` is given.
double decode_ours(const std::string& path, Bytes* out) {
    zeph::UncompressHost& host = zeph::Active<zeph::UncompressHost>::get();
    auto t0 = Clock::now();
    int h = host.files.open(path);
    host.files.seek(h, 4);
    while (std::uint32_t n = zeph::LzUncompPart(h, zeph::pSrc, host.pDest)) {
        if (out) out->insert(out->end(), host.pDest, host.pDest + n);
    }
    host.files.close(h);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Runs `program args...` with its output into `out_fd`; the seconds it took, -1 on failure.
// posix_spawn starts it without copying this process's page tables, which a fork of a
// process holding the inputs would.
double run_timed(const char* program, std::vector<const char*> args, int out_fd) {
    args.insert(args.begin(), program);
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
    auto t0 = Clock::now();
    pid_t pid = 0;
    int status = 0;
    bool started = posix_spawnp(&pid, program, &actions, nullptr,
                                const_cast<char* const*>(args.data()), environ) == 0;
    if (started) waitpid(pid, &status, 0);
    double t = std::chrono::duration<double>(Clock::now() - t0).count();
    posix_spawn_file_actions_destroy(&actions);
    return started && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? t : -1;
}

// Runs `lha -pq PATH` with its output into `out_fd`.
double decode_lhasa(const std::string& path, int out_fd) {
    return run_timed("lha", {"-pq", path.c_str()}, out_fd);
}

Bytes read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The built unpack, beside this program.
std::string unpack_path() {
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : "";
    return dir.substr(0, dir.find_last_of('/') + 1) + "unpack";
}

Bytes lhasa_output(const std::string& path, const std::string& dir) {
    std::string tmp = dir + "/lhasa.out";
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    decode_lhasa(path, fd);
    close(fd);
    Bytes b = read_file(tmp);
    unlink(tmp.c_str());
    return b;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One input: BASE.mikp for us, BASE.lzh for lhasa, and the bytes both must give.
struct Case {
    std::string name, base;
    Bytes expected;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: bench_decoder DIR [--size MB] [--runs N] [--text FILE...] "
                     "[--binary FILE...] [--lzh FILE...]\n");
        return 2;
    }
    std::string dir = argv[1];
    std::size_t size = 8u << 20;
    int runs = 9;
    std::vector<std::string> text, binary, archives, *list = nullptr;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--size" && i + 1 < argc) {
            size = std::stoul(argv[++i]) << 20;
        } else if (a == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::stoi(argv[++i]));
        } else if (a == "--text") {
            list = &text;
        } else if (a == "--binary") {
            list = &binary;
        } else if (a == "--lzh") {
            list = &archives;
        } else if (list) {
            list->push_back(a);
        }
    }
    zeph::HostFiles files;
    Bytes dest(zeph::DESTSIZE);
    zeph::UncompressHost host{files, dest.data()};
    zeph::Active<zeph::UncompressHost> active(host);
    int null_fd = open("/dev/null", O_WRONLY);
    const std::string unpack = unpack_path();

    std::vector<Case> cases;
    for (const auto& input : zeph::bench::decoder_inputs(size, text, binary)) {
        std::string base = dir + "/" + input.name;
        write_file(base + ".mikp",
                   zeph::lzenc::make_container(zeph::lzenc::Form::MIKP, input.data));
        write_file(base + ".lzh", zeph::lzenc::make_lh1_archive("DATA", input.data));
        cases.push_back({input.name, base, input.data});
    }
    for (const auto& path : archives) {
        zeph::bench::Lh1Member member;
        std::string error;
        if (!zeph::bench::read_lh1_member(read_file(path), member, error)) {
            std::fprintf(stderr, "bench_decoder: %s: %s\n", path.c_str(), error.c_str());
            return 2;
        }
        std::string name = path.substr(path.find_last_of('/') + 1);
        name = name.substr(0, name.find_last_of('.'));
        std::string base = dir + "/lzh-" + name;
        Bytes packed{'M', 'I', 'K', 'P'};
        for (int k = 0; k < 4; ++k)
            packed.push_back(static_cast<std::uint8_t>(member.original >> (8 * k)));
        packed.insert(packed.end(), member.code.begin(), member.code.end());
        write_file(base + ".mikp", packed);
        write_file(base + ".lzh", read_file(path));
        cases.push_back({name, base, lhasa_output(base + ".lzh", dir)});
    }

    std::printf("%-8s %7s %7s | %9s %9s %6s %6s | %9s %9s %6s | %s\n", "input", "MB", "packed%",
                "ours MB/s", "lha MB/s", "ratio", "paired", "unpack ms", "lha ms", "time",
                "identical");
    bool all_same = true;
    for (const auto& c : cases) {
        const std::string& base = c.base;
        Bytes packed = read_file(base + ".mikp");
        Bytes ours;
        decode_ours(base + ".mikp", &ours);
        bool same = ours == c.expected && lhasa_output(base + ".lzh", dir) == c.expected;
        std::vector<double> t_ours, t_lhasa, turns, t_tool, tool_turns;
        const std::string copy = base + ".unpack.mikp";
        for (int r = 0; r < runs; ++r) {
            t_ours.push_back(decode_ours(base + ".mikp", nullptr));
            t_lhasa.push_back(decode_lhasa(base + ".lzh", null_fd));
            turns.push_back(t_lhasa.back() / t_ours.back());
            write_file(copy, packed);
            t_tool.push_back(run_timed(unpack.c_str(), {copy.c_str()}, null_fd));
            tool_turns.push_back(t_tool.back() / t_lhasa.back());
            if (r == 0) same = same && t_tool.back() > 0 && read_file(copy) == c.expected;
        }
        unlink(copy.c_str());
        all_same = all_same && same;
        double mb = static_cast<double>(c.expected.size()) / (1 << 20);
        double pct = 100.0 * static_cast<double>(packed.size()) /
                     static_cast<double>(std::max<std::size_t>(1, c.expected.size()));
        double ours_rate = mb / median(t_ours), lhasa_rate = mb / median(t_lhasa);
        std::printf("%-8s %7.1f %7.1f | %9.1f %9.1f %6.2f %6.2f | %9.2f %9.2f %6.3f | %s\n",
                    c.name.c_str(), mb, pct, ours_rate, lhasa_rate, ours_rate / lhasa_rate,
                    median(turns), 1e3 * median(t_tool), 1e3 * median(t_lhasa), median(tool_turns),
                    same ? "yes" : "NO");
    }
    std::printf(
        "(medians of %d runs; lhasa runs as `lha -pq` into /dev/null; \"ratio\": our decoder's\n"
        " speed in this process over lhasa's; \"time\": unpack's time over lhasa's, paired)\n",
        runs);
    return all_same ? 0 : 1;
}
