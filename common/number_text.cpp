#include "common/number_text.h"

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
    if (value == 0.0) {
        return "0";
    }
    std::array<char, 64> buffer{};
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
    while (significand.size() > 1 && significand.back() == '0') {
        significand.pop_back();
    }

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
        if (exponentPos < text.size() && isDigit(text[exponentPos])) {
            while (exponentPos < text.size() && isDigit(text[exponentPos])) {
                ++exponentPos;
            }
            pos = exponentPos;
        }
    }
    return pos;
}

}  // namespace

std::string plainNumberText(float value) { return positionalText(static_cast<double>(value), 7); }

std::string plainNumberText(double value) { return positionalText(value, 15); }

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
    // strtod needs a terminated string; the run is at most the whole text.
    const std::string run(rest.substr(0, length));
    const double value = std::strtod(run.c_str(), nullptr);
    if (!std::isfinite(value)) {
        return value > 0 ? std::numeric_limits<double>::max()
                         : std::numeric_limits<double>::lowest();
    }
    return value;
}

float numericPrefixValueSingle(std::string_view text) {
    const double value = numericPrefixValue(text);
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
