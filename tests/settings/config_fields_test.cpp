/*
 * Checks the two directions between the stored Settings and the fields a user edits.
 * configFieldsFrom turns numbers into text and race time from seconds into minutes;
 * applyConfigFields reads the text back without rejecting anything. A voice style outside the
 * known ones has no counterpart in the fields, so it is shown as no selection.
 */
#include "settings/config_fields.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "settings/settings_file.h"

namespace zentavo {
namespace {

TEST(ConfigFields, ShowTheFallBackValues) {
    Settings settings;
    loadSettingsWithoutFile(settings);
    const ConfigFields fields = configFieldsFrom(settings);
    EXPECT_TRUE(fields.noCount);
    EXPECT_TRUE(fields.callLapCount);
    EXPECT_EQ(fields.targetLapTime, "15");
    EXPECT_EQ(fields.raceTimeMinutes, "8");
    EXPECT_EQ(fields.averageLimit, "30");
    EXPECT_EQ(fields.circuitName, "Ossanby RC Circuit");
    EXPECT_EQ(fields.driverName, "Marvask");
    EXPECT_EQ(fields.voiceStyle, kSimple);
}

TEST(ConfigFields, ShowRaceTimeInMinutesAndOnlyKnownStyles) {
    struct Case {
        float raceTime;
        VoiceStyle style;
        const char* minutes;
        std::optional<VoiceStyle> shownStyle;
    };
    // Race time is divided by 60 and shown with up to seven significant digits: 450 gives 7.5 and
    // 100 gives 1.666667. Styles 7 and -1 match no option, so the field stays empty.
    const Case cases[] = {
        {450, kOrnivar, "7.5", kOrnivar},
        {480, kSilent, "8", kSilent},
        {100, 7, "1.666667", std::nullopt},
        {-60, -1, "-1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        Settings settings;
        settings.raceTime = c.raceTime;
        settings.voiceStyle = c.style;
        const ConfigFields fields = configFieldsFrom(settings);
        EXPECT_EQ(fields.raceTimeMinutes, c.minutes);
        EXPECT_EQ(fields.voiceStyle, c.shownStyle);
    }
}

TEST(ConfigFields, ApplyStoresPrefixValuesWithoutValidation) {
    struct Case {
        const char* target;
        const char* minutes;
        const char* average;
        float storedTarget;
        float storedRaceTime;
        const char* storedAverage;
    };
    // The number at the start of the text counts, after any spaces: "  25abc" gives 25, and text
    // that starts with a letter gives 0. Values too large for a float stop at its maximum; 1e38
    // minutes still fits, but 60 times that does not. The average limit is stored as text with 15
    // significant digits, so its last case is rounded.
    const Case cases[] = {
        {"15", "8", "30", 15, 480, "30"},
        {"12.34", "7.5", " 25", 12.34F, 450, "25"},
        {"", "", "  25abc", 0, 0, "25"},
        {"abc", "x7", "letters", 0, 0, "0"},
        {"-3", "-1", "-2.5", -3, -60, "-2.5"},
        {"1e39", "1e38", "0.1234567890123456", std::numeric_limits<float>::max(),
         std::numeric_limits<float>::max(), "0.123456789012346"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " | " + c.minutes + " | " + c.average);
        ConfigFields fields;
        fields.targetLapTime = c.target;
        fields.raceTimeMinutes = c.minutes;
        fields.averageLimit = c.average;
        Settings settings;
        applyConfigFields(fields, settings);
        EXPECT_EQ(settings.targetLapTime, c.storedTarget);
        EXPECT_EQ(settings.raceTime, c.storedRaceTime);
        EXPECT_EQ(settings.averageLimit, c.storedAverage);
    }
}

TEST(ConfigFields, ApplyCopiesTextsFlagsAndStyleAndKeepsReportDate) {
    ConfigFields fields;
    fields.waveDir = "/home/lap/voices";
    fields.noCount = true;
    fields.circuitName = "  North, \"Old\"";
    fields.driverName = "Ann";
    Settings settings;
    // An unknown style to begin with shows that an empty selection overwrites the stored style
    // with kSilent instead of keeping it. Showing a record with style 7 and applying it again
    // therefore changes the style.
    settings.voiceStyle = 7;
    // The report date must pass through untouched, since applying the fields works on an existing
    // record and does not build a new one.
    settings.reportDate = "2024/05/01 10:00:00";
    applyConfigFields(fields, settings);
    EXPECT_EQ(settings.waveDir, "/home/lap/voices");
    EXPECT_TRUE(settings.noCount);
    EXPECT_FALSE(settings.callLapCount);
    EXPECT_EQ(settings.circuitName, "  North, \"Old\"");
    EXPECT_EQ(settings.driverName, "Ann");
    EXPECT_EQ(settings.voiceStyle, kSilent);  // no option selected
    EXPECT_EQ(settings.reportDate, "2024/05/01 10:00:00");

    fields.voiceStyle = kYuvessa;
    applyConfigFields(fields, settings);
    EXPECT_EQ(settings.voiceStyle, kYuvessa);
}

}  // namespace
}  // namespace zentavo
