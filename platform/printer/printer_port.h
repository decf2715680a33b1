#pragma once
#include <cstddef>
#include <string>

namespace zeph {

// What a program's writes to the first parallel port reach: the host's printer, or a test's
// stand-in. The device stream acts on the active one (zeph::Active<zeph::PrinterPort>).
class PrinterPort {
  public:
    virtual ~PrinterPort() = default;
    // Adds bytes to the current print job, starting one when none is open. False when the
    // job failed; error() then gives the reason.
    virtual bool write(const void* data, std::size_t size) = 0;
    // The job is complete: hand it over. False with a reason in error() when that fails.
    virtual bool end_job() = 0;
    virtual const std::string& error() const = 0;
};

}  // namespace zeph
