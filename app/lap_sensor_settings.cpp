/*
 * Carries the lap sensors' settings between the extra settings store and a plain struct. Reader
 * and writer name the same four keys, so a key changed in one must be changed in the other, or
 * what was saved is not read back.
 */
#include "app/lap_sensor_settings.h"

namespace zentavo {
namespace {

// Both limits must fit an int, since the speed is cast down to one.
constexpr long long kLeastSpeed = 50;
constexpr long long kMostSpeed = 4'000'000;

}  // namespace

LapSensorSettings readLapSensorSettings(const ExtraSettings& extra) {
    LapSensorSettings sensor;
    sensor.lapKey = extra.textOr("sensor.key", "");
    sensor.port = extra.textOr("sensor.port", "");
    sensor.speed = static_cast<int>(
        extra.numberOr("sensor.speed", LapSensorSettings::kDefaultSpeed, kLeastSpeed, kMostSpeed));
    sensor.bounceMillis = static_cast<int>(extra.numberOr(
        "sensor.bounceMs", LapSensorSettings::kDefaultBounceMillis,
        LapSensorSettings::kLeastBounceMillis, LapSensorSettings::kMostBounceMillis));
    return sensor;
}

void writeLapSensorSettings(const LapSensorSettings& sensor, ExtraSettings& extra) {
    extra.set("sensor.key", sensor.lapKey);
    extra.set("sensor.port", sensor.port);
    extra.setNumber("sensor.speed", sensor.speed);
    extra.setNumber("sensor.bounceMs", sensor.bounceMillis);
}

}  // namespace zentavo
