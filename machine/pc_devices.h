#pragma once
#include <string>

#include "console/console.h"
#include "console/screen_output.h"
#include "platform/bios/dos_print.h"
#include "platform/bios/video_bios.h"
#include "platform/core/active.h"
#include "platform/core/settings.h"
#include "platform/cpu/cpu.h"
#include "platform/fm/fm_card.h"
#include "platform/ports/port_bus.h"
#include "platform/vga/vga.h"

namespace zeph {

// The hardware only the intro touches: the processor flags, the VGA with its BIOS, DOS's print
// service. They are put together, connected to the console and the machine's FM card, and installed
// for the programs' free functions while this lives.
//
// The console follows the video BIOS: every mode set is a full-screen operation, mode 03h
// brings up a fresh text screen, and while a graphics mode is on the display shows the VGA.
class PcDevices final : public PictureSource {
  public:
    // fm: null with ZEPH_FM=none.
    PcDevices(const Settings& settings, PortBus& ports, Console& console, FmCard* fm);
    ~PcDevices() override;
    PcDevices(const PcDevices&) = delete;
    PcDevices& operator=(const PcDevices&) = delete;

    Cpu& cpu() { return cpu_; }
    Vga& vga() { return vga_; }
    VideoBios& video_bios() { return bios_; }
    FmCard* fm_card() { return fm_; }  // null with ZEPH_FM=none

    bool showing() const override { return vga_.graphics_mode(); }
    std::uint64_t generation() const override { return vga_.generation(); }
    void picture(IndexedImage& image) const override;

  private:
    Console& console_;
    Cpu cpu_;
    Vga vga_;
    VideoBios bios_;
    DosPrint print_;
    Active<Cpu> cpu_scope_{cpu_};
    Active<Vga> vga_scope_{vga_};
    Active<VideoBios> bios_scope_{bios_};
    Active<DosPrint> print_scope_{print_};
    FmCard* fm_;
};

}  // namespace zeph
