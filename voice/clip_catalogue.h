#pragma once

#include <span>
#include <string_view>

namespace zentavo {

// What a clip is played for. Clips 090, 091 and 114 serve twice, with the same file; the role
// given here is the one that decides their words in a voice pack.
enum class ClipRole {
    UnitsDigit,     // 010-019: the digit 0 to 9, also each decimal digit
    TensDigit,      // 030-038: ten to ninety
    HundredsDigit,  // 048-056: one hundred to nine hundred
    Closing,        // 072: the last clip of every lap announcement
    DecimalPoint,   // 073: between the whole seconds and the two decimals
    LapWord,        // 075: right after the lap number
    StartCall,      // 077 (styles 1 and 2) and 105 (style 0)
    FinishCall,     // 078 (all styles but 0) and 106 (style 0)
    Prefix,         // 090-099: style 1's cheer for a fast lap; 090 is also the greeting
    Title,          // 091: the opening screen's title clip, and the prefix of a time ending in 1
    Remark,         // 107-112, 114, 115: style 0's word on a slow lap; 114 is also the logo clip
    BestLap,        // 120: the end of the announcement of a lap that set a new best
    TimeRemaining,  // 121-127: the time left at a mark before the race time runs out
    WholeNumber,    // 200-299: the numbers 0 to 99 as one word each
};

struct CatalogueClip {
    int number;
    ClipRole role;
};

// Every clip that a complete voice holds, in ascending order of number. Clip 113 is never
// played and is not among them.
std::span<const CatalogueClip> completeVoiceClips();

// Whether a complete voice holds the clip of this number.
bool isCatalogueClip(int number);

// A short name of a role, for messages ("units digit").
std::string_view clipRoleName(ClipRole role);

// The calls a voice may hold beyond the complete voice: the best-lap clip and one clip for each
// time-remaining mark. A voice without them announces as before; a missing one stays silent.
inline constexpr int kBestLapClip = 120;
std::span<const CatalogueClip> extraCallClips();

// A time-remaining mark: |seconds| before the race time runs out, said by clip |clip|.
struct TimeMark {
    int seconds;
    int clip;
};
// Every mark there is, longest first: ten, five, three, two and one minute, thirty and ten
// seconds (clips 121 to 127).
std::span<const TimeMark> timeMarks();
// The clip of the mark of |seconds|; 0 for a time that is no mark.
int timeMarkClip(int seconds);

// The whole numbers 0 to 99 as one word each, in a range of their own above every other clip:
// clip 200 + n says n.
inline constexpr int kWholeNumberBase = 200;
inline constexpr int kWholeNumberCount = 100;
constexpr int wholeNumberClip(int value) { return kWholeNumberBase + value; }

}  // namespace zentavo
