#include "voice/sequence_player.h"

#include <algorithm>

namespace zentavo {

SequencePlayer::SequencePlayer(const Slots& slots, const Settings& settings)
    : slots_(slots), settings_(settings) {
    for (int index = 0; index < kSequenceSlots; ++index) {
        slots_[static_cast<std::size_t>(index)]->setDoneHandler(
            [this, index](int notifyCode) { onSlotDone(index, notifyCode); });
    }
}

SequencePlayer::~SequencePlayer() {
    for (ClipSlot* slot : slots_) {
        slot->setDoneHandler(nullptr);
    }
}

void SequencePlayer::closeAll() {
    for (ClipSlot* slot : slots_) {
        slot->command("Close");
    }
    startsItself_.fill(false);
    soundingUntil_ = -1;
}

void SequencePlayer::playSequence(const ClipSequence& sequence, int last) {
    // Never past the list handed over nor past the last slot.
    const int finalEntry =
        std::min({last, static_cast<int>(sequence.size()) - 1, kSequenceSlots - 1});
    if (finalEntry < 0) {
        return;
    }
    soundingUntil_ = -1;
    bool chained = true;
    for (int i = 0; i <= finalEntry; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const bool opened = prepare(*slots_[index], sequence[index]);
        chained = chained && opened;
        if (chained) {
            soundingUntil_ = i;
        }
    }
    chainAhead(finalEntry);
    slots_[0]->command("Play");
}

// A slot whose clip did not open is not arranged, so the chain still ends there.
void SequencePlayer::chainAhead(int finalEntry) {
    startsItself_.fill(false);
    for (int i = 1; i <= finalEntry; ++i) {
        const auto index = static_cast<std::size_t>(i);
        startsItself_[index] = slots_[index]->playAfter(*slots_[index - 1]);
    }
}

bool SequencePlayer::prepare(ClipSlot& slot, const ClipName& clip) {
    slot.command("Close");
    slot.setNotify(false);
    slot.setWait(false);
    slot.setShareable(false);
    slot.setDeviceType("WaveAudio");
    slot.setFileName(clipPath(settings_.waveDir, clip));
    slot.command("Open");
    if (slot.status() > 0) {
        openAlternate(slot, clip);
    }
    const bool opened = slot.status() <= 0;
    slot.command("Prev");
    return opened;
}

// A clip that does not open is looked for under its alternate names, one by one.
void SequencePlayer::openAlternate(ClipSlot& slot, const ClipName& clip) {
    for (int number = 1; number <= kAlternateNames; ++number) {
        slot.setFileName(alternateClipPath(settings_.waveDir, clip, number));
        slot.command("Open");
        if (slot.status() <= 0) {
            return;
        }
    }
}

void SequencePlayer::onSlotDone(int index, int /*notifyCode*/) {
    const bool ends = index == soundingUntil_;
    if (ends) {
        soundingUntil_ = -1;
    }
    startNext(index);
    if (ends && finished_) {
        finished_();
    }
}

void SequencePlayer::startNext(int index) {
    if (index < 0 || index >= kSequenceSlots - 1) {
        return;
    }
    const auto nextIndex = static_cast<std::size_t>(index) + 1;
    if (startsItself_[nextIndex]) {
        return;  // it has been playing since the last sample of this one
    }
    ClipSlot& next = *slots_[nextIndex];
    next.command("Prev");
    next.command("Play");
}

}  // namespace zentavo
