// What the emulated VGA costs the headless display: one frame of the intro's retrace wait on a
// virtual clock (every poll of input status 1 is a port read), and one picture of mode 0Dh.
#include <benchmark/benchmark.h>

#include "platform/core/active.h"
#include "platform/vga/vga_render.h"

namespace {

struct Machine {
    zeph::PortBus bus;
    zeph::VirtualClock clock;
    zeph::Vga vga{bus, clock};
    zeph::Active<zeph::PortBus> active{bus};
};

void BM_RetraceWaitFrame(benchmark::State& state) {
    Machine m;
    for (auto _ : state) {
        while (!(inportb(0x3DA) & 0x08)) {
        }
        while (inportb(0x3DA) & 0x08) {
        }
    }
    state.counters["frames"] = static_cast<double>(m.vga.frame_number());
}
BENCHMARK(BM_RetraceWaitFrame);

void BM_RenderMode0D(benchmark::State& state) {
    Machine m;
    for (int i = 0; i < 16000; ++i) m.vga.write(static_cast<std::uint16_t>(i), i * 7);
    for (auto _ : state) benchmark::DoNotOptimize(zeph::render_graphics(m.vga));
}
BENCHMARK(BM_RenderMode0D);

}  // namespace
