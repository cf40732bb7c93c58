/*
 * Checks the conversions between numbers and text: plainNumberText and clockHundredthsText write,
 * numericPrefixValue and numericPrefixValueSingle read. Writing must give plain decimals without
 * an exponent, and reading takes the longest number at the start of a text, or 0. The clock's
 * writer is compared with the general one over a wide range, and the last test repeats reading and
 * writing under a locale with a decimal comma.
 */
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "support/comma_decimal_locale.h"

namespace zentavo {
namespace {

// Singles are written with seven significant digits and no trailing zeros: 12345678 rounds to
// 12345680, and 0.1F + 0.2F reads 0.3.
TEST(PlainNumberText, SinglePrecision) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {12.5F, "12.5"},
        {13.0F, "13"},
        {12.34F, "12.34"},
        {0.5F, "0.5"},
        {0.0F, "0"},
        {-0.5F, "-0.5"},
        {-12.34F, "-12.34"},
        {480.0F, "480"},
        {7.5F, "7.5"},
        {100.0F, "100"},
        {0.05F, "0.05"},
        {1234567.0F, "1234567"},
        {12345678.0F, "12345680"},
        {0.1F + 0.2F, "0.3"},
        {99.99F, "99.99"},
        {1e20F, "100000000000000000000"},
        {1.5e-5F, "0.000015"},
        {123.4F, "123.4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(plainNumberText(c.value), c.text);
    }
}

TEST(PlainNumberText, DoublePrecisionKeepsFifteenDigits) {
    EXPECT_EQ(plainNumberText(25.0), "25");
    EXPECT_EQ(plainNumberText(0.1 + 0.2), "0.3");
    EXPECT_EQ(plainNumberText(123456789.123456), "123456789.123456");
    EXPECT_EQ(plainNumberText(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(plainNumberText(-2.5), "-2.5");
}

// Every clock reading up to 100,000 s, and some beyond, where the text is plainNumberText's own.
TEST(ClockHundredthsText, IsThePlainTextOfTheHundredthsInSinglePrecision) {
    std::int64_t differing = 0;
    std::int64_t first = -1;
    // Differences are counted rather than reported one by one, as a wrong rule could fail for a
    // great many values. The first one is kept for the message at the end.
    const auto check = [&](std::int64_t hundredths) {
        if (clockHundredthsText(hundredths) !=
            plainNumberText(static_cast<float>(hundredths) / 100.0F)) {
            first = differing++ == 0 ? hundredths : first;
        }
    };
    // Every hundredth of the first 10,000 s, then every seventh, and all of them about each
    // second where the singles' spacing doubles and about the last one written from the digits.
    for (std::int64_t hundredths = 0; hundredths < 1'000'000; ++hundredths) {
        check(hundredths);
    }
    // Seven shares no factor with 100, so the steps still pass through every pair of decimals.
    for (std::int64_t hundredths = 1'000'000; hundredths < 10'000'000; hundredths += 7) {
        check(hundredths);
    }
    // Seconds run 1, 2, 4 up to 65536, with 1000 hundredths taken on either side of each.
    for (std::int64_t seconds = 1; seconds <= 100'000; seconds *= 2) {
        for (std::int64_t hundredths = seconds * 100 - 1000; hundredths < seconds * 100 + 1000;
             ++hundredths) {
            // Below 10 s the window starts under zero: for 1 s at 100 - 1000 = -900. Such values
            // are checked as 0.
            check(std::max<std::int64_t>(hundredths, 0));
        }
    }
    for (std::int64_t hundredths = 9'999'000; hundredths < 10'001'000; ++hundredths) {
        check(hundredths);
    }
    // 16,777,217 is 2^24 + 1, the first whole number a single cannot hold, so the cast in check
    // already rounds it.
    for (const std::int64_t hundredths :
         {10'000'000LL, 10'000'001LL, 16'777'217LL, 123'456'789LL}) {
        check(hundredths);
    }
    EXPECT_EQ(differing, 0) << "first at " << first;
    EXPECT_EQ(clockHundredthsText(0), "0");
    EXPECT_EQ(clockHundredthsText(5), "0.05");
    EXPECT_EQ(clockHundredthsText(1230), "12.3");
    EXPECT_EQ(clockHundredthsText(9'999'999), "99999.99");
}

// Leading blanks are skipped and reading stops at the first character that cannot continue the
// number. An exponent mark without digits is left out, so "2e" gives 2, and a lone sign or point
// gives 0.
TEST(NumericPrefixValue, ReadsTheLeadingNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"30", 30},
        {" 25", 25},
        {"25abc", 25},
        {"\t 12.5 s", 12.5},
        {"", 0},
        {"abc", 0},
        {"-3.5", -3.5},
        {"+4", 4},
        {".5", 0.5},
        {"5.", 5},
        {"1e3", 1000},
        {"2e", 2},
        {"-", 0},
        {".", 0},
        {" 480 ", 480},
        {"Text1", 0},
        {"12.34.5", 12.34},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(numericPrefixValue(c.text), c.value);
    }
}

// The value as a whole decides, not its exponent: 0.001e310 is 1e307 and fits, though 1e310 would
// not. Too large gives the type's limit with the sign kept, too small gives 0, and 0 stays 0 under
// a huge exponent.
TEST(NumericPrefixValue, OutOfRangeSaturatesInsteadOfOverflowing) {
    EXPECT_EQ(numericPrefixValue("1e999"), std::numeric_limits<double>::max());
    EXPECT_EQ(numericPrefixValueSingle("1e50"), std::numeric_limits<float>::max());
    EXPECT_EQ(numericPrefixValueSingle("-1e50"), std::numeric_limits<float>::lowest());
    EXPECT_EQ(numericPrefixValue("-1e999"), std::numeric_limits<double>::lowest());
    EXPECT_EQ(numericPrefixValue("1e-999"), 0.0);
    EXPECT_EQ(numericPrefixValue("0.000001e-400"), 0.0);
    EXPECT_EQ(numericPrefixValue("0.001e310"), 1e307);
    EXPECT_EQ(numericPrefixValue("123e99999999999999999999"), std::numeric_limits<double>::max());
    EXPECT_EQ(numericPrefixValue("0e99999"), 0.0);
}

// A desktop session sets the C locale from the user's language; in German its decimal point is
// a comma, and the numbers of the settings file, the dialog boxes, the average limit and the
// race clock must still read and write with ".".
TEST(NumberTextInACommaLocale, ReadsAndWritesThePoint) {
    const testing::CommaDecimalLocale german;
    // Without a comma locale in force the checks below would pass for the wrong reason, so the
    // test stops here.
    ASSERT_EQ(german.failure(), "");
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {" 12.5 ", 12.5}, {"4.5", 4.5},     {"61.37", 61.37},
        {"7,5", 7},       {"-0.25", -0.25}, {"1.5e2", 150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(numericPrefixValue(c.text), c.value);
    }
    EXPECT_EQ(numericPrefixValueSingle("61.37"), 61.37F);
    EXPECT_EQ(plainNumberText(12.5F), "12.5");
    EXPECT_EQ(plainNumberText(0.1 + 0.2), "0.3");
}

}  // namespace
}  // namespace zentavo
