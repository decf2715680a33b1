// What one DOS file operation costs in a host directory of 1,000 and of 10,000 files: the
// drives keep what they read of a directory, so the cost should not grow with its size.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/active.h"
#include "platform/dos/dos.h"
#include "platform/dos/drives.h"

namespace {

namespace fs = std::filesystem;

// A scratch directory of n files F0000000.DAT ..., as drive C:.
class Directory {
  public:
    explicit Directory(long n) {
        std::string t = (fs::temp_directory_path() / "zeph-bench-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so t has to be a writable string; the result is a
        // fresh directory for this run alone.
        root_ = ::mkdtemp(t.data());
        for (long i = 0; i < n; ++i) std::ofstream(root_ / name(i)) << "x";
        Drives::Map map;
        // Drives are indexed from A: as 0, so 2 is C:, the letter in the benchmarks' paths.
        map[2] = {root_.string()};
        drives_ = std::make_unique<zeph::Drives>(map, root_);
        on_ = std::make_unique<zeph::Active<zeph::Drives>>(*drives_);
    }
    ~Directory() {
        // The order matters: on_ refers to *drives_, so it goes first, and the files are deleted
        // only once no drives object is left over them.
        on_.reset();
        drives_.reset();
        fs::remove_all(root_);
    }
    static std::string name(long i) {
        char buf[32];
        // Zero padding keeps the base name at eight characters, so it fits DOS 8.3: 42 gives
        // F0000042.DAT.
        std::snprintf(buf, sizeof buf, "F%07ld.DAT", i);
        return buf;
    }

  private:
    using Drives = zeph::Drives;
    fs::path root_;
    std::unique_ptr<zeph::Drives> drives_;
    std::unique_ptr<zeph::Active<zeph::Drives>> on_;
};

void BM_OpenAndClose(benchmark::State& state) {
    const long n = state.range(0);
    Directory dir(n);
    long i = 0;
    for (auto _ : state) {
        // Steps through the names in turn, so successive opens ask for different files; with n =
        // 1000 the 1,001st iteration is back at F0000000.DAT.
        int h = dos::open(("C:\\" + Directory::name(i++ % n)).c_str(), 0);
        if (h < 0) state.SkipWithError("open failed");
        dos::close(h);
    }
}
BENCHMARK(BM_OpenAndClose)->Arg(1000)->Arg(10000);

void BM_CreateWriteDelete(benchmark::State& state) {
    const long n = state.range(0);
    Directory dir(n);
    for (auto _ : state) {
        int h = dos::creat("C:\\NEWFILE.DAT");
        if (h < 0) state.SkipWithError("creat failed");
        dos::write(h, "data", 4);
        dos::close(h);
        // Deleting the file puts the directory back to n entries, so the next creat makes a new
        // file again instead of truncating an old one.
        dos::unlink("C:\\NEWFILE.DAT");
    }
}
BENCHMARK(BM_CreateWriteDelete)->Arg(1000)->Arg(10000);

void BM_FindExactName(benchmark::State& state) {
    const long n = state.range(0);
    Directory dir(n);
    long i = 0;
    dos::ffblk ff;
    for (auto _ : state) {
        if (dos::findfirst(("C:\\" + Directory::name(i++ % n)).c_str(), &ff, 0) != 0)
            state.SkipWithError("not found");
    }
}
BENCHMARK(BM_FindExactName)->Arg(1000)->Arg(10000);

}  // namespace
