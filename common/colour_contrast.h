#pragma once

namespace zentavo {

// A colour of the screen, 8 bits a channel (sRGB).
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The least contrast at which text of normal size reads well (WCAG 2, level AA).
inline constexpr double kReadableContrast = 4.5;

// WCAG 2's relative luminance, 0 (black) to 1 (white).
double relativeLuminance(const Rgb& colour);
// WCAG 2's contrast ratio of two colours, 1 to 21.
double contrastRatio(const Rgb& first, const Rgb& second);

// Whether |background| is a dark theme's: nearer black than white.
bool isDarkBackground(const Rgb& background);

// The colour a text given as |designed| takes on |background|. On a light background the designed
// colour itself; on a dark one the nearest colour of the same hue and saturation, only lighter,
// that reads at |minimum| contrast (the designed colour where it already does).
Rgb themedTextColour(const Rgb& designed, const Rgb& background,
                     double minimum = kReadableContrast);

}  // namespace zentavo
