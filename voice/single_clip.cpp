#include "voice/single_clip.h"

namespace zentavo {

void playSingleClip(ClipSlot& slot, std::string_view waveDir, const ClipName& clip,
                    CloseFirst closeFirst) {
    // Closing first cuts off whatever the slot still plays.
    if (closeFirst == CloseFirst::Yes) {
        slot.close();
    }
    slot.open(clipPath(waveDir, clip));
    slot.play();
}

}  // namespace zentavo
