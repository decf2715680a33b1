#pragma once
// The packed files unpacked in place, once the copy is done.

namespace install {

// 0 when every listed file was found and unpacked; 1 otherwise. Works in the current
// directory, the target directory the copy phase left current.
short uncompress();

}  // namespace install
