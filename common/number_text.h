#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zentavo {

// The text form of a number wherever it is shown, listed or stored as text: at most seven
// significant digits for single precision, fifteen for double, no exponent, no trailing zeros,
// no leading space, "0." before fractions of magnitude below one.
std::string plainNumberText(float value);
std::string plainNumberText(double value);

// plainNumberText(hundredths / 100.0F), as a running clock shows its whole hundredths many times
// a second: written from the digits of |hundredths| where they give the same text.
std::string clockHundredthsText(std::int64_t hundredths);

// The value of the number at the start of a text: leading blanks are skipped, the longest
// leading run forming a decimal number is read, anything else counts as 0.
double numericPrefixValue(std::string_view text);

// The numeric prefix value narrowed to single precision; values beyond its range saturate to
// the largest finite single instead of turning into infinity.
float numericPrefixValueSingle(std::string_view text);

}  // namespace zentavo
