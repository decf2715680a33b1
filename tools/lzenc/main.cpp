// lzenc FORM IN OUT: writes IN's bytes as a container (mikt, mikp, lzst, lzsp, uncs, lzpx,
// uncp), as a bare stream (stream) or as a one-member LHA -lh1- archive (lh1).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/lzenc/lzenc.h"

namespace {

int usage() {
    std::cerr << "usage: lzenc FORM IN OUT\n"
                 "  FORM: mikt mikp lzst lzsp uncs lzpx uncp (containers), stream, lh1\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zeph::lzenc;
    if (argc != 4) return usage();
    std::string form_text = argv[1];
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::cerr << "lzenc: cannot read " << argv[2] << "\n";
        return 1;
    }
    Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bytes out;
    Form form;
    if (form_text == "stream")
        out = encode_stream(data);
    else if (form_text == "lh1")
        out = make_lh1_archive("DATA", data);
    else if (parse_form(form_text, form))
        out = make_container(form, data);
    else
        return usage();
    std::ofstream of(argv[3], std::ios::binary);
    of.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    of.close();
    if (!of) {
        std::cerr << "lzenc: cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
