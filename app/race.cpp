/*
 * Builds the parts of a race in dependency order and then stands between the lap timer and the
 * announcer. Timer events come in through the listener calls and go straight on to the announcer.
 * Lap count, new-best state and the tick switch are passed through to the timer.
 */
#include "app/race.h"

#include <cstddef>
#include <utility>

#include "settings/settings.h"
#include "voice/announcement.h"
#include "voice/single_clip.h"

namespace zentavo {
namespace {

std::array<std::unique_ptr<ClipSlot>, kSequenceSlots> createSequenceSlots(
    ClipSlotFactory& factory) {
    std::array<std::unique_ptr<ClipSlot>, kSequenceSlots> sequenceSlots;
    for (auto& slot : sequenceSlots) {
        slot = factory.createSlot();
    }
    return sequenceSlots;
}

// The player gets plain pointers, so the owning array must outlive it; the member order in the
// class sees to that.
SequencePlayer::Slots slotPointers(
    const std::array<std::unique_ptr<ClipSlot>, kSequenceSlots>& sequenceSlots) {
    SequencePlayer::Slots pointers{};
    for (std::size_t i = 0; i < sequenceSlots.size(); ++i) {
        pointers[i] = sequenceSlots[i].get();
    }
    return pointers;
}

}  // namespace

Race::Race(LapTimerView& timerView, LapListsView& listsView, const MonotonicClock& clock,
           Settings& settings, ClipSlotFactory& slotFactory, std::unique_ptr<RemarkSource> remarks)
    : settings_(settings),
      lapLog_(settings),
      views_(timerView, listsView, lapLog_),
      lapTimer_(views_, clock, settings),
      lapLists_(views_, lapTimer_),
      sequenceSlots_(createSequenceSlots(slotFactory)),
      singleSlot_(slotFactory.createSlot()),
      callSlot_(slotFactory.createSlot()),
      sequencePlayer_(slotPointers(sequenceSlots_), settings),
      remarks_(std::move(remarks)),
      announcer_(*this, {sequencePlayer_, *singleSlot_, *callSlot_}, settings, callSettings_,
                 *remarks_, folderClips_) {
    // Set last, because the listener calls use the announcer, which is the last member built.
    lapTimer_.setListener(this);
}

// Members go in reverse order, the announcer before the timer, so the timer is cut off first.
Race::~Race() { lapTimer_.setListener(nullptr); }

// Nothing has been opened on the single-clip slot yet, so the greeting skips the "close".
void Race::greet() {
    // A voice style without a greeting clip stays silent.
    if (const auto greeting = greetingClip(settings_.voiceStyle)) {
        playSingleClip(*singleSlot_, settings_.waveDir, *greeting, CloseFirst::No);
    }
}

// The race it starts has no lap listed yet: the lap chart begins again.
void Race::onStartPress() {
    // The log drops the old race before any voice starts.
    lapLog_.raceStarted();
    announcer_.onStartPress();
}

void Race::onLapClosed(float lapTime) { announcer_.onLapClosed(lapTime); }

void Race::onRaceTimeReached() { announcer_.onRaceTimeReached(); }

void Race::onRaceClock(float raceSeconds) { announcer_.onRaceClock(raceSeconds); }

bool Race::lapSetNewBest() const { return lapTimer_.lastLapSetNewBest(); }

std::int32_t Race::lapCount() const { return lapTimer_.lapCount(); }

void Race::setTickSwitch(bool on) { lapTimer_.setTickSwitch(on); }

}  // namespace zentavo
