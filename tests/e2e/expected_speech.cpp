/*
 * Works out which clips a run should play, so that a recording can be checked against it.
 * expectedSpeech walks through the laps with a running race clock and places the time-remaining
 * calls before, after or between the announcements. It takes the wording from the program's own
 * announcement and remark code, and then keeps only clips for which the test voice has a sounding
 * file. Where a small timing difference could change the order of the speech, it throws instead of
 * guessing. expectedLapSpeech does the same for one lap on its own.
 */
#include "expected_speech.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "common/number_text.h"
#include "voice/announcement.h"
#include "voice/clip_catalogue.h"
#include "voice/remark_generator.h"

namespace zentavo::e2e {
namespace {

constexpr int kAlternateFiles = 7;

// Only a tone can be heard and recognised, so a file of any other kind counts here as one that
// does not open.
bool isTone(const std::vector<VoiceFile>& voice, const std::string& stem) {
    return std::any_of(voice.begin(), voice.end(), [&stem](const VoiceFile& file) {
        return file.stem == stem && file.kind == ClipKind::Tone;
    });
}

// "\075" as the stem "075".
std::string stemOf(const ClipName& clip) { return clip.substr(1); }

std::optional<std::string> singleClipStem(const std::vector<VoiceFile>& voice,
                                          const ClipName& clip) {
    const auto stem = stemOf(clip);
    return isTone(voice, stem) ? std::optional(stem) : std::nullopt;
}

// Tries the plain file first, then the alternates in rising order: "075", "075-1", "075-2" and so
// on up to "075-7". Single clips have no such fallback.
std::optional<std::string> sequenceClipStem(const std::vector<VoiceFile>& voice,
                                            const ClipName& clip) {
    if (auto stem = singleClipStem(voice, clip)) {
        return stem;
    }
    for (int alternate = 1; alternate <= kAlternateFiles; ++alternate) {
        const auto stem = stemOf(clip) + "-" + std::to_string(alternate);
        if (isTone(voice, stem)) {
            return stem;
        }
    }
    return std::nullopt;
}

void appendSingle(std::vector<std::string>& speech, const std::vector<VoiceFile>& voice,
                  const std::optional<ClipName>& clip) {
    if (clip) {
        if (auto stem = singleClipStem(voice, *clip)) {
            speech.push_back(*stem);
        }
    }
}

// What the calls add to a lap's announcement with this voice.
CallOptions callOptions(const CallSpeech& settings, const std::vector<VoiceFile>& voice,
                        bool newBest) {
    CallOptions options;
    if (settings.wholeNumbers) {
        for (int value = 0; value < kWholeNumberCount; ++value) {
            options.wholeNumbers.set(
                static_cast<std::size_t>(value),
                sequenceClipStem(voice, clipName(wholeNumberClip(value))).has_value());
        }
    }
    options.bestLap =
        settings.bestLap && newBest && sequenceClipStem(voice, clipName(kBestLapClip)).has_value();
    return options;
}

// One lap: its announcement or remark; returns whether anything was started on the sequence
// slots, which would sound together with a finish call.
bool appendLap(std::vector<std::string>& speech, const SpeechSettings& settings, int lapNumber,
               float lapTime, const std::vector<VoiceFile>& voice, RemarkGenerator& remarks,
               const CallSpeech& calls = {}, bool newBest = false) {
    const bool remarkPath =
        remarkReplacesAnnouncement(settings.style, lapTime, settings.targetLapTime);
    // A draw is taken only for a lap on the remark path. An extra draw on another lap would shift
    // the generator and change each later remark of the run.
    const double draw = remarkPath ? remarks.nextDraw() : 0.0;
    const auto announcement = buildLapAnnouncement(
        settings.style, lapNumber, lapTime, settings.callLapCount, settings.targetLapTime, draw,
        remarkPath ? CallOptions{} : callOptions(calls, voice, newBest));
    switch (announcement.kind) {
        case LapAnnouncement::Kind::Remark:
            appendSingle(speech, voice, announcement.remark);
            return false;
        case LapAnnouncement::Kind::Silence:
            return false;
        case LapAnnouncement::Kind::Sequence:
            break;
    }
    // The last index is included. A clip without any file ends the announcement there, and the
    // clips after it are not tried.
    for (int i = 0; i <= announcement.last; ++i) {
        const auto stem =
            sequenceClipStem(voice, announcement.sequence[static_cast<std::size_t>(i)]);
        if (!stem) {
            break;
        }
        speech.push_back(*stem);
    }
    // True even when the first clip had no file and nothing was added, because the kind of
    // announcement decides, not what was heard.
    return true;
}

float lapSeconds(const std::string& lapTime) {
    const float seconds = numericPrefixValueSingle(lapTime);
    // The number is written out again and must give the same text. Something like "15.2abc" would
    // otherwise pass as 15.2, as only the leading number is read.
    if (plainNumberText(seconds) != lapTime) {
        throw std::runtime_error("\"" + lapTime + "\" is no lap time");
    }
    return seconds;
}

// A time-remaining call: its clip's stem and the moment (race seconds) of its mark.
struct MarkCall {
    std::string stem;
    double moment = 0;
};

std::vector<MarkCall> markCalls(const SpeechSettings& settings, const CallSpeech& callSpeech,
                                const std::vector<VoiceFile>& voice) {
    std::vector<int> marks = callSpeech.marks;
    // Marks count back from the end of the race, so the largest comes first in time. With a race
    // of 480 seconds, marks of 60 and 30 give the moments 420 and 450.
    std::sort(marks.begin(), marks.end(), std::greater<>());
    std::vector<MarkCall> calls;
    for (const int mark : marks) {
        const auto stem = singleClipStem(voice, clipName(timeMarkClip(mark)));
        // A mark is left out when it has no clip number, when it is not below the race time, or
        // when the voice cannot sound its clip.
        if (timeMarkClip(mark) != 0 && static_cast<float>(mark) < settings.raceTime && stem) {
            calls.push_back({*stem, static_cast<double>(settings.raceTime) - mark});
        }
    }
    return calls;
}

std::string lapName(std::size_t index) { return "lap " + std::to_string(index + 1); }

}  // namespace

std::vector<std::string> expectedSpeech(const SpeechSettings& settings,
                                        const std::vector<std::string>& lapTimes,
                                        const std::vector<VoiceFile>& voice,
                                        const CallSpeech& callSpeech) {
    std::vector<std::string> speech;
    if (settings.style != kSilent) {
        appendSingle(speech, voice, clipName(90));
    }
    appendSingle(speech, voice, startClip(settings.style));
    // One generator serves the whole run, so each remark continues the sequence of draws where the
    // one before left it.
    RemarkGenerator remarks;
    const std::vector<MarkCall> calls = markCalls(settings, callSpeech, voice);
    // Only moves forward through the calls, which are in order of time, so each call is spoken or
    // dropped once.
    std::size_t nextCall = 0;
    double raceClock = 0;
    float best = 0;
    for (std::size_t i = 0; i < lapTimes.size(); ++i) {
        const float lapTime = lapSeconds(lapTimes[i]);
        const double lapStart = raceClock;
        raceClock += lapTime;
        // The calls whose marks came while nothing sounded, before this lap closed.
        while (nextCall < calls.size() && calls[nextCall].moment < raceClock) {
            if (raceClock - calls[nextCall].moment < kMarkMargin ||
                calls[nextCall].moment - lapStart < kMarkMargin) {
                throw std::runtime_error("a mark came too close to the press of " + lapName(i));
            }
            speech.push_back(calls[nextCall++].stem);
        }
        // The first lap sets the best time without being called a new best, and an equal time is
        // not one either.
        const bool newBest = i > 0 && lapTime < best;
        best = i == 0 || lapTime < best ? lapTime : best;
        const std::size_t before = speech.size();
        const bool announced = appendLap(speech, settings, static_cast<int>(i + 1), lapTime, voice,
                                         remarks, callSpeech, newBest);
        // Estimates the length by the clips just added, each taking its tone and its silence. A
        // lap that added nothing ends at the press itself.
        const double announcementEnd = raceClock + static_cast<double>(speech.size() - before) *
                                                       (kToneSeconds + kSilenceSeconds);
        // The marks passed while the announcement sounds: the last of them follows it.
        std::optional<std::string> waiting;
        while (announced && nextCall < calls.size() && calls[nextCall].moment < announcementEnd) {
            if (announcementEnd - calls[nextCall].moment < kMarkMargin ||
                calls[nextCall].moment - raceClock < kMarkMargin) {
                throw std::runtime_error("a mark came too close to the start or the end of " +
                                         lapName(i) + "'s announcement");
            }
            // The next press would cut the announcement off before the waiting call could follow
            // it, and the outcome would then not be certain.
            if (i + 1 < lapTimes.size() &&
                raceClock + lapSeconds(lapTimes[i + 1]) < announcementEnd) {
                throw std::runtime_error("a call would wait for " + lapName(i) +
                                         "'s announcement, which the next lap cuts off");
            }
            // Overwriting keeps only the latest mark, while the index still moves past the ones it
            // replaces.
            waiting = calls[nextCall++].stem;
        }
        if (std::abs(raceClock - settings.raceTime) < kFinishMargin) {
            throw std::runtime_error(lapName(i) +
                                     " came too close to the race time to tell the finish call");
        }
        // Holds for each lap that closes after the race time, not just the first. A waiting call
        // is dropped here, since the finish call takes its place.
        if (raceClock > settings.raceTime) {
            if (announced && !callSpeech.finishAfterLap) {
                throw std::runtime_error(
                    lapName(i) + " would sound its announcement and the finish call at once");
            }
            appendSingle(speech, voice, finishClip(settings.style));
        } else if (waiting) {
            speech.push_back(*waiting);
        }
    }
    return speech;
}

// Uses a fresh generator and default calls, so a remark comes from the first draw, whole-number
// clips are allowed and a best lap is not announced.
std::vector<std::string> expectedLapSpeech(const SpeechSettings& settings, int lapNumber,
                                           const std::string& lapTime,
                                           const std::vector<VoiceFile>& voice) {
    std::vector<std::string> speech;
    RemarkGenerator remarks;
    appendLap(speech, settings, lapNumber, lapSeconds(lapTime), voice, remarks);
    return speech;
}

}  // namespace zentavo::e2e
