#pragma once

#include <optional>
#include <string>

#include "settings/voice_style.h"

namespace zentavo {

struct Settings;

// What the configuration dialog's controls hold, as the texts and states the user edits.
struct ConfigFields {
    std::string waveDir;          // the directory the directory list has open
    bool noCount = false;         // "No Count (3 sec)"
    bool callLapCount = false;    // "Call Lap Time"
    std::string targetLapTime;    // seconds
    std::string raceTimeMinutes;  // typed in minutes, stored in seconds
    std::string averageLimit;     // seconds
    std::string circuitName;
    std::string driverName;
    std::optional<VoiceStyle> voiceStyle;  // the selected option button; none for other styles

    bool operator==(const ConfigFields&) const = default;
};

// What the dialog's load shows for |settings|.
ConfigFields configFieldsFrom(const Settings& settings);

// Apply: copies the controls into |settings|, without validation. Numbers are the numeric
// prefix values of the boxes; a value beyond single precision saturates. Line breaks in the
// names become spaces, so each name stays one line of the settings file. No selected style
// stores Silent.
void applyConfigFields(const ConfigFields& fields, Settings& settings);

}  // namespace zentavo
