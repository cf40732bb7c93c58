#include "voice/announcer.h"

#include "settings/settings.h"
#include "voice/announcement.h"
#include "voice/single_clip.h"

namespace zentavo {

Announcer::Announcer(AnnouncedRace& race, SequencePlayer& sequencePlayer, ClipSlot& singleSlot,
                     const Settings& settings, RemarkSource& remarks)
    : race_(race),
      sequencePlayer_(sequencePlayer),
      singleSlot_(singleSlot),
      settings_(settings),
      remarks_(remarks) {}

void Announcer::onStartPress() {
    if (const auto clip = startClip(settings_.voiceStyle)) {
        sayClip(*clip);
    }
}

void Announcer::onLapClosed(float lapTime) {
    switch (settings_.voiceStyle) {
        case kOrnivar:
            announceOrnivar(lapTime);
            break;
        case kYuvessa:
            announceYuvessa(lapTime);
            break;
        case kSimple:
            announceSimple(lapTime);
            break;
        default:
            break;
    }
}

void Announcer::onRaceTimeReached() { sayClip(finishClip(settings_.voiceStyle)); }

void Announcer::announceOrnivar(float lapTime) { announce(kOrnivar, lapTime); }
void Announcer::announceYuvessa(float lapTime) { announce(kYuvessa, lapTime); }
void Announcer::announceSimple(float lapTime) { announce(kSimple, lapTime); }

void Announcer::sayClip(const ClipName& clip) {
    playSingleClip(singleSlot_, settings_.waveDir, clip);
}

// The display tick is paused while the announcement is built and its slots are prepared.
void Announcer::announce(VoiceStyle style, float lapTime) {
    sequencePlayer_.closeAll();
    race_.setTickSwitch(false);
    const bool callLapCount = settings_.callLapCount;
    const float targetLapTime = settings_.targetLapTime;
    // The generator moves on only for a lap that takes the remark path.
    const double remarkDraw =
        remarkReplacesAnnouncement(style, lapTime, targetLapTime) ? remarks_.nextDraw() : 0.0;
    // The lap counter already stands at the lap in progress.
    const std::int32_t lapNumber = callLapCount ? race_.lapCount() - 1 : 0;
    const LapAnnouncement announcement =
        buildLapAnnouncement(style, lapNumber, lapTime, callLapCount, targetLapTime, remarkDraw);
    switch (announcement.kind) {
        case LapAnnouncement::Kind::Sequence:
            sequencePlayer_.playSequence(announcement.sequence, announcement.last);
            break;
        case LapAnnouncement::Kind::Remark:
            sayClip(announcement.remark);
            break;
        case LapAnnouncement::Kind::Silence:
            break;
    }
    race_.setTickSwitch(true);
}

}  // namespace zentavo
