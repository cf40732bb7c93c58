#include "voice/clip_names.h"

#include <gtest/gtest.h>

namespace zentavo {
namespace {

TEST(ClipPath, JoinsTheWaveDirectoryAndTheClipWithNothingAdded) {
    EXPECT_EQ(clipPath("/voices/ja", "\\075"), "/voices/ja/075.wav");
    EXPECT_EQ(clipPath("", "\\075"), "/075.wav");
    EXPECT_EQ(clipPath("/voices/", "\\075"), "/voices//075.wav");
    EXPECT_EQ(alternateClipPath("/voices/ja", "\\075", 1), "/voices/ja/075-1.wav");
    EXPECT_EQ(alternateClipPath("", "\\075", 7), "/075-7.wav");
}

TEST(ClipName, ThreeDigitsAfterTheBackslash) {
    EXPECT_EQ(clipName(75), "\\075");
    EXPECT_EQ(clipName(10), "\\010");
    EXPECT_EQ(clipName(115), "\\115");
}

}  // namespace
}  // namespace zentavo
