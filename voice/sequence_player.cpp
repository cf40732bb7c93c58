#include "voice/sequence_player.h"

#include <algorithm>

#include "settings/settings.h"

namespace zentavo {

SequencePlayer::SequencePlayer(const Slots& slots, const Settings& settings)
    : slots_(slots), settings_(settings) {
    for (int index = 0; index < kSequenceSlots; ++index) {
        slots_[static_cast<std::size_t>(index)]->setDoneHandler(
            [this, index](int /*notifyCode*/) { onSlotDone(index); });
    }
}

SequencePlayer::~SequencePlayer() {
    for (ClipSlot* slot : slots_) {
        slot->setDoneHandler(nullptr);
    }
}

void SequencePlayer::closeAll() {
    for (ClipSlot* slot : slots_) {
        slot->close();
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
    arrangeBackToBack(finalEntry);
    slots_[0]->play();
}

// A slot whose clip did not open is not arranged, so the chain still ends there.
void SequencePlayer::arrangeBackToBack(int finalEntry) {
    startsItself_.fill(false);
    for (int i = 1; i <= finalEntry; ++i) {
        const auto index = static_cast<std::size_t>(i);
        startsItself_[index] = slots_[index]->playAfter(*slots_[index - 1]);
    }
}

bool SequencePlayer::prepare(ClipSlot& slot, const ClipName& clip) {
    slot.close();
    slot.open(clipPath(settings_.waveDir, clip));
    if (slot.status() != ClipStatus::Open) {
        openAlternate(slot, clip);
    }
    const bool opened = slot.status() == ClipStatus::Open;
    slot.rewind();
    return opened;
}

// A clip that does not open is looked for under its alternate names, one by one.
void SequencePlayer::openAlternate(ClipSlot& slot, const ClipName& clip) {
    for (int number = 1; number <= kAlternateClips; ++number) {
        slot.open(alternateClipPath(settings_.waveDir, clip, number));
        if (slot.status() == ClipStatus::Open) {
            return;
        }
    }
}

void SequencePlayer::onSlotDone(int index) {
    const bool ends = index == soundingUntil_;
    if (ends) {
        soundingUntil_ = -1;
    }
    chainOnCompletion(index);
    if (ends && finished_) {
        finished_();
    }
}

void SequencePlayer::chainOnCompletion(int index) {
    if (index < 0 || index >= kSequenceSlots - 1) {
        return;
    }
    const auto nextIndex = static_cast<std::size_t>(index) + 1;
    if (startsItself_[nextIndex]) {
        return;  // it has been playing since the last sample of this one
    }
    ClipSlot& next = *slots_[nextIndex];
    next.rewind();
    next.play();
}

}  // namespace zentavo
