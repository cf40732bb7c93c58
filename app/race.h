#pragma once

#include <array>
#include <memory>

#include "app/lap_lists.h"
#include "app/lap_log.h"
#include "app/lap_timer.h"
#include "app/logged_views.h"
#include "common/monotonic_clock.h"
#include "voice/announcer.h"
#include "voice/call_settings.h"
#include "voice/clip_slot.h"
#include "voice/remark_generator.h"
#include "voice/sequence_player.h"

namespace zentavo {

struct Settings;

// The parts of a race, assembled: the lap timer and the lap-list rules over the window's views,
// the lap log they feed for the windows that show the race again elsewhere, the 26 sequence slots
// and the single-clip slot from the slot factory, the sequence player, the remark source and the
// announcer. The race is the lap timer's listener and hands each voice moment to the announcer.
class Race final : private LapTimerListener, private AnnouncedRace {
  public:
    Race(LapTimerView& timerView, LapListsView& listsView, const MonotonicClock& clock,
         Settings& settings, ClipSlotFactory& slotFactory,
         std::unique_ptr<RemarkSource> remarks = std::make_unique<RemarkGenerator>());
    Race(const Race&) = delete;
    Race& operator=(const Race&) = delete;
    ~Race() override;

    LapTimer& lapTimer() { return lapTimer_; }
    const LapTimer& lapTimer() const { return lapTimer_; }
    LapLists& lapLists() { return lapLists_; }
    LapLog& lapLog() { return lapLog_; }
    const LapLog& lapLog() const { return lapLog_; }

    // The greeting of the start-up, by the voice style in the settings.
    void greet();

    // The calls in force from now on.
    const CallSettings& callSettings() const { return callSettings_; }
    void setCallSettings(const CallSettings& calls) { callSettings_ = calls; }

  private:
    void onStartPress() override;
    void onLapClosed(float lapTime) override;
    void onRaceTimeReached() override;
    void onRaceClock(float raceSeconds) override;
    std::int32_t lapCount() const override;
    void setTickSwitch(bool on) override;
    bool lapSetNewBest() const override;

    const Settings& settings_;
    LapLog lapLog_;
    LoggedViews views_;
    LapTimer lapTimer_;
    LapLists lapLists_;
    std::array<std::unique_ptr<ClipSlot>, kSequenceSlots> sequenceSlots_;
    std::unique_ptr<ClipSlot> singleSlot_;
    // The time-remaining calls have a slot of their own: they neither cut nor are cut by the
    // single-clip slot's calls.
    std::unique_ptr<ClipSlot> callSlot_;
    SequencePlayer sequencePlayer_;
    std::unique_ptr<RemarkSource> remarks_;
    CallSettings callSettings_;
    VoiceFolderClips folderClips_;
    Announcer announcer_;
};

}  // namespace zentavo
