/*
 * Holds the opening screen's rules that need no window: its version text, a clip player that lets
 * no exception out, and the test for a closing key.
 */
#include "splash/opening_screen.h"

#include "splash/program_version.h"
#include "voice/single_clip.h"

namespace zentavo {

ProgramVersion programVersion() {
    return {kProgramMajorVersion, kProgramMinorVersion, kProgramRevision};
}

std::string versionText(const ProgramVersion& version) {
    return "ﾊﾞｰｼﾞｮﾝ " + std::to_string(version.majorVersion) + "." +
           std::to_string(version.minorVersion) + "." + std::to_string(version.revision);
}

void playOpeningClip(ClipSlot& slot, std::string_view waveDir, std::string_view clip) noexcept {
    try {
        playSingleClip(slot, waveDir, ClipName(clip));
    } catch (...) {
        // The screen stays as it is; the user simply hears nothing.
    }
}

bool closesOpeningScreen(const OpeningScreenKey& key) {
    if (!key.typesText || (key.alt && !key.control)) {
        return false;
    }
    // Escape, 0x1B, passes the first test and a printable "a" the second; 0x7F passes neither, so
    // the screen stays open.
    return key.firstCharacter < 0x20 || key.firstIsPrintable;
}

}  // namespace zentavo
