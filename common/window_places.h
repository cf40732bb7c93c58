#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/window_fit.h"

namespace zentavo {

// Where a window of the program stood when it last closed, and whether it was open.
struct KeptWindow {
    WindowPlace place;
    bool open = false;
    bool fullScreen = false;
    friend bool operator==(const KeptWindow&, const KeptWindow&) = default;
};

// The windows' places by the window's name ("Form1", "TrackDisplay", …).
using KeptWindows = std::map<std::string, KeptWindow, std::less<>>;

// The file's text: one window a line, "<name> <x> <y> <width> <height> <open> <full screen>",
// numbers as plain decimals in every locale.
std::string keptWindowsText(const KeptWindows& windows);
// The windows of a file's text; a line that is not one of them is passed over.
KeptWindows keptWindowsFromText(std::string_view text);

// Whether a window at |place| can be taken hold of on one of |screens|: a piece of its top, where
// its title bar is, lies on one. A place on a screen that is gone is not taken back.
bool reachableOnScreens(const WindowPlace& place, const std::vector<WindowPlace>& screens);

// The file beside the user's settings by the XDG rule (<config>/zentavo/window-places.conf), from
// the values of XDG_CONFIG_HOME and HOME; empty when neither gives an absolute folder.
std::filesystem::path windowPlacesFile(const char* xdgConfigHome, const char* home);

}  // namespace zentavo
