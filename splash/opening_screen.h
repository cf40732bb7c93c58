#pragma once

#include <string>
#include <string_view>

#include "voice/clip_slot.h"

namespace zentavo {

struct ProgramVersion {
    int majorVersion = 0;
    int minorVersion = 0;
    int revision = 0;
};

// The version this program was built as.
ProgramVersion programVersion();

// "ﾊﾞｰｼﾞｮﾝ 1.0.2": the word for version in half-width katakana, one space, then the three
// numbers in plain decimal joined by ".".
std::string versionText(const ProgramVersion& version);

// The application title, shown as the product name of the opening screen.
inline constexpr std::string_view kApplicationTitle = "Zentavo";

// The clips of a click on the logo and on the title.
inline constexpr std::string_view kLogoClip = "\\114";
inline constexpr std::string_view kTitleClip = "\\091";

// Plays one clip of the opening screen on its slot with the single-clip procedure. A failure
// anywhere in the procedure abandons the steps left: a clip that cannot be played is silence.
void playOpeningClip(ClipSlot& slot, std::string_view waveDir, std::string_view clip) noexcept;

}  // namespace zentavo
