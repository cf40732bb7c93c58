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

// A key pressed on the opening screen, as the window system gives it.
struct OpeningScreenKey {
    bool typesText = false;         // the key gives a text
    char32_t firstCharacter = 0;    // the first character of that text
    bool firstIsPrintable = false;  // whether that character is a printable one
    bool alt = false;               // Alt held
    bool control = false;           // Ctrl held
};

// Whether the key closes the opening screen: one that types a character does, printable text
// or a control character such as those of Return, Escape and Backspace. Shift alone, arrows,
// function keys, Delete and Alt with a key (a menu key; Ctrl+Alt is AltGr on some keyboards and
// does type) type none.
bool closesOpeningScreen(const OpeningScreenKey& key);

// Plays one clip of the opening screen on its slot with the single-clip procedure. A failure
// anywhere in the procedure abandons the steps left: a clip that cannot be played is silence.
void playOpeningClip(ClipSlot& slot, std::string_view waveDir, std::string_view clip) noexcept;

}  // namespace zentavo
