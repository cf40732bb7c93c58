#include "common/window_fit.h"

#include <gtest/gtest.h>

namespace zentavo {
namespace {

TEST(WindowFit, KeepsEveryWindowInsideTheArea) {
    // A 1366×768 screen with a 32-pixel panel on top, as a scale of 2 halves it: 683×352 at y 16.
    const WindowPlace area{0, 16, 683, 352};
    struct Case {
        const char* what;
        WindowPlace wanted;
        WindowPlace fitted;
    };
    const Case cases[] = {
        {"fits as it is", {10, 40, 200, 100}, {10, 40, 200, 100}},
        {"too wide and too high", {0, 0, 960, 540}, {0, 16, 683, 352}},
        {"off to the right and below", {600, 300, 200, 100}, {483, 268, 200, 100}},
        {"off to the left and above", {-50, -20, 200, 100}, {0, 16, 200, 100}},
        {"on another screen to the right", {2000, 40, 200, 100}, {483, 40, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fitIntoArea(c.wanted, area), c.fitted);
    }
}

TEST(WindowFit, CentresOverTheParentWithinTheArea) {
    const WindowPlace area{0, 0, 1366, 740};
    EXPECT_EQ(centredOver(400, 330, {400, 200, 600, 400}, area), (WindowPlace{500, 235, 400, 330}));
    // A parent near the edge: the dialog stays whole on the screen.
    EXPECT_EQ(centredOver(400, 330, {1200, 600, 100, 100}, area),
              (WindowPlace{966, 410, 400, 330}));
}

TEST(WindowFit, AnAreaOfNoSizeLeavesThePlaceAlone) {
    EXPECT_EQ(fitIntoArea({5, 6, 7, 8}, {0, 0, 0, 0}), (WindowPlace{5, 6, 7, 8}));
}

}  // namespace
}  // namespace zentavo
