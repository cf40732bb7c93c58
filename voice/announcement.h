#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "settings/voice_style.h"
#include "voice/clip_names.h"

namespace zentavo {

// The spaced number text that the digits of an announcement are read from: one space (a minus
// sign for a negative value) and the decimal digits. The lap time is rounded to seven
// significant digits and has no zero before the point below one: 0.5 gives " .5".
std::string spacedNumberText(std::int32_t lapNumber);
std::string spacedNumberText(float lapTime);

// Style 0 gives a lap slower than the target lap time one remark instead of its announcement.
bool remarkReplacesAnnouncement(VoiceStyle style, float lapTime, float targetLapTime);

// The remark index: 8 times the draw rounded to the nearest integer, a half to the even
// neighbour, so 0 to 8 for a draw in [0, 1). Empty for a draw outside that range.
std::optional<int> remarkIndex(double remarkDraw);

// The remark clip of a draw: \107 to \112, \114, \115 for indices 0 to 7; none for index 8.
std::optional<ClipName> remarkClip(double remarkDraw);

// What a closed lap makes the system say.
struct LapAnnouncement {
    enum class Kind {
        Sequence,  // the clips in |sequence|, entries 0 to |last|
        Remark,    // the single clip |remark| in place of the announcement
        Silence,   // a remark draw of index 8, or a style that announces nothing
    };
    Kind kind = Kind::Silence;
    ClipSequence sequence;
    int last = -1;
    ClipName remark;
};

// Which of the whole-number clips (the numbers 0 to 99) a voice folder holds.
using WholeNumberClips = std::bitset<100>;

// What the calls add to the list rule. The defaults give the list rule as it stands alone.
struct CallOptions {
    // A number (a lap number, the whole seconds of a lap time) whose whole-number clips are all
    // here is said with them: 0 to 99 as one word, 100 to 999 as the hundreds word and the
    // rest's word. Any other number keeps the digit rule.
    WholeNumberClips wholeNumbers;
    // The lap set a new best: the announcement ends with the best-lap clip.
    bool bestLap = false;
    // The short form: the lap time alone, without prefix, lap number and closing word (the
    // best-lap clip is still added).
    bool shortForm = false;
};

// The list rule: a function of the voice style, the lap number n, the lap time t, the lap
// number call and the target lap time alone. |remarkDraw| is used only on the remark path.
LapAnnouncement buildLapAnnouncement(VoiceStyle style, std::int32_t lapNumber, float lapTime,
                                     bool callLapCount, float targetLapTime, double remarkDraw);
// The same with the calls' additions; a remark is never changed by them.
LapAnnouncement buildLapAnnouncement(VoiceStyle style, std::int32_t lapNumber, float lapTime,
                                     bool callLapCount, float targetLapTime, double remarkDraw,
                                     const CallOptions& calls);

// How long entries 0 to |last| of a sequence last, by the seconds |clipSeconds| gives each clip;
// the clips join without a gap.
double announcementSeconds(const LapAnnouncement& announcement,
                           const std::function<double(const ClipName&)>& clipSeconds);

// The short form is said for a lap shorter than its full announcement would last: the next lap
// is likely as short and would cut the full one.
bool saysShortForm(float lapTime, double fullAnnouncementSeconds);

// The start call of the first press: \105 in style 0, \077 in styles 1 and 2, none otherwise.
std::optional<ClipName> startClip(VoiceStyle style);

// The finish call once the race time has run out: \106 in style 0, \078 in every other style.
ClipName finishClip(VoiceStyle style);

// The greeting at program start: \090 in every style but Silent.
std::optional<ClipName> greetingClip(VoiceStyle style);

}  // namespace zentavo
