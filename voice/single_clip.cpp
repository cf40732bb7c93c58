#include "voice/single_clip.h"

namespace zentavo {

void playSingleClip(ClipSlot& slot, std::string_view waveDir, const ClipName& clip,
                    CloseFirst closeFirst) {
    // Closing first cuts off whatever the slot still plays.
    if (closeFirst == CloseFirst::Yes) {
        slot.command("close");
    }
    slot.setNotify(false);
    slot.setWait(true);
    slot.setShareable(false);
    slot.setDeviceType("WaveAudio");
    slot.setFileName(clipPath(waveDir, clip));
    slot.command("Open");
    slot.command("Prep");
    slot.command("Play");
}

}  // namespace zentavo
