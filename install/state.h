#pragma once
// The installer's program-wide state, shared by the flow, the path check, the copy engine and
// the decompression phase.
#include "platform/dos/dos_types.h"
#include "uncompress/uncompress.h"

namespace install {

using zeph::DESTSIZE;  // pDest's size: the decoder's output and the swap fill

extern char drive[4];  // the floppy drive, "A:" or "B:"
extern char dir[60];   // the target path, "C:\ZEPH" at start
extern unsigned char* pDest;
extern short filesloaded;  // files copied (then decoded) so far, for the percentages
extern dos::ffblk fbglobal;

// The values the state has when the program starts.
void reset_state();

}  // namespace install
