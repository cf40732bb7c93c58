#pragma once

#include "app/lap_timer.h"
#include "settings/settings.h"
#include "voice/clip_names.h"
#include "voice/clip_slot.h"
#include "voice/remark_generator.h"
#include "voice/sequence_player.h"

namespace zentavo {

// The lap timer's voice: the start call, each lap's announcement and the finish call, by the
// voice style in the settings at each moment.
class Announcer final : public LapTimerListener {
  public:
    Announcer(LapTimer& timer, SequencePlayer& sequencePlayer, ClipSlot& singleSlot,
              const Settings& settings, RemarkSource& remarks);

    void onStartPress() override;
    void onLapClosed(float lapTime) override;
    void onRaceTimeReached() override;

    // The announcement routines of styles 0, 1 and 2.
    void announceOrnivar(float lapTime);
    void announceYuvessa(float lapTime);
    void announceSimple(float lapTime);

    // Plays one clip on the single-clip slot, cutting off the one before.
    void sayClip(const ClipName& clip);

  private:
    void announce(VoiceStyle style, float lapTime);

    LapTimer& timer_;
    SequencePlayer& sequencePlayer_;
    ClipSlot& singleSlot_;
    const Settings& settings_;
    RemarkSource& remarks_;
};

}  // namespace zentavo
