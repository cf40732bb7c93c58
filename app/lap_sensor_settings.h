#pragma once

#include <string>

#include "settings/extra_settings.h"

namespace zentavo {

// The lap sensors' settings, the "sensor.*" keys of the second settings file. No key and no
// port by default, so that nothing changes for those who use the mouse alone.
struct LapSensorSettings {
    static constexpr int kDefaultSpeed = 115200;
    static constexpr int kDefaultBounceMillis = 50;
    static constexpr int kMostBounceMillis = 1000;
    // 0 turns the bounce off; the serial sensor keeps at least kLeastSerialBounceMillis, so
    // that a flood of well-formed lines stays bounded however it is set.
    static constexpr int kLeastBounceMillis = 0;
    static constexpr int kLeastSerialBounceMillis = 1;

    std::string lapKey;  // a key in Qt's portable text ("B", "Space", "F5"); empty for none
    std::string port;    // the serial device's path; empty for none
    int speed = kDefaultSpeed;
    int bounceMillis = kDefaultBounceMillis;

    bool operator==(const LapSensorSettings&) const = default;
};

LapSensorSettings readLapSensorSettings(const ExtraSettings& extra);
void writeLapSensorSettings(const LapSensorSettings& sensor, ExtraSettings& extra);

}  // namespace zentavo
