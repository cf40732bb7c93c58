/*
 * Checks contrastRatio against known pairs, then the colour themedTextColour picks for text on a
 * given background. On light backgrounds the three designed colours must come back unchanged. On
 * dark ones the result must reach kReadableContrast with less than 0.25 to spare and keep its hue,
 * and a colour that already reads must not move.
 */
#include "common/colour_contrast.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zentavo {
namespace {

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kDarkWindow{50, 50, 50};  // #323232
constexpr Rgb kDarkBase{36, 36, 36};    // #242424
constexpr Rgb kAverage{192, 64, 0};     // #C04000
constexpr Rgb kBest{255, 0, 0};
constexpr Rgb kSortedList{0, 0, 255};

// Hue as an angle in radians: kBest gives atan2(0, 510) = 0, kSortedList about -2.09. Lightening a
// colour towards white scales both arguments alike, so the angle stays.
double hueOf(const Rgb& c) {
    return std::atan2(std::sqrt(3.0) * (c.green - c.blue), 2.0 * c.red - c.green - c.blue);
}

TEST(ColourContrast, MeasuresAsWcagDoes) {
    EXPECT_NEAR(contrastRatio(kWhite, kBlack), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(kBlack, kWhite), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(kAverage, kDarkWindow), 2.4, 0.05);
    EXPECT_NEAR(contrastRatio(kBest, kDarkWindow), 3.2, 0.05);
    EXPECT_NEAR(contrastRatio(kSortedList, kDarkBase), 1.8, 0.05);
}

TEST(ColourContrast, KeepsTheDesignedColoursOnALightBackground) {
    for (const Rgb& background : {kWhite, Rgb{240, 240, 240}, Rgb{200, 200, 200}}) {
        for (const Rgb& designed : {kAverage, kBest, kSortedList}) {
            EXPECT_EQ(themedTextColour(designed, background), designed);
        }
    }
}

TEST(ColourContrast, ReadsOnADarkBackgroundInTheSameHue) {
    struct Case {
        Rgb designed;
        Rgb background;
    };
    for (const Case& c :
         {Case{kAverage, kDarkWindow}, Case{kBest, kDarkWindow}, Case{kSortedList, kDarkBase},
          Case{kAverage, kBlack}, Case{Rgb{60, 60, 60}, kDarkWindow}}) {
        const Rgb themed = themedTextColour(c.designed, c.background);
        SCOPED_TRACE(testing::Message() << themed.red << "," << themed.green << "," << themed.blue);
        EXPECT_GE(contrastRatio(themed, c.background), kReadableContrast);
        // Nearest: one step darker would no longer read.
        EXPECT_LT(contrastRatio(themed, c.background), kReadableContrast + 0.25);
        // A grey such as 60,60,60 makes both arguments of hueOf zero and so has no hue to keep.
        // The tolerance of 0.06 leaves room for channels rounded to whole numbers.
        if (c.designed.red != c.designed.green || c.designed.green != c.designed.blue) {
            EXPECT_NEAR(hueOf(themed), hueOf(c.designed), 0.06);
        }
    }
    // A colour that already reads stays as it is.
    EXPECT_EQ(themedTextColour(Rgb{255, 230, 0}, kBlack), (Rgb{255, 230, 0}));
}

}  // namespace
}  // namespace zentavo
