#pragma once

#include <cstdint>

#include "settings/voice_style.h"
#include "voice/clip_names.h"
#include "voice/clip_slot.h"
#include "voice/remark_generator.h"
#include "voice/sequence_player.h"

namespace zentavo {

struct Settings;

// What the announcer needs of the race: the lap count and the display tick's pause switch.
class AnnouncedRace {
  public:
    virtual ~AnnouncedRace() = default;
    virtual std::int32_t lapCount() const = 0;  // already one past the lap just closed
    virtual void setTickSwitch(bool on) = 0;
};

// The race's voice: the start call, each lap's announcement and the finish call, by the voice
// style in the settings at each moment.
class Announcer final {
  public:
    Announcer(AnnouncedRace& race, SequencePlayer& sequencePlayer, ClipSlot& singleSlot,
              const Settings& settings, RemarkSource& remarks);

    void onStartPress();
    void onLapClosed(float lapTime);
    void onRaceTimeReached();

    // The announcement routines of styles 0, 1 and 2.
    void announceOrnivar(float lapTime);
    void announceYuvessa(float lapTime);
    void announceSimple(float lapTime);

    // Plays one clip on the single-clip slot, cutting off the one before.
    void sayClip(const ClipName& clip);

  private:
    void announce(VoiceStyle style, float lapTime);

    AnnouncedRace& race_;
    SequencePlayer& sequencePlayer_;
    ClipSlot& singleSlot_;
    const Settings& settings_;
    RemarkSource& remarks_;
};

}  // namespace zentavo
