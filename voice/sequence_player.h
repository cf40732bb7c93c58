#pragma once

#include <array>
#include <functional>

#include "voice/clip_names.h"
#include "voice/clip_slot.h"

namespace zentavo {

struct Settings;

// Plays a lap announcement on the 26 sequence slots, one clip per slot: every clip is opened
// and rewound first, then slot 0 is started. Where the back end can, each slot is arranged to
// start at the last sample of the one before, so that the clips join without a gap. For a slot
// the back end cannot arrange so, the fallback chain starts it instead: the completion of the
// slot before rewinds and plays it.
class SequencePlayer {
  public:
    using Slots = std::array<ClipSlot*, kSequenceSlots>;

    // The slots belong to the window; the player installs their completion handlers and
    // removes them again when it goes. The wave directory is read at each open.
    SequencePlayer(const Slots& slots, const Settings& settings);
    ~SequencePlayer();
    SequencePlayer(const SequencePlayer&) = delete;
    SequencePlayer& operator=(const SequencePlayer&) = delete;

    // Closes the 26 slots, which ends any announcement still sounding.
    void closeAll();

    // Prepares slots 0 to |last| with entries 0 to |last| and starts slot 0.
    void playSequence(const ClipSequence& sequence, int last);

    // The fallback chain: the completion of slot |index| rewinds and plays the next slot,
    // unless the back end has started that one itself.
    void chainOnCompletion(int index);

    // Whether an announcement sounds: from its start until the last clip of its chain (the clips
    // up to the first one that did not open) has played to its end, or until closeAll().
    bool sounding() const { return soundingUntil_ >= 0; }
    // Called once an announcement has played to its end; never for one cut off.
    void setFinishedHandler(std::function<void()> handler) { finished_ = std::move(handler); }

  private:
    // True when the clip opened, under its own name or an alternate one.
    bool prepare(ClipSlot& slot, const ClipName& clip);
    void openAlternate(ClipSlot& slot, const ClipName& clip);
    void arrangeBackToBack(int finalEntry);
    // A slot's completion: the chain goes on, and the announcement's end is told.
    void onSlotDone(int index);

    Slots slots_;
    // Which slots the back end starts itself, at the end of the slot before.
    std::array<bool, kSequenceSlots> startsItself_{};
    const Settings& settings_;
    // The slot whose end ends the announcement sounding; -1 when none sounds.
    int soundingUntil_ = -1;
    std::function<void()> finished_;
};

}  // namespace zentavo
