#pragma once
// The sample product's files: deterministic content for each name of the disk lists, and the
// form each one takes on its disk.
#include <string>

#include "tools/lzenc/lzenc.h"

namespace zeph::sample {

struct ProductFile {
    std::string name;      // the upper-case 8.3 name
    lzenc::Bytes decoded;  // what the target directory holds after the installation
    lzenc::Bytes on_disk;  // what the floppy holds: the decoded bytes, or packed
};

// name: as the disk list gives it; packed: whether the installer unpacks it. An .ACT file
// decodes to a header container, a .PIC file to a chunk table, the rest to plain data.
ProductFile make_file(const std::string& name, bool packed);

}  // namespace zeph::sample
