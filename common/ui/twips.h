#pragma once

#include <QRect>

namespace zentavo {

// The windows are laid out in twips, 15 to a pixel.
inline constexpr int kTwipsPerPixel = 15;

// A place given in twips, in pixels.
constexpr QRect twips(int left, int top, int width, int height) {
    return {left / kTwipsPerPixel, top / kTwipsPerPixel, width / kTwipsPerPixel,
            height / kTwipsPerPixel};
}

constexpr QSize twipsSize(int width, int height) {
    return {width / kTwipsPerPixel, height / kTwipsPerPixel};
}

}  // namespace zentavo
