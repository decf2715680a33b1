// Our decoder alone, for timing one build against another in alternating runs:
//   time_decoder FILE...   (generic containers, as lzenc writes them)
// Prints the MB/s of one decode of each file, on one line.
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/core/active.h"
#include "uncompress/host_files.h"
#include "uncompress/uncompress.h"

int main(int argc, char** argv) {
    zeph::HostFiles files;
    std::vector<std::uint8_t> dest(zeph::DESTSIZE);
    zeph::UncompressHost host{files, dest.data()};
    zeph::Active<zeph::UncompressHost> active(host);
    for (int i = 1; i < argc; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        int h = files.open(argv[i]);
        files.seek(h, 4);
        std::uint64_t bytes = 0;
        while (std::uint32_t n = zeph::LzUncompPart(h, zeph::pSrc, host.pDest)) bytes += n;
        files.close(h);
        double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%s%.1f", i > 1 ? " " : "", static_cast<double>(bytes) / (1 << 20) / t);
    }
    std::printf("\n");
    return 0;
}
