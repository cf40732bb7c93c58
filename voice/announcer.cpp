#include "voice/announcer.h"

#include "settings/settings.h"
#include "voice/announcement.h"
#include "voice/clip_catalogue.h"
#include "voice/single_clip.h"

namespace zentavo {
Announcer::Announcer(AnnouncedRace& race, const AnnouncerSlots& slots, const Settings& settings,
                     const CallSettings& calls, RemarkSource& remarks, VoiceFolderClips& folder)
    : race_(race),
      sequencePlayer_(slots.sequencePlayer),
      singleSlot_(slots.singleSlot),
      callSlot_(slots.callSlot),
      settings_(settings),
      calls_(calls),
      remarks_(remarks),
      folder_(folder) {
    sequencePlayer_.setFinishedHandler([this] { onAnnouncementEnded(); });
    singleSlot_.setDoneHandler([this](int /*notifyCode*/) {
        if (remarkSounding_) {
            remarkSounding_ = false;
            onAnnouncementEnded();
        }
    });
}

Announcer::~Announcer() {
    sequencePlayer_.setFinishedHandler(nullptr);
    singleSlot_.setDoneHandler(nullptr);
}

// A new race: its marks are all ahead, and the folder is read anew.
void Announcer::onStartPress() {
    marks_.restart();
    waitingCall_.reset();
    finishWaits_ = false;
    folder_.forget();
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

// Once the race time has run out no mark is ahead: a call still waiting is dropped.
void Announcer::onRaceTimeReached() {
    waitingCall_.reset();
    if (calls_.finishAfterLap && announcementSounding()) {
        finishWaits_ = true;
        return;
    }
    finishWaits_ = false;
    sayClip(finishClip(settings_.voiceStyle));
}

// A call never cuts an announcement: it waits for its end, and a later mark takes its place.
void Announcer::onRaceClock(float raceSeconds) {
    if (calls_.marks.empty()) {
        return;
    }
    const auto mark = marks_.look(raceSeconds, settings_.raceTime, calls_.marks);
    if (!mark) {
        return;
    }
    const int clip = timeMarkClip(*mark);
    if (!folder_.holds(settings_.waveDir, clip)) {
        return;
    }
    if (announcementSounding()) {
        waitingCall_ = clip;
    } else {
        sayCall(clip);
    }
}

void Announcer::announceOrnivar(float lapTime) { announce(kOrnivar, lapTime); }
void Announcer::announceYuvessa(float lapTime) { announce(kYuvessa, lapTime); }
void Announcer::announceSimple(float lapTime) { announce(kSimple, lapTime); }

void Announcer::sayClip(const ClipName& clip) {
    remarkSounding_ = false;
    playSingleClip(singleSlot_, settings_.waveDir, clip);
}

bool Announcer::announcementSounding() const {
    return sequencePlayer_.sounding() || remarkSounding_;
}

void Announcer::onAnnouncementEnded() {
    if (finishWaits_) {
        finishWaits_ = false;
        sayClip(finishClip(settings_.voiceStyle));
    } else if (waitingCall_) {
        const int clip = *waitingCall_;
        waitingCall_.reset();
        sayCall(clip);
    }
}

void Announcer::sayCall(int clip) { playSingleClip(callSlot_, settings_.waveDir, clipName(clip)); }

// The whole-number words, the best-lap ending and the short form, each where it is switched on
// and the folder holds its clips.
CallOptions Announcer::callOptions(VoiceStyle style, std::int32_t lapNumber, float lapTime,
                                   bool callLapCount, float targetLapTime) {
    CallOptions options;
    const std::string& waveDir = settings_.waveDir;
    if (calls_.wholeNumbers) {
        options.wholeNumbers = folder_.wholeNumbers(waveDir);
    }
    options.bestLap =
        calls_.bestLap && race_.lapSetNewBest() && folder_.holds(waveDir, kBestLapClip);
    if (calls_.shortForm) {
        const LapAnnouncement full = buildLapAnnouncement(style, lapNumber, lapTime, callLapCount,
                                                          targetLapTime, 0.0, options);
        const double seconds = announcementSeconds(full, [this, &waveDir](const ClipName& clip) {
            return folder_.seconds(waveDir, clip);
        });
        options.shortForm = saysShortForm(lapTime, seconds);
    }
    return options;
}

// The display tick is paused while the announcement is built and its slots are prepared.
void Announcer::announce(VoiceStyle style, float lapTime) {
    sequencePlayer_.closeAll();
    race_.setTickSwitch(false);
    const bool callLapCount = settings_.callLapCount;
    const float targetLapTime = settings_.targetLapTime;
    // The generator moves on only for a lap that takes the remark path.
    const bool remarkPath = remarkReplacesAnnouncement(style, lapTime, targetLapTime);
    const double remarkDraw = remarkPath ? remarks_.nextDraw() : 0.0;
    // The lap counter already stands at the lap in progress.
    const std::int32_t lapNumber = callLapCount ? race_.lapCount() - 1 : 0;
    const CallOptions options =
        remarkPath ? CallOptions{}
                   : callOptions(style, lapNumber, lapTime, callLapCount, targetLapTime);
    const LapAnnouncement announcement = buildLapAnnouncement(
        style, lapNumber, lapTime, callLapCount, targetLapTime, remarkDraw, options);
    switch (announcement.kind) {
        case LapAnnouncement::Kind::Sequence:
            sequencePlayer_.playSequence(announcement.sequence, announcement.last);
            break;
        case LapAnnouncement::Kind::Remark:
            sayClip(announcement.remark);
            // A remark that did not open never ends.
            remarkSounding_ = singleSlot_.status() == ClipStatus::Open;
            break;
        case LapAnnouncement::Kind::Silence:
            break;
    }
    race_.setTickSwitch(true);
    // Nothing sounds (a silent lap, or a first clip that did not open): a waiting call goes
    // now. A waiting finish call is decided anew, as the race time has still run out.
    if (!announcementSounding() && !finishWaits_ && waitingCall_) {
        onAnnouncementEnded();
    }
}

}  // namespace zentavo
