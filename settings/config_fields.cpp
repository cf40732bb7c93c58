/*
 * Converts the settings record to the texts and states a dialog edits, and back. configFieldsFrom
 * fills a fresh ConfigFields; applyConfigFields overwrites the record in place and leaves
 * reportDate as it was. Race time is minutes in the fields and seconds in the record.
 */
#include "settings/config_fields.h"

#include <algorithm>
#include <limits>

#include "common/number_text.h"
#include "common/single_line_text.h"
#include "settings/settings.h"

namespace zentavo {
namespace {

std::optional<VoiceStyle> shownStyle(VoiceStyle style) {
    if (style >= kOrnivar && style <= kSilent) {
        return style;
    }
    return std::nullopt;
}

// Clamps before the cast, because converting a double outside float's range is undefined
// behaviour.
float saturatedSingle(double value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -kMax, kMax));
}

}  // namespace

ConfigFields configFieldsFrom(const Settings& settings) {
    ConfigFields fields;
    fields.waveDir = settings.waveDir;
    fields.noCount = settings.noCount;
    fields.callLapCount = settings.callLapCount;
    fields.targetLapTime = plainNumberText(settings.targetLapTime);
    fields.raceTimeMinutes = plainNumberText(settings.raceTime / 60.0F);
    fields.averageLimit = settings.averageLimit;
    fields.circuitName = settings.circuitName;
    fields.driverName = settings.driverName;
    fields.voiceStyle = shownStyle(settings.voiceStyle);
    return fields;
}

void applyConfigFields(const ConfigFields& fields, Settings& settings) {
    settings.waveDir = fields.waveDir;
    settings.noCount = fields.noCount;
    settings.callLapCount = fields.callLapCount;
    settings.targetLapTime = numericPrefixValueSingle(fields.targetLapTime);
    // The product is formed in double and clamped afterwards: 8 minutes becomes 480 seconds.
    settings.raceTime = saturatedSingle(numericPrefixValue(fields.raceTimeMinutes) * 60.0);
    // Stays text in the record but is rebuilt from the number, so anything after the numeric
    // prefix is dropped.
    settings.averageLimit = plainNumberText(numericPrefixValue(fields.averageLimit));
    settings.circuitName = singleLineText(fields.circuitName);
    settings.driverName = singleLineText(fields.driverName);
    settings.voiceStyle = fields.voiceStyle.value_or(kSilent);
}

}  // namespace zentavo
