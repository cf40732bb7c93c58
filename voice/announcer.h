#pragma once

#include <cstdint>
#include <optional>

#include "settings/voice_style.h"
#include "voice/call_settings.h"
#include "voice/clip_names.h"
#include "voice/clip_slot.h"
#include "voice/remark_generator.h"
#include "voice/sequence_player.h"
#include "voice/time_marks.h"
#include "voice/voice_folder_clips.h"

namespace zentavo {

struct Settings;

// What the announcer needs of the race: the lap count and the display tick's pause switch.
class AnnouncedRace {
  public:
    virtual ~AnnouncedRace() = default;
    virtual std::int32_t lapCount() const = 0;  // already one past the lap just closed
    virtual void setTickSwitch(bool on) = 0;
    // Whether the lap just closed is shorter than every lap of the race before it.
    virtual bool lapSetNewBest() const { return false; }
};

// The clips the announcer plays on: the 26 sequence slots, the single-clip slot, and the slot of
// the time-remaining calls.
struct AnnouncerSlots {
    SequencePlayer& sequencePlayer;
    ClipSlot& singleSlot;
    ClipSlot& callSlot;
};

// The race's voice: the start call, each lap's announcement, the time-remaining calls and the
// finish call, by the voice style and the call settings in force at each moment.
class Announcer final {
  public:
    Announcer(AnnouncedRace& race, const AnnouncerSlots& slots, const Settings& settings,
              const CallSettings& calls, RemarkSource& remarks, VoiceFolderClips& folder);
    ~Announcer();
    Announcer(const Announcer&) = delete;
    Announcer& operator=(const Announcer&) = delete;

    void onStartPress();
    void onLapClosed(float lapTime);
    void onRaceTimeReached();
    // The race clock as the display tick shows it, in seconds since the start press.
    void onRaceClock(float raceSeconds);

    // The announcement routines of styles 0, 1 and 2.
    void announceOrnivar(float lapTime);
    void announceYuvessa(float lapTime);
    void announceSimple(float lapTime);

    // Plays one clip on the single-clip slot, cutting off the one before.
    void sayClip(const ClipName& clip);

  private:
    void announce(VoiceStyle style, float lapTime);
    CallOptions callOptions(VoiceStyle style, std::int32_t lapNumber, float lapTime,
                            bool callLapCount, float targetLapTime);
    // A lap's announcement or its remark is sounding.
    bool announcementSounding() const;
    void onAnnouncementEnded();
    void sayCall(int clip);

    AnnouncedRace& race_;
    SequencePlayer& sequencePlayer_;
    ClipSlot& singleSlot_;
    ClipSlot& callSlot_;
    const Settings& settings_;
    const CallSettings& calls_;
    RemarkSource& remarks_;
    VoiceFolderClips& folder_;

    TimeMarkWatch marks_;
    // The remark on the single-clip slot has not played to its end yet.
    bool remarkSounding_ = false;
    // The clip of a time-remaining call that waits for the announcement to end.
    std::optional<int> waitingCall_;
    // The finish call waits for the announcement to end.
    bool finishWaits_ = false;
};

}  // namespace zentavo
