// Feeds arbitrary bytes to the settings reader as the contents of zentavo.conf, then saves what
// it read and reads that again.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "common/text_encoding.h"
#include "settings/config_fields.h"
#include "settings/settings_file.h"

namespace {

using zentavo::Settings;

void require(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "settings_fuzz: %s\n", what);
        std::abort();
    }
}

// Seven significant digits are written, so a saved single comes back within half a unit of its
// seventh digit, plus the rounding to the nearest single.
bool withinSevenDigits(float read, float reread) {
    const double difference = std::fabs(static_cast<double>(read) - static_cast<double>(reread));
    return difference <= 6e-7 * std::fabs(static_cast<double>(read)) +
                             static_cast<double>(std::numeric_limits<float>::denorm_min());
}

void checkText(const std::string& text) {
    require(zentavo::isValidUtf8(text), "a text read is not UTF-8");
    require(text.find('\n') == std::string::npos, "a text read holds a line feed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Settings read;
    read.waveDir = "/before";
    read.reportDate = "2024/05/01 10:00:00";
    zentavo::loadSettingsFromBytes(bytes, read);

    require(read.reportDate == "2024/05/01 10:00:00", "reportDate changed");
    for (const std::string* text :
         {&read.waveDir, &read.averageLimit, &read.circuitName, &read.driverName}) {
        checkText(*text);
    }
    require(std::isfinite(read.targetLapTime) && std::isfinite(read.raceTime),
            "a number read is not finite");

    // What was read saves and reads back, singles to seven significant digits. Texts decoded from
    // Shift-JIS may grow beyond the line cap in UTF-8.
    const bool fitsTheCap = read.waveDir.size() <= zentavo::kSettingsLineCap &&
                            read.averageLimit.size() <= zentavo::kSettingsLineCap &&
                            read.circuitName.size() <= zentavo::kSettingsLineCap &&
                            read.driverName.size() <= zentavo::kSettingsLineCap;
    if (fitsTheCap) {
        Settings reread;
        zentavo::loadSettingsFromBytes(zentavo::settingsFileText(read), reread);
        require(reread.waveDir == read.waveDir && reread.noCount == read.noCount &&
                    reread.callLapCount == read.callLapCount &&
                    reread.voiceStyle == read.voiceStyle &&
                    reread.averageLimit == read.averageLimit &&
                    reread.circuitName == read.circuitName && reread.driverName == read.driverName,
                "a saved value read back differently");
        require(withinSevenDigits(read.targetLapTime, reread.targetLapTime) &&
                    withinSevenDigits(read.raceTime, reread.raceTime),
                "a saved number read back differently");
    }

    // The configuration dialog shows what was read and stores it back on Apply.
    Settings applied = read;
    zentavo::applyConfigFields(zentavo::configFieldsFrom(read), applied);
    require(std::isfinite(applied.targetLapTime) && std::isfinite(applied.raceTime),
            "an applied number is not finite");
    return 0;
}
