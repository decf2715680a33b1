// Decoding throughput against lhasa on the very same code bits.
//   bench_decoder DIR [--size MB] [--runs N] [--text FILE...] [--binary FILE...]
// For each input it writes DIR/NAME.mikp (our generic container) and DIR/NAME.lzh (a one-member
// LHA -lh1- archive around the same code bits), checks that both decode to the input, and
// prints the median decoded MB/s of each and their ratio. The two run by turns; "paired" is
// the median of each turn's own ratio, which a shared machine's slow spells disturb less.
#include <fcntl.h>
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

// Runs `lha -pq PATH` with its output into `out_fd`.
double decode_lhasa(const std::string& path, int out_fd) {
    auto t0 = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out_fd, STDOUT_FILENO);
        execlp("lha", "lha", "-pq", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    double t = std::chrono::duration<double>(Clock::now() - t0).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? t : -1;
}

Bytes lhasa_output(const std::string& path, const std::string& dir) {
    std::string tmp = dir + "/lhasa.out";
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    decode_lhasa(path, fd);
    close(fd);
    std::ifstream in(tmp, std::ios::binary);
    Bytes b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    unlink(tmp.c_str());
    return b;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: bench_decoder DIR [--size MB] [--runs N] [--text FILE...] "
                     "[--binary FILE...]\n");
        return 2;
    }
    std::string dir = argv[1];
    std::size_t size = 8u << 20;
    int runs = 9;
    std::vector<std::string> text, binary, *list = nullptr;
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
        } else if (list) {
            list->push_back(a);
        }
    }
    zeph::HostFiles files;
    Bytes dest(zeph::DESTSIZE);
    zeph::UncompressHost host{files, dest.data()};
    zeph::Active<zeph::UncompressHost> active(host);
    int null_fd = open("/dev/null", O_WRONLY);

    std::printf("%-8s %9s %8s %12s %12s %7s %7s  %s\n", "input", "MB", "packed%", "ours MB/s",
                "lhasa MB/s", "ratio", "paired", "identical");
    bool all_same = true;
    for (const auto& input : zeph::bench::decoder_inputs(size, text, binary)) {
        std::string base = dir + "/" + input.name;
        write_file(base + ".mikp",
                   zeph::lzenc::make_container(zeph::lzenc::Form::MIKP, input.data));
        write_file(base + ".lzh", zeph::lzenc::make_lh1_archive("DATA", input.data));
        Bytes ours;
        decode_ours(base + ".mikp", &ours);
        bool same = ours == input.data && lhasa_output(base + ".lzh", dir) == input.data;
        all_same = all_same && same;
        std::vector<double> t_ours, t_lhasa, turns;
        for (int r = 0; r < runs; ++r) {
            t_ours.push_back(decode_ours(base + ".mikp", nullptr));
            t_lhasa.push_back(decode_lhasa(base + ".lzh", null_fd));
            turns.push_back(t_lhasa.back() / t_ours.back());
        }
        double mb = static_cast<double>(input.data.size()) / (1 << 20);
        std::ifstream packed(base + ".mikp", std::ios::binary | std::ios::ate);
        double pct =
            100.0 * static_cast<double>(packed.tellg()) / static_cast<double>(input.data.size());
        double ours_rate = mb / median(t_ours), lhasa_rate = mb / median(t_lhasa);
        std::printf("%-8s %9.1f %8.1f %12.1f %12.1f %7.2f %7.2f  %s\n", input.name.c_str(), mb, pct,
                    ours_rate, lhasa_rate, ours_rate / lhasa_rate, median(turns),
                    same ? "yes" : "NO");
    }
    std::printf("(medians of %d runs; lhasa runs as `lha -pq` into /dev/null)\n", runs);
    return all_same ? 0 : 1;
}
