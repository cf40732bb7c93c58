/*
 * Measures how well one sRGB colour reads on another and lightens text until it reads well enough.
 * Channels are made linear and weighted into a luminance, and two luminances give a ratio. The
 * search for a lighter colour runs in HSL, where raising the lightness leaves hue and saturation
 * alone, and each candidate is turned back into RGB to be measured. The functions share no state.
 */
#include "common/colour_contrast.h"

#include <algorithm>
#include <cmath>

namespace zentavo {
namespace {

double linear(int channel) {
    const double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

struct Hsl {
    double hue = 0;  // 0 to 6, in sixths of the circle
    double saturation = 0;
    double lightness = 0;
};

Hsl toHsl(const Rgb& colour) {
    const double r = colour.red / 255.0;
    const double g = colour.green / 255.0;
    const double b = colour.blue / 255.0;
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    Hsl hsl;
    hsl.lightness = (high + low) / 2;
    const double chroma = high - low;
    if (chroma == 0) return hsl;
    // The early return for greys matters: with a chroma above zero the lightness lies strictly
    // between 0 and 1, so neither this divisor nor the chroma below can be zero.
    hsl.saturation = chroma / (1 - std::abs(2 * hsl.lightness - 1));
    if (high == r) {
        // Adding 6 before the remainder keeps the hue from going negative: red 255, green 0, blue
        // 51 gives -0.2 + 6 = 5.8.
        hsl.hue = std::fmod((g - b) / chroma + 6, 6);
    } else if (high == g) {
        hsl.hue = (b - r) / chroma + 2;
    } else {
        hsl.hue = (r - g) / chroma + 4;
    }
    return hsl;
}

Rgb toRgb(const Hsl& hsl) {
    const double chroma = (1 - std::abs(2 * hsl.lightness - 1)) * hsl.saturation;
    const double second = chroma * (1 - std::abs(std::fmod(hsl.hue, 2) - 1));
    const double base = hsl.lightness - chroma / 2;
    double r = 0;
    double g = 0;
    double b = 0;
    switch (static_cast<int>(hsl.hue) % 6) {
        case 0:
            r = chroma, g = second;
            break;
        case 1:
            r = second, g = chroma;
            break;
        case 2:
            g = chroma, b = second;
            break;
        case 3:
            g = second, b = chroma;
            break;
        case 4:
            r = second, b = chroma;
            break;
        default:
            r = chroma, b = second;
            break;
    }
    const auto channel = [base](double value) {
        return std::clamp(static_cast<int>(std::lround((value + base) * 255)), 0, 255);
    };
    return {channel(r), channel(g), channel(b)};
}

}  // namespace

double relativeLuminance(const Rgb& colour) {
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) +
           0.0722 * linear(colour.blue);
}

double contrastRatio(const Rgb& first, const Rgb& second) {
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    // The lighter colour goes on top, so the order of the arguments does not matter.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

bool isDarkBackground(const Rgb& background) {
    // Where white and black would read equally well.
    return relativeLuminance(background) < 0.179;
}

Rgb themedTextColour(const Rgb& designed, const Rgb& background, double minimum) {
    if (!isDarkBackground(background) || contrastRatio(designed, background) >= minimum) {
        return designed;
    }
    // Lighter in small steps, keeping hue and saturation: the first that reads is the nearest.
    Hsl hsl = toHsl(designed);
    // The cap at 1.0 ends the loop after at most 512 steps.
    while (hsl.lightness < 1) {
        hsl.lightness = std::min(1.0, hsl.lightness + 1.0 / 512);
        const Rgb lighter = toRgb(hsl);
        if (contrastRatio(lighter, background) >= minimum) return lighter;
    }
    // Reached when not even white has the contrast asked for, as with a minimum above 21.
    return {255, 255, 255};
}

}  // namespace zentavo
