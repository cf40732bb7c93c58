#pragma once

#include <optional>
#include <set>
#include <vector>

namespace zentavo {

// Which time-remaining mark a race has just passed. A mark of m seconds is passed once the race
// clock reaches the race time less m; a mark as long as the race time or longer, or any mark
// without a race time, is never passed. Each mark is passed once a race.
class TimeMarkWatch {
  public:
    // A new race: no mark passed yet.
    void restart() { passed_.clear(); }

    // The mark (in seconds) passed since the last look, the shortest when several were; none
    // when no mark was passed. |marks| are the chosen marks in seconds.
    std::optional<int> look(float raceSeconds, float raceTime, const std::vector<int>& marks);

  private:
    std::set<int> passed_;
};

}  // namespace zentavo
