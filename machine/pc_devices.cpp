/*
 * Builds the processor, VGA and video BIOS from the settings and ties them to the console. Mode
 * sets and retrace polls reach the console through two hooks, while the console's output gets its
 * pictures from the VGA through this object, which is registered as picture source from
 * constructor to destructor.
 */
#include "machine/pc_devices.h"

#include "platform/vga/vga_render.h"

namespace zeph {
namespace {

Cpu::Model cpu_model(Settings::Cpu cpu) {
    return cpu == Settings::Cpu::i8086 ? Cpu::Model::i8086 : Cpu::Model::i286;
}

VideoBios::Adapter video_adapter(Settings::Video video) {
    return video == Settings::Video::ega ? VideoBios::Adapter::ega : VideoBios::Adapter::vga;
}

}  // namespace

PcDevices::PcDevices(const Settings& settings, PortBus& ports, Console& console, FmCard* fm)
    : console_(console),
      cpu_(cpu_model(settings.cpu)),
      vga_(ports, console.clock()),
      bios_(vga_, video_adapter(settings.video)),
      print_([&console](char c) { console.put(static_cast<std::uint8_t>(c)); }),
      fm_(fm) {
    bios_.set_mode_hook([this](std::uint8_t mode, bool cleared) {
        console_.full_screen_op();
        if (mode == 0x03 && cleared) console_.screen().reset();
    });
    // A program polling for the retrace waits for the display: show what it drew.
    vga_.set_poll_wait_hook([this] { console_.output().frame_shown(); });
    console_.output().set_picture_source(this);
}

PcDevices::~PcDevices() {
    // The destructor body runs before the members are destroyed, so the output is given null while
    // the VGA still exists.
    console_.output().set_picture_source(nullptr);
}

void PcDevices::picture(IndexedImage& image) const {
    render_indexed(vga_, image);
}

}  // namespace zeph
