// The decoder's state: module-wide fixed storage, one stream at a time.
#include "uncompress/private/lzhuf.h"

namespace zeph {

TreeArrays tree;

std::uint64_t getbuf;
unsigned getlen;
std::uint32_t textsize;
bool streamdamaged;

}  // namespace zeph
