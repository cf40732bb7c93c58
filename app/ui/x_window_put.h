#pragma once

#include <QImage>
#include <QRegion>
#include <cstdint>
#include <vector>

class QWidget;
struct xcb_connection_t;

namespace zentavo {

// Puts areas of a window's backing store on the screen with one PutImage request each, straight
// into the X window. Qt's own flush of a backing store kept without shared memory first puts the
// areas into a copy of the store in the X server and then copies them from there through a clip:
// twice the requests and the X server's work, for a few small areas at every frame of a clock.
// It puts only pixels the X server takes byte for byte (32 bits of depth 24, red, green and blue
// in the server's order); put() answers false otherwise, and off X, and the caller flushes the
// backing store as usual.
class XWindowPut {
  public:
    XWindowPut() = default;
    ~XWindowPut();
    XWindowPut(const XWindowPut&) = delete;
    XWindowPut& operator=(const XWindowPut&) = delete;

    // |pixels| is |window|'s backing store, just painted in |region| (window coordinates).
    bool put(const QWidget& window, const QImage& pixels, const QRegion& region);

  private:
    bool prepare(std::uint32_t window);
    void release();

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t window_ = 0;
    std::uint32_t context_ = 0;  // the graphics context of the requests, 0 while none
    bool usable_ = false;
    std::vector<std::uint32_t> rows_;  // one area's rows, one after the other
};

}  // namespace zentavo
