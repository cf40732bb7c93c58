/*
 * Converts between numbers and their plain decimal text. Writing rounds to a number of significant
 * digits in scientific form and then moves the decimal point by hand, so no exponent shows; clock
 * readings take a shorter way in whole-number arithmetic. Reading first measures the part of the
 * text that forms a number and hands only that part to from_chars, and results out of range become
 * the largest finite value or zero.
 */
#include "common/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace zentavo {
namespace {

// Writes |value| rounded to |digits| significant digits in positional notation.
std::string positionalText(double value, int digits) {
    if (!std::isfinite(value)) {
        return value > 0 ? "Inf" : (value < 0 ? "-Inf" : "NaN");
    }
    // Negative zero compares equal too, so it is written without a sign.
    if (value == 0.0) {
        return "0";
    }
    std::array<char, 64> buffer{};
    // One digit stands before the point, hence digits - 1 after it: 1234.5 at seven digits gives
    // "1.234500e+03".
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::scientific, digits - 1);
    if (error != std::errc{}) {
        return "0";
    }
    const std::string scientific(buffer.data(), end);
    const auto ePos = scientific.find('e');
    const bool negative = scientific.front() == '-';
    std::string mantissa = scientific.substr(negative ? 1 : 0, ePos - (negative ? 1 : 0));
    const int exponent = std::atoi(scientific.c_str() + ePos + 1);

    std::string significand;
    for (const char c : mantissa) {
        if (c != '.') {
            significand.push_back(c);
        }
    }
    // The last digit stays even if it is a zero, so the significand is never empty.
    while (significand.size() > 1 && significand.back() == '0') {
        significand.pop_back();
    }

    // The three cases below, by example: 0.00125 has significand "125" and pointPos -2, giving
    // "0." + "00" + "125"; 1200000 has "12" and 7, giving "12" and five zeros; 1234.5 has "12345"
    // and 4, giving "1234" + "." + "5".
    const int pointPos = exponent + 1;  // digits before the point
    std::string text;
    if (pointPos <= 0) {
        text = "0." + std::string(static_cast<std::size_t>(-pointPos), '0') + significand;
    } else if (static_cast<std::size_t>(pointPos) >= significand.size()) {
        text =
            significand + std::string(static_cast<std::size_t>(pointPos) - significand.size(), '0');
    } else {
        text = significand.substr(0, static_cast<std::size_t>(pointPos)) + "." +
               significand.substr(static_cast<std::size_t>(pointPos));
    }
    return negative ? "-" + text : text;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the longest leading run of |text| that forms a decimal number, 0 if none.
std::size_t numberRunLength(std::string_view text) {
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        ++pos;
    }
    std::size_t digits = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        ++pos;
        ++digits;
    }
    if (pos < text.size() && text[pos] == '.') {
        std::size_t afterPoint = pos + 1;
        std::size_t fractionDigits = 0;
        while (afterPoint < text.size() && isDigit(text[afterPoint])) {
            ++afterPoint;
            ++fractionDigits;
        }
        // A point counts only with a digit on one side or the other: "5." and ".5" are numbers, a
        // lone "." is not.
        if (digits + fractionDigits > 0) {
            pos = afterPoint;
            digits += fractionDigits;
        }
    }
    if (digits == 0) {
        return 0;
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t exponentPos = pos + 1;
        if (exponentPos < text.size() && (text[exponentPos] == '+' || text[exponentPos] == '-')) {
            ++exponentPos;
        }
        // The exponent is taken only when a digit follows. In "3em" the run ends after the "3",
        // and the "e" is left as ordinary text.
        if (exponentPos < text.size() && isDigit(text[exponentPos])) {
            while (exponentPos < text.size() && isDigit(text[exponentPos])) {
                ++exponentPos;
            }
            pos = exponentPos;
        }
    }
    return pos;
}

