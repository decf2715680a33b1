/*
 * Presents the active printer port as a C-style stream: opening finds the port, and the other
 * calls pass through to it. One static stream serves every open, so handles share their state.
 */
#include "platform/printer/device_stream.h"

#include <strings.h>

#include "platform/core/active.h"
#include "platform/printer/printer_port.h"

struct device_stream {
    zeph::PrinterPort* printer;
    int info;
};

namespace {

// One stream per printer; the program keeps it to its end, as DOS keeps a device handle.
device_stream* stream_of(zeph::PrinterPort& printer) {
    static device_stream stream;
    stream.printer = &printer;
    // Opening again also resets the information word for handles already given out.
    stream.info = DEVICE_INFO_IS_DEVICE;
    return &stream;
}

}  // namespace

device_stream* open_device_stream(const char* name) {
    if (strcasecmp(name, "LPT1") != 0 && strcasecmp(name, "PRN") != 0) return nullptr;
    zeph::PrinterPort* printer = zeph::Active<zeph::PrinterPort>::get_if();
    return printer ? stream_of(*printer) : nullptr;
}

int get_device_info(device_stream* stream) {
    return stream->info;
}

void set_device_info(device_stream* stream, int info) {
    // Only the low byte is kept, and the device bit cannot be cleared: 0x20 reads back as 0xA0.
    stream->info = (info & 0xFF) | DEVICE_INFO_IS_DEVICE;
}

std::size_t write_device(const void* data, std::size_t size, device_stream* stream) {
    return stream->printer->write(data, size) ? size : 0;
}

int flush_device(device_stream* stream) {
    return stream->printer->end_job() ? 0 : -1;
}

const char* device_error(device_stream* stream) {
    return stream->printer->error().c_str();
}
