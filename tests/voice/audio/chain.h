#pragma once

#include <memory>
#include <string>
#include <vector>

#include "voice/clip_slot.h"

namespace zentavo::testing {

// One call to a clip slot, for tables of what is done to a slot.
enum class SlotCall { Close, Open, Rewind, Play };

inline void apply(ClipSlot& slot, SlotCall call, const std::string& path) {
    switch (call) {
        case SlotCall::Close:
            slot.close();
            break;
        case SlotCall::Open:
            slot.open(path);
            break;
        case SlotCall::Rewind:
            slot.rewind();
            break;
        case SlotCall::Play:
            slot.play();
            break;
    }
}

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
            slot->close();
        }
    }

    // Returns the status of each slot after its open.
    std::vector<ClipStatus> play(const std::vector<std::string>& files) {
        std::vector<ClipStatus> statuses;
        for (std::size_t index = 0; index < files.size(); ++index) {
            ClipSlot& slot = *slots.at(index);
            slot.close();
            slot.open(files[index]);
            statuses.push_back(slot.status());
            slot.rewind();
        }
        slots.front()->play();
        return statuses;
    }

    std::vector<int> completed;  // slot indices, in the order their completions arrived
    std::vector<std::unique_ptr<ClipSlot>> slots;

  private:
    void onDone(int index) {
        completed.push_back(index);
        if (index + 1 < static_cast<int>(slots.size())) {
            slots[index + 1]->rewind();
            slots[index + 1]->play();
        }
    }
};

}  // namespace zentavo::testing
