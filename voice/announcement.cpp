/*
 * Turns a closed lap into an ordered list of voice clips, or into a single remark clip. Numbers
 * are first written as text with one leading character, and clip numbers then come from adding
 * each digit to a base. Where the voice folder holds the needed whole-number clips, those replace
 * the digit clips of the whole part. The announcer may run the builder twice for a lap: once to
 * time the full announcement, then again with the form it settled on. No state is kept between
 * calls, so the result depends on the arguments alone.
 */
#include "voice/announcement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "common/number_text.h"
#include "voice/clip_catalogue.h"

namespace zentavo {
namespace {

// A digit is added to its base to give the clip number: 4 is clip 14 as units, 33 as tens and 51
// as hundreds.
constexpr int kUnitsBase = 10;
constexpr int kTensBase = 29;
constexpr int kHundredsBase = 47;
constexpr int kPrefixBase = 90;
constexpr int kRemarkCount = 8;
// A table rather than a base, because the numbers skip 113.
constexpr std::array<int, kRemarkCount> kRemarkClips = {107, 108, 109, 110, 111, 112, 114, 115};

const char* const kLapNumberClip = "\\075";
const char* const kPointClip = "\\073";
const char* const kClosingClip = "\\072";

// Characters counted from 1; a non-digit or a position past the end reads as 0.
int digitValue(std::string_view text, std::size_t position) {
    // Position 0 must be caught here, as the unsigned subtraction below would wrap around.
    if (position < 1 || position > text.size()) {
        return 0;
    }
    const char c = text[position - 1];
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

std::string_view trimmed(std::string_view spaced) {
    return !spaced.empty() && spaced.front() == ' ' ? spaced.substr(1) : spaced;
}

// The one-, two- or three-digit rule on the trimmed text, chosen by the size of the value.
void appendNumberClips(ClipSequence& sequence, std::string_view text, bool atLeast100,
                       bool atLeast10) {
    // Zero tens and units are left out after a larger digit: 305 gives clips 50 and 15, and 40
    // gives clip 33 alone. A value below ten always gives one clip, so ".5" starts with clip 10,
    // its point reading as 0.
    const int d1 = digitValue(text, 1);
    const int d2 = digitValue(text, 2);
    const int d3 = digitValue(text, 3);
    if (atLeast100) {
        sequence.push_back(clipName(kHundredsBase + d1));
        if (d2 != 0) {
            sequence.push_back(clipName(kTensBase + d2));
        }
        if (d3 != 0) {
            sequence.push_back(clipName(kUnitsBase + d3));
        }
    } else if (atLeast10) {
        sequence.push_back(clipName(kTensBase + d1));
        if (d2 != 0) {
            sequence.push_back(clipName(kUnitsBase + d2));
        }
    } else {
        sequence.push_back(clipName(kUnitsBase + d1));
    }
}

constexpr int kLargestWholeNumber = 999;
constexpr int kHundred = 100;

// 0 to 99 as one whole-number clip, 100 to 999 as the hundreds clip and the rest's clip (none
// for a round hundred). False, with nothing added, where a clip it needs is not in the folder.
bool appendWholeNumberClips(ClipSequence& sequence, int value, const WholeNumberClips& whole) {
    if (whole.none() || value < 0 || value > kLargestWholeNumber) {
        return false;
    }
    const int rest = value % kHundred;
    // Zero is spoken only when it is the whole number: 0 has a clip of its own, while 200 is just
    // the hundreds clip.
    const bool restSaid = value < kHundred || rest != 0;
    // Checked before anything is pushed, so that the caller can fall back to the digit rule on an
    // untouched sequence.
    if (restSaid && !whole.test(static_cast<std::size_t>(rest))) {
        return false;
    }
    if (value >= kHundred) {
        sequence.push_back(clipName(kHundredsBase + value / kHundred));
    }
    if (restSaid) {
        sequence.push_back(clipName(wholeNumberClip(rest)));
    }
    return true;
}

// The whole seconds of a lap time as its text gives them (empty before the point: 0).
int wholeSecondsOf(std::string_view text) {
    // Needs text with only digits before the point and at most three of them, which the caller's
    // range test ensures. Without a point the whole text is read.
    int value = 0;
    for (const char c : text.substr(0, text.find('.'))) {
        value = value * 10 + (c - '0');
    }
    return value;
}

void appendLapNumber(ClipSequence& sequence, std::int32_t lapNumber,
                     const WholeNumberClips& whole) {
    if (!appendWholeNumberClips(sequence, lapNumber, whole)) {
        const std::string spaced = spacedNumberText(lapNumber);
        appendNumberClips(sequence, trimmed(spaced), lapNumber >= 100, lapNumber >= 10);
    }
    sequence.emplace_back(kLapNumberClip);
}

// The point is found in the spaced text and its position used in the trimmed text, so for a
// lap time that is not negative the two clips are the two digits after the point.
void appendLapTime(ClipSequence& sequence, float lapTime, const WholeNumberClips& whole) {
    // For 12.34 the spaced text " 12.34" has its point at index 3, so p is 4, and the 4th and 5th
    // characters of "12.34" are 3 and 4. Further decimals are dropped, not rounded, and a missing
    // second one is said as 0.
    const std::string spaced = spacedNumberText(lapTime);
    const std::string_view text = trimmed(spaced);
    // Below 1000 s and not negative, the text is digits and at most one point.
    const bool wholeSaid = lapTime >= 0.0F && lapTime < kLargestWholeNumber + 1.0F &&
                           appendWholeNumberClips(sequence, wholeSecondsOf(text), whole);
    if (!wholeSaid) {
        appendNumberClips(sequence, text, lapTime >= 100.0F, lapTime >= 10.0F);
    }
    const auto point = spaced.find('.');
    if (point == std::string::npos) {
        return;
    }
    const std::size_t p = point + 1;
    sequence.emplace_back(kPointClip);
    sequence.push_back(clipName(kUnitsBase + digitValue(text, p)));
    sequence.push_back(clipName(kUnitsBase + digitValue(text, p + 1)));
}

ClipName prefixClip(float lapTime) {
    // The last written digit picks the prefix: 12.347 gives clip 97, and a lap of exactly 12
    // seconds gives clip 92.
    const std::string spaced = spacedNumberText(lapTime);
    const std::string_view text = trimmed(spaced);
    return clipName(kPrefixBase + digitValue(text, text.size()));
}

bool announces(VoiceStyle style) {
    return style == kOrnivar || style == kYuvessa || style == kSimple;
}

LapAnnouncement remarkAnnouncement(double remarkDraw) {
    LapAnnouncement announcement;
    // Without a clip the announcement keeps its default kind, Silence.
    if (const auto clip = remarkClip(remarkDraw)) {
        announcement.kind = LapAnnouncement::Kind::Remark;
        announcement.remark = *clip;
    }
    return announcement;
}

}  // namespace

std::string spacedNumberText(std::int32_t lapNumber) {
    const std::string digits = std::to_string(lapNumber);
    return lapNumber < 0 ? digits : " " + digits;
}

std::string spacedNumberText(float lapTime) {
    std::string text = plainNumberText(lapTime);
    const bool negative = !text.empty() && text.front() == '-';
    const std::size_t digitsStart = negative ? 1 : 0;
    // Only a zero directly before the point goes, so a plain "0" stays and "-0.5" becomes "-.5".
    if (text.compare(digitsStart, 2, "0.") == 0) {
        text.erase(digitsStart, 1);
    }
    return negative ? text : " " + text;
}

bool remarkReplacesAnnouncement(VoiceStyle style, float lapTime, float targetLapTime) {
    return style == kOrnivar && lapTime > targetLapTime;
}

// Rounded here rather than through the floating-point environment, so that a changed rounding
// mode cannot move a half.
std::optional<int> remarkIndex(double remarkDraw) {
    // Written as a negated range test so that NaN is refused too.
    if (!(remarkDraw >= 0.0 && remarkDraw < 1.0)) {
        return std::nullopt;
    }
    const double scaled = kRemarkCount * remarkDraw;
    const double below = std::floor(scaled);
    const double fraction = scaled - below;
    auto index = static_cast<int>(below);
    // A draw of 0.3125 scales to 2.5 and stays at 2, while 0.4375 scales to 3.5 and moves up to 4.
    // Draws from 0.9375 upwards reach 8.
    if (fraction > 0.5 || (fraction == 0.5 && index % 2 != 0)) {
        ++index;
    }
    return index;
}

std::optional<ClipName> remarkClip(double remarkDraw) {
    const auto index = remarkIndex(remarkDraw);
    // Index 8 is one past the table, so this test also guards the access below.
    if (!index || *index >= kRemarkCount) {
        return std::nullopt;
    }
    return clipName(kRemarkClips[static_cast<std::size_t>(*index)]);
}

LapAnnouncement buildLapAnnouncement(VoiceStyle style, std::int32_t lapNumber, float lapTime,
                                     bool callLapCount, float targetLapTime, double remarkDraw) {
    return buildLapAnnouncement(style, lapNumber, lapTime, callLapCount, targetLapTime, remarkDraw,
                                CallOptions{});
}

LapAnnouncement buildLapAnnouncement(VoiceStyle style, std::int32_t lapNumber, float lapTime,
                                     bool callLapCount, float targetLapTime, double remarkDraw,
                                     const CallOptions& calls) {
    if (!announces(style)) {
        return {};
    }
    if (remarkReplacesAnnouncement(style, lapTime, targetLapTime)) {
        return remarkAnnouncement(remarkDraw);
    }
    LapAnnouncement announcement;
    announcement.kind = LapAnnouncement::Kind::Sequence;
    ClipSequence& sequence = announcement.sequence;
    const bool full = !calls.shortForm;
    // A lap equal to the target gets no prefix here, and no remark in the style that has them.
    if (full && style == kYuvessa && lapTime < targetLapTime) {
        sequence.push_back(prefixClip(lapTime));
    }
    if (full && callLapCount) {
        appendLapNumber(sequence, lapNumber, calls.wholeNumbers);
    }
    appendLapTime(sequence, lapTime, calls.wholeNumbers);
    if (full) {
        sequence.emplace_back(kClosingClip);
    }
    if (calls.bestLap) {
        sequence.push_back(clipName(kBestLapClip));
    }
    // The lap time adds at least one clip, so this is never below 0. Lap 5 in 12.34 s with the lap
    // call, in style kSimple and by the digit rule, gives 15, \075, 30, 12, \073, 13, 14, \072,
    // and last is 7.
    announcement.last = static_cast<int>(sequence.size()) - 1;
    return announcement;
}

double announcementSeconds(const LapAnnouncement& announcement,
                           const std::function<double(const ClipName&)>& clipSeconds) {
    double seconds = 0.0;
    // A remark or a silence keeps last at -1, which makes zero entries and zero seconds.
    const int entries =
        std::min(announcement.last + 1, static_cast<int>(announcement.sequence.size()));
    for (int i = 0; i < entries; ++i) {
        seconds += clipSeconds(announcement.sequence[static_cast<std::size_t>(i)]);
    }
    return seconds;
}

bool saysShortForm(float lapTime, double fullAnnouncementSeconds) {
    // A lap exactly as long as the full announcement keeps the full form.
    return static_cast<double>(lapTime) < fullAnnouncementSeconds;
}

std::optional<ClipName> startClip(VoiceStyle style) {
    switch (style) {
        case kOrnivar:
            return clipName(105);
        case kYuvessa:
        case kSimple:
            return clipName(77);
        default:
            return std::nullopt;
    }
}

ClipName finishClip(VoiceStyle style) { return clipName(style == kOrnivar ? 106 : 78); }

std::optional<ClipName> greetingClip(VoiceStyle style) {
    if (style == kSilent) {
        return std::nullopt;
    }
    // The same clip number as the prefix for digit 0.
    return clipName(90);
}

}  // namespace zentavo
