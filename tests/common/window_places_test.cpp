/*
 * Checks how window places are turned into text and back, judged against the present screens, and
 * given a settings path. The round trip runs under two locales, while the other tests feed
 * hand-written lines, screen rectangles and folder paths and compare the plain values that come
 * back.
 */
#include "common/window_places.h"

#include <gtest/gtest.h>

#include "support/comma_decimal_locale.h"

namespace zentavo {
namespace {

TEST(WindowPlaces, ReadBackWhatWasWrittenInAnyLocale) {
    const KeptWindows windows = {
        {"Form1", {{-1200, 40, 464, 250}, true, false}},
        {"LapChart", {{1500, 300, 720, 440}, true, false}},
        {"TrackDisplay", {{0, 0, 960, 540}, false, true}},
    };
    const std::string text = keptWindowsText(windows);
    EXPECT_EQ(keptWindowsFromText(text), windows);
    {
        // The comma locale holds only within this block. Text made before it must come out
        // identical and still be read, so a kept file survives a change of locale.
        const testing::CommaDecimalLocale comma;
        EXPECT_EQ(keptWindowsText(windows), text);
        EXPECT_EQ(keptWindowsFromText(text), windows);
    }
}

TEST(WindowPlaces, PassOverLinesThatAreNoPlace) {
    const KeptWindows read = keptWindowsFromText(
        "Form1 10 20 300 200 1 0\r\n"
        "LapChart 10 20 300\n"          // too few numbers
        "History 1.5 20 300 200 1 0\n"  // not whole
        "TrackDisplay 0 0 0 200 1 0\n"  // no width
        "\x01\xff garbage\n"
        "Viewer 5 5 400 300 0 0");
    // The first line ends in a carriage return and the last has no newline, yet both count, and
    // the bad lines between them do not stop the reading.
    ASSERT_EQ(read.size(), 2U);
    EXPECT_EQ(read.at("Form1"), (KeptWindow{{10, 20, 300, 200}, true, false}));
    EXPECT_EQ(read.at("Viewer"), (KeptWindow{{5, 5, 400, 300}, false, false}));
}

TEST(WindowPlaces, TakeBackOnlyWhatAPresentScreenHolds) {
    const std::vector<WindowPlace> screens = {{0, 0, 1366, 768}, {1366, 0, 1920, 1080}};
    struct Case {
        const char* what;
        WindowPlace place;
        bool reachable;
    };
    // The screens end at x = 1366 + 1920 = 3286, so the sliver at 3270 shows 16 pixels. The window
    // at y = -280 shows its lowest 20 rows, as -280 + 300 = 20.
    const Case cases[] = {
        {"on the first screen", {100, 100, 400, 300}, true},
        {"on the second screen", {2000, 500, 400, 300}, true},
        {"across both", {1200, 100, 400, 300}, true},
        {"on a screen to the left that is gone", {-1500, 100, 400, 300}, false},
        {"below every screen", {100, 1200, 400, 300}, false},
        {"only its bottom on a screen, its title bar above it", {100, -280, 400, 300}, false},
        {"a sliver at the right edge", {3270, 100, 400, 300}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(reachableOnScreens(c.place, screens), c.reachable);
    }
}

TEST(WindowPlaces, LiveWithTheUsersSettingsByTheXdgRule) {
    EXPECT_EQ(windowPlacesFile("/x/config", "/home/u"), "/x/config/zentavo/window-places.conf");
    EXPECT_EQ(windowPlacesFile(nullptr, "/home/u"), "/home/u/.config/zentavo/window-places.conf");
    EXPECT_EQ(windowPlacesFile("relative", "/home/u"),
              "/home/u/.config/zentavo/window-places.conf");
    EXPECT_EQ(windowPlacesFile(nullptr, nullptr), "");
}

}  // namespace
}  // namespace zentavo
