// libFuzzer target: random data through the test encoder and back through the container
// operations must come out byte for byte. The first byte picks the form and the encoder's
// options; the rest is the data.
#include <cstdlib>

#include "platform/core/active.h"
#include "tests/uncompress/memory_files.h"
#include "tools/lzenc/lzenc.h"
#include "uncompress/uncompress.h"

namespace {

using zeph::lzenc::Form;
using zeph::testing::Bytes;

// Aborts instead of returning an error, since libFuzzer reports an abort as a crash and saves the
// input; unlike assert, it also works with NDEBUG defined.
void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size) {
    if (size == 0) return 0;
    static const Form forms[] = {Form::MIKT, Form::MIKP, Form::LZST, Form::LZSP, Form::LZPX};
    // One byte sets three options: the remainder by 5 picks the form, the top bit turns matches
    // off, and bits 3 to 6 give a chain limit from 1 to 121. For 0x0A that is MIKT, matches on,
    // limit 9.
    const std::uint8_t pick = input[0];
    Form form = forms[pick % 5];
    zeph::lzenc::EncodeOptions options;
    options.matches = (pick & 0x80) == 0;
    options.max_chain = 1 + (pick >> 3 & 0x0F) * 8;
    const Bytes data(input + 1, input + size);
    // Data over MAX_WHOLE moves to the partner form, so long inputs still get tested.
    if ((form == Form::MIKT || form == Form::LZST) && data.size() > zeph::lzenc::MAX_WHOLE)
        form = form == Form::MIKT ? Form::MIKP : Form::LZSP;
    const zeph::lzenc::Header header = {pick, 1, 2, 3, 4, 5};

    zeph::testing::MemoryFiles files;
    Bytes dest(zeph::DESTSIZE);
    zeph::UncompressHost host{files, dest.data()};
    zeph::Active<zeph::UncompressHost> active(host);
    files.files = {{"IN", zeph::lzenc::make_container(form, data, header, options)}};
    switch (form) {
        case Form::MIKT:
        case Form::MIKP:
            check(zeph::UncompressAll("IN") == 0);
            // The unpacked data must replace IN, with no second file left behind.
            check(files.files.size() == 1 && files.files["IN"] == data);
            break;
        case Form::LZST:
        case Form::LZSP:
            check(zeph::UncompressAct("IN", "OUT") == 0);
            // The stored result must carry the same header, whose first byte varies with the
            // input.
            check(files.files["OUT"] == zeph::lzenc::make_container(Form::UNCS, data, header));
            break;
        default:
            check(zeph::UncompressPic("IN", "OUT") == 0);
            check(files.files["OUT"] == zeph::lzenc::make_container(Form::UNCP, data));
            break;
    }
    check(files.all_closed());
    return 0;
}
