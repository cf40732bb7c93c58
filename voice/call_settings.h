#pragma once

#include <vector>

#include "settings/extra_settings.h"

namespace zentavo {

// The calls beyond the lap announcements, kept in the second settings file under "calls.*".
struct CallSettings {
    bool bestLap = false;         // a lap that sets a new best ends with the best-lap call
    bool finishAfterLap = false;  // the finish call waits for the lap's announcement to end
    bool wholeNumbers = true;     // numbers below 100 as one word, where the voice has them
    bool shortForm = false;       // the time alone for a lap shorter than its announcement
    std::vector<int> marks;       // time-remaining marks in seconds, longest first

    bool operator==(const CallSettings&) const = default;
};

// Reads the "calls.*" keys; anything absent or unreadable takes its default, and a mark that is
// none of the marks there are is passed over.
CallSettings readCallSettings(const ExtraSettings& extra);

// Writes the "calls.*" keys, leaving every other key as it is: "calls.marks" holds the marks'
// seconds separated by commas ("300,60"), empty for none.
void writeCallSettings(ExtraSettings& extra, const CallSettings& calls);

}  // namespace zentavo
