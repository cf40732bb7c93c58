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

}  // namespace zentavo
