/*
 * The names the decompression phase looks up and unpacks, in order.
 */
#pragma once

namespace install {

extern const char* const compfiles[225];
extern const short numcompfiles;

}  // namespace install
