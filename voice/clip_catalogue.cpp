/*
 * Keeps the numbers and roles of the voice clips in compile-time tables and answers look-ups on
 * them. One table lists a complete voice, one the extra calls, and one maps remaining seconds to
 * clips that the extra calls also list. The accessors hand out views of these constant tables, so
 * callers own nothing and threads can read them freely. The static_asserts guard the order and the
 * separate number ranges that the look-ups and other users of the numbers depend on.
 */
#include "voice/clip_catalogue.h"

#include <algorithm>
#include <array>

namespace zentavo {
namespace {

using enum ClipRole;

// Has to stay in ascending order of number; gaps such as 19 to 30 are fine. The array's length
// follows from the list, so a new clip needs no count changed.
constexpr std::array kCompleteVoice = {
    CatalogueClip{10, UnitsDigit},    CatalogueClip{11, UnitsDigit},
    CatalogueClip{12, UnitsDigit},    CatalogueClip{13, UnitsDigit},
    CatalogueClip{14, UnitsDigit},    CatalogueClip{15, UnitsDigit},
    CatalogueClip{16, UnitsDigit},    CatalogueClip{17, UnitsDigit},
    CatalogueClip{18, UnitsDigit},    CatalogueClip{19, UnitsDigit},
    CatalogueClip{30, TensDigit},     CatalogueClip{31, TensDigit},
    CatalogueClip{32, TensDigit},     CatalogueClip{33, TensDigit},
    CatalogueClip{34, TensDigit},     CatalogueClip{35, TensDigit},
    CatalogueClip{36, TensDigit},     CatalogueClip{37, TensDigit},
    CatalogueClip{38, TensDigit},     CatalogueClip{48, HundredsDigit},
    CatalogueClip{49, HundredsDigit}, CatalogueClip{50, HundredsDigit},
    CatalogueClip{51, HundredsDigit}, CatalogueClip{52, HundredsDigit},
    CatalogueClip{53, HundredsDigit}, CatalogueClip{54, HundredsDigit},
    CatalogueClip{55, HundredsDigit}, CatalogueClip{56, HundredsDigit},
    CatalogueClip{72, Closing},       CatalogueClip{73, DecimalPoint},
    CatalogueClip{75, LapWord},       CatalogueClip{77, StartCall},
    CatalogueClip{78, FinishCall},    CatalogueClip{90, Prefix},
    CatalogueClip{91, Title},         CatalogueClip{92, Prefix},
    CatalogueClip{93, Prefix},        CatalogueClip{94, Prefix},
    CatalogueClip{95, Prefix},        CatalogueClip{96, Prefix},
    CatalogueClip{97, Prefix},        CatalogueClip{98, Prefix},
    CatalogueClip{99, Prefix},        CatalogueClip{105, StartCall},
    CatalogueClip{106, FinishCall},   CatalogueClip{107, Remark},
    CatalogueClip{108, Remark},       CatalogueClip{109, Remark},
    CatalogueClip{110, Remark},       CatalogueClip{111, Remark},
    CatalogueClip{112, Remark},       CatalogueClip{114, Remark},
    CatalogueClip{115, Remark},
};

// The binary search in isCatalogueClip would miss clips in an unsorted table, so a misplaced entry
// stops the build.
static_assert(std::ranges::is_sorted(kCompleteVoice, {}, &CatalogueClip::number));

// Pairs of seconds and clip number. A new mark also needs its clip in kExtraCalls, and its number
// cannot be 0, which timeMarkClip returns for no mark.
constexpr std::array kTimeMarks = {
    TimeMark{600, 121}, TimeMark{300, 122}, TimeMark{180, 123}, TimeMark{120, 124},
    TimeMark{60, 125},  TimeMark{30, 126},  TimeMark{10, 127},
};

constexpr std::array kExtraCalls = {
    CatalogueClip{kBestLapClip, BestLap}, CatalogueClip{121, TimeRemaining},
    CatalogueClip{122, TimeRemaining},    CatalogueClip{123, TimeRemaining},
    CatalogueClip{124, TimeRemaining},    CatalogueClip{125, TimeRemaining},
    CatalogueClip{126, TimeRemaining},    CatalogueClip{127, TimeRemaining},
};

// back() stands for a table's highest number, which is true only while the entries ascend;
// kExtraCalls has to be kept in that order by hand.
static_assert(kCompleteVoice.back().number < kBestLapClip);
static_assert(kExtraCalls.back().number < kWholeNumberBase);

}  // namespace

std::span<const CatalogueClip> completeVoiceClips() { return kCompleteVoice; }

// Covers the complete voice only: 73 is found, while 74 is in no table and 121 is an extra call,
// so both give false.
bool isCatalogueClip(int number) {
    return std::ranges::binary_search(kCompleteVoice, number, {}, &CatalogueClip::number);
}

std::span<const CatalogueClip> extraCallClips() { return kExtraCalls; }

std::span<const TimeMark> timeMarks() { return kTimeMarks; }

// Matches exact seconds only: 60 gives clip 125, 45 gives 0.
int timeMarkClip(int seconds) {
    const auto* const mark = std::ranges::find(kTimeMarks, seconds, &TimeMark::seconds);
    return mark == kTimeMarks.end() ? 0 : mark->clip;
}

std::string_view clipRoleName(ClipRole role) {
    // There is no default case, so a compiler can warn about a role left without a name; the
    // return after the switch serves values that match no case.
    switch (role) {
        case UnitsDigit:
            return "units digit";
        case TensDigit:
            return "tens digit";
        case HundredsDigit:
            return "hundreds digit";
        case Closing:
            return "closing word";
        case DecimalPoint:
            return "decimal point";
        case LapWord:
            return "lap word";
        case StartCall:
            return "start call";
        case FinishCall:
            return "finish call";
        case Prefix:
            return "prefix";
        case Title:
            return "title";
        case Remark:
            return "remark";
        case BestLap:
            return "best lap call";
        case TimeRemaining:
            return "time remaining call";
        case WholeNumber:
            return "whole number";
    }
    return "unknown";
}

}  // namespace zentavo
