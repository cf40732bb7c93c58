#include "expected_speech.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "common/number_text.h"
#include "voice/announcement.h"
#include "voice/remark_generator.h"

namespace zentavo::e2e {
namespace {

constexpr int kAlternateFiles = 7;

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

// One lap: its announcement or remark; returns whether anything was started on the sequence
// slots, which would sound together with a finish call.
bool appendLap(std::vector<std::string>& speech, const SpeechSettings& settings, int lapNumber,
               float lapTime, const std::vector<VoiceFile>& voice, RemarkGenerator& remarks) {
    const bool remarkPath =
        remarkReplacesAnnouncement(settings.style, lapTime, settings.targetLapTime);
    const double draw = remarkPath ? remarks.nextDraw() : 0.0;
    const auto announcement = buildLapAnnouncement(
        settings.style, lapNumber, lapTime, settings.callLapCount, settings.targetLapTime, draw);
    switch (announcement.kind) {
        case LapAnnouncement::Kind::Remark:
            appendSingle(speech, voice, announcement.remark);
            return false;
        case LapAnnouncement::Kind::Silence:
            return false;
        case LapAnnouncement::Kind::Sequence:
            break;
    }
    for (int i = 0; i <= announcement.last; ++i) {
        const auto stem =
            sequenceClipStem(voice, announcement.sequence[static_cast<std::size_t>(i)]);
        if (!stem) {
            break;
        }
        speech.push_back(*stem);
    }
    return true;
}

float lapSeconds(const std::string& lapTime) {
    const float seconds = numericPrefixValueSingle(lapTime);
    if (plainNumberText(seconds) != lapTime) {
        throw std::runtime_error("\"" + lapTime + "\" is no lap time");
    }
    return seconds;
}

}  // namespace

std::vector<std::string> expectedSpeech(const SpeechSettings& settings,
                                        const std::vector<std::string>& lapTimes,
                                        const std::vector<VoiceFile>& voice) {
    std::vector<std::string> speech;
    if (settings.style != kSilent) {
        appendSingle(speech, voice, clipName(90));
    }
    appendSingle(speech, voice, startClip(settings.style));
    RemarkGenerator remarks;
    double raceClock = 0;
    for (std::size_t i = 0; i < lapTimes.size(); ++i) {
        const float lapTime = lapSeconds(lapTimes[i]);
        raceClock += lapTime;
        const bool announced =
            appendLap(speech, settings, static_cast<int>(i + 1), lapTime, voice, remarks);
        if (std::abs(raceClock - settings.raceTime) < kFinishMargin) {
            throw std::runtime_error("lap " + std::to_string(i + 1) +
                                     " came too close to the race time to tell the finish call");
        }
        if (raceClock > settings.raceTime) {
            if (announced) {
                throw std::runtime_error(
                    "lap " + std::to_string(i + 1) +
                    " would sound its announcement and the finish call at once");
            }
            appendSingle(speech, voice, finishClip(settings.style));
        }
    }
    return speech;
}

std::vector<std::string> expectedLapSpeech(const SpeechSettings& settings, int lapNumber,
                                           const std::string& lapTime,
                                           const std::vector<VoiceFile>& voice) {
    std::vector<std::string> speech;
    RemarkGenerator remarks;
    appendLap(speech, settings, lapNumber, lapSeconds(lapTime), voice, remarks);
    return speech;
}

}  // namespace zentavo::e2e
