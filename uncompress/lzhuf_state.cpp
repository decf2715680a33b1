// The decoder's state: module-wide fixed storage, one stream at a time.
#include "uncompress/lzhuf.h"

namespace zeph {

std::uint16_t freq[TREE_SIZE + 1];
std::int16_t son[TREE_SIZE];
std::int16_t prnt[TREE_SIZE + N_CHAR];

DecodeEntry dcache[1 << DCACHE_BITS];
std::uint32_t dmark[TREE_SIZE];
std::uint16_t dprefix[TREE_SIZE];
std::uint8_t ddepth[TREE_SIZE];
std::uint32_t dgen;
bool dvalid;

std::uint64_t getbuf;
unsigned getlen;
std::uint32_t textsize;
bool streamdamaged;

InputBuffer inbuf;

}  // namespace zeph