// For a run that from_chars finds out of range: whether its magnitude is too large (rather
// than too small) for a double, judged by the decimal exponent of its first significant digit.
bool overflows(std::string_view unsignedRun) {
    const std::size_t ePos = unsignedRun.find_first_of("eE");
    const std::string_view mantissa = unsignedRun.substr(0, ePos);
    long long exponent = 0;
    if (ePos != std::string_view::npos) {
        std::string_view digits = unsignedRun.substr(ePos + 1);
        const bool negativeExponent = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
            digits.remove_prefix(1);
        }
        constexpr long long kFarBeyondAnyDouble = 1'000'000'000;
        for (const char c : digits) {
            // The cap keeps a very long exponent from overflowing the integer; its size no longer
            // matters by then.
            exponent = std::min(exponent * 10 + (c - '0'), kFarBeyondAnyDouble);
        }
        exponent = negativeExponent ? -exponent : exponent;
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t firstSignificant = mantissa.find_first_not_of("0.");
    if (firstSignificant == std::string_view::npos) {
        return false;  // zero
    }
    // The power of ten of the first significant digit: 2 for "123.4" and -3 for "0.005".
    const long long position = firstSignificant < point
                                   ? static_cast<long long>(point - firstSignificant) - 1
                                   : -static_cast<long long>(firstSignificant - point);
    // The sign is enough to decide, since the run is already known to be out of range: "1e400"
    // gives 400, "1e-400" gives -400.
    return position + exponent > 0;
}

}  // namespace

std::string plainNumberText(float value) { return positionalText(static_cast<double>(value), 7); }

std::string plainNumberText(double value) { return positionalText(value, 15); }

// Below 100,000 seconds a whole number of hundredths has at most seven significant digits, and
// the single nearest to it lies within half a unit of the seventh: its seven digits are those
// of the hundredths. The text fits in the string's own buffer.
std::string clockHundredthsText(std::int64_t hundredths) {
    constexpr std::int64_t kSevenDigits = 10'000'000;
    // Negative or larger counts go through the general conversion, as the digits of the count need
    // not match the seven-digit text there.
    if (hundredths < 0 || hundredths >= kSevenDigits) {
        return plainNumberText(static_cast<float>(hundredths) / 100.0F);
    }
    // Room to spare: at most five digits of seconds, a point and two decimals.
    std::array<char, 16> buffer{};
    char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), hundredths / 100).ptr;
    const auto fraction = static_cast<int>(hundredths % 100);
    // Trailing zeros are dropped as in plainNumberText: 1200 gives "12", 1250 gives "12.5" and
    // 1205 gives "12.05".
    if (fraction != 0) {
        *end++ = '.';
        *end++ = static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) {
            *end++ = static_cast<char>('0' + fraction % 10);
        }
    }
    return std::string(buffer.data(), end);
}

double numericPrefixValue(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && isBlank(text[start])) {
        ++start;
    }
    const std::string_view rest = text.substr(start);
    const std::size_t length = numberRunLength(rest);
    if (length == 0) {
        return 0.0;
    }
    // from_chars reads the "." of the file formats whatever the locale; it takes no "+".
    const bool negative = rest.front() == '-';
    const std::string_view run = rest.substr(0, length);
    // The sign is cut off here and applied to the magnitude at the end, so overflows need not deal
    // with one.
    const std::string_view unsignedRun = run.substr(run.front() == '+' || negative ? 1 : 0);
    double magnitude = 0.0;
    const auto [end, error] =
        std::from_chars(unsignedRun.data(), unsignedRun.data() + unsignedRun.size(), magnitude);
    if (error == std::errc::result_out_of_range) {
        // A number too large stays finite, and one too small counts as zero.
        magnitude = overflows(unsignedRun) ? std::numeric_limits<double>::max() : 0.0;
    } else if (error != std::errc{}) {
        return 0.0;
    }
    return negative ? -magnitude : magnitude;
}

float numericPrefixValueSingle(std::string_view text) {
    const double value = numericPrefixValue(text);
    // The comparison is made in double, before narrowing, because converting a double beyond the
    // range of float is undefined.
    constexpr double kMax = std::numeric_limits<float>::max();
    if (value > kMax) {
        return std::numeric_limits<float>::max();
    }
    if (value < -kMax) {
        return std::numeric_limits<float>::lowest();
    }
    return static_cast<float>(value);
}

}  // namespace zentavo
