/*
 * Finds marks newly reached by the race clock and records them in passed_ until restart() clears
 * it.
 */
#include "voice/time_marks.h"

namespace zentavo {

std::optional<int> TimeMarkWatch::look(float raceSeconds, float raceTime,
                                       const std::vector<int>& marks) {
    std::optional<int> newest;
    for (const int mark : marks) {
        const auto seconds = static_cast<float>(mark);
        if (!(seconds < raceTime) || passed_.contains(mark) || raceSeconds < raceTime - seconds) {
            continue;
        }
        // Longer marks reached together are recorded too, or later looks would return them.
        passed_.insert(mark);
        if (!newest || mark < *newest) {
            newest = mark;
        }
    }
    return newest;
}

}  // namespace zentavo
