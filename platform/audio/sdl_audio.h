#pragma once
#include <memory>

#include "platform/audio/audio_sink.h"

namespace zeph {

// The system's sound device through SDL's audio (no window), fed behind a Cushion. Null when
// there is no usable device (also SDL's own "dummy" driver); says nothing then.
std::unique_ptr<AudioSink> open_sdl_sink(int sample_rate);

}  // namespace zeph
