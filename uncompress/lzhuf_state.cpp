// The decoder's state: module-wide fixed storage, one stream at a time.
#include "uncompress/private/lzhuf.h"

namespace zeph {

std::uint16_t freq[TREE_SIZE + 1];
std::int16_t son[TREE_SIZE];
std::int16_t prnt[TREE_SIZE + N_CHAR];

std::uint64_t getbuf;
unsigned getlen;
std::uint32_t textsize;
bool streamdamaged;

}  // namespace zeph
