#include "common/window_fit.h"

#include <algorithm>

namespace zentavo {
namespace {

// The start of a stretch of |length| inside [areaStart, areaStart + areaLength), as near to
// |start| as it can be.
int placedInside(int start, int length, int areaStart, int areaLength) {
    return std::clamp(start, areaStart, areaStart + std::max(0, areaLength - length));
}

}  // namespace

WindowPlace fitIntoArea(const WindowPlace& wanted, const WindowPlace& area) {
    if (area.width <= 0 || area.height <= 0) return wanted;
    const int width = std::min(wanted.width, area.width);
    const int height = std::min(wanted.height, area.height);
    return {placedInside(wanted.x, width, area.x, area.width),
            placedInside(wanted.y, height, area.y, area.height), width, height};
}

WindowPlace centredOver(int width, int height, const WindowPlace& over, const WindowPlace& area) {
    return fitIntoArea(
        {over.x + (over.width - width) / 2, over.y + (over.height - height) / 2, width, height},
        area);
}

}  // namespace zentavo
