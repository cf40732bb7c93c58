/*
 * Checks the text a clip number turns into and the file path that text gives under a wave
 * directory. Names carry a leading backslash, which becomes the slash before the file name, so the
 * directory is joined as it stands.
 */
#include "voice/clip_names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

namespace zentavo {
namespace {

TEST(ClipPath, JoinsTheWaveDirectoryAndTheClipWithNothingAdded) {
    EXPECT_EQ(clipPath("/voices/ja", "\\075"), "/voices/ja/075.wav");
    EXPECT_EQ(clipPath("", "\\075"), "/075.wav");
    // The slash from the clip name is added even after a directory that ends in one, hence the
    // double slash.
    EXPECT_EQ(clipPath("/voices/", "\\075"), "/voices//075.wav");
    EXPECT_EQ(alternateClipPath("/voices/ja", "\\075", 1), "/voices/ja/075-1.wav");
    EXPECT_EQ(alternateClipPath("", "\\075", 7), "/075-7.wav");
}

TEST(ClipName, ThreeDigitsAfterTheBackslash) {
    EXPECT_EQ(clipName(75), "\\075");
    EXPECT_EQ(clipName(10), "\\010");
    EXPECT_EQ(clipName(115), "\\115");
    EXPECT_EQ(clipName(0), "\\000");
    EXPECT_EQ(clipName(999), "\\999");
}

// The last three digits of any number, as printf's "%03d" gives them (a negative number keeps
// its sign, as it always did).
TEST(ClipName, LastThreeDigitsOfAnyNumber) {
    // The remainder keeps the sign: 12345 gives "345", -5 gives "-05" and -1000 gives "000".
    for (const int number : {0, 7, 99, 100, 999, 1000, 1001, 12'345, -1, -5, -999, -1000,
                             std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "%03d", number % 1000);
        EXPECT_EQ(clipNumberText(number), expected) << number;
        EXPECT_EQ(clipName(number), std::string("\\") + expected) << number;
    }
}

}  // namespace
}  // namespace zentavo
