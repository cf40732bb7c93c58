#pragma once

namespace zentavo {

// A window's place on the desktop, in the desktop's own (device-independent) pixels.
struct WindowPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// |wanted| moved, and shrunk only where it is larger than |area|, so that the whole window lies
// within |area| (a screen's area without its panels): a window never opens with its close button
// or its figures off the screen.
WindowPlace fitIntoArea(const WindowPlace& wanted, const WindowPlace& area);

// A window of |width| × |height| centred over |over| (its parent window), then fitted into |area|.
WindowPlace centredOver(int width, int height, const WindowPlace& over, const WindowPlace& area);

}  // namespace zentavo
