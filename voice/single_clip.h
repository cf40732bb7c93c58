#pragma once

#include <string_view>

#include "voice/clip_names.h"
#include "voice/clip_slot.h"

namespace zentavo {

enum class CloseFirst { Yes, No };

// The single-clip procedure: close (unless told not to), open and play. Returns as soon as the
// playback has started; reads no result.
void playSingleClip(ClipSlot& slot, std::string_view waveDir, const ClipName& clip,
                    CloseFirst closeFirst = CloseFirst::Yes);

}  // namespace zentavo
