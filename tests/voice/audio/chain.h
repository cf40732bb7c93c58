#pragma once

#include <memory>
#include <string>
#include <vector>

#include "voice/clip_slot.h"

namespace zentavo::testing {

// Plays clips on a row of slots the way a lap announcement does: every clip is opened and
// rewound first, slot 0 is started, and each completion rewinds and plays the next slot.
class ClipChain {
  public:
    ClipChain(ClipSlotFactory& factory, int slotCount) {
        for (int index = 0; index < slotCount; ++index) {
            slots.push_back(factory.createSlot());
            slots.back()->setDoneHandler([this, index](int /*notifyCode*/) { onDone(index); });
        }
    }

    void closeAll() {
        for (const auto& slot : slots) {
            slot->command("Close");
        }
    }

    // Returns the status of each slot after its "Open".
    std::vector<std::int16_t> play(const std::vector<std::string>& files) {
        std::vector<std::int16_t> statuses;
        for (std::size_t index = 0; index < files.size(); ++index) {
            ClipSlot& slot = *slots.at(index);
            slot.command("Close");
            slot.setNotify(false);
            slot.setWait(false);
            slot.setShareable(false);
            slot.setDeviceType("WaveAudio");
            slot.setFileName(files[index]);
            slot.command("Open");
            statuses.push_back(slot.status());
            slot.command("Prev");
        }
        slots.front()->command("Play");
        return statuses;
    }

    std::vector<int> completed;  // slot indices, in the order their completions arrived
    std::vector<std::unique_ptr<ClipSlot>> slots;

  private:
    void onDone(int index) {
        completed.push_back(index);
        if (index + 1 < static_cast<int>(slots.size())) {
            slots[index + 1]->command("Prev");
            slots[index + 1]->command("Play");
        }
    }
};

}  // namespace zentavo::testing
