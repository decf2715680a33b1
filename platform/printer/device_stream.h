#pragma once
// The printer as a DOS program reaches it: the device name "LPT1" (or "PRN") opened as a
// stream, the device-information word of the device-control call, and writes. The stream acts
// on the active printer port (zeph::Active<zeph::PrinterPort>, installed by the machine).
#include <cstddef>

struct device_stream;

constexpr int DEVICE_INFO_IS_DEVICE = 0x80;
constexpr int DEVICE_INFO_RAW = 0x20;

// nullptr when the name is not a printer device or no printer is attached.
device_stream* open_device_stream(const char* name);

// The device-information word (read and write, as the device-control call has them). The
// host's printer passes bytes unchanged in either mode; the word reads back what was set.
int get_device_info(device_stream* stream);
void set_device_info(device_stream* stream, int info);

// Bytes to the device: the number written, fewer when the printer failed.
std::size_t write_device(const void* data, std::size_t size, device_stream* stream);
// The print job is complete: the printer hands it over. 0, or -1 when that failed.
int flush_device(device_stream* stream);
// Why the last write or flush failed.
const char* device_error(device_stream* stream);
