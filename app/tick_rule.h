#pragma once

namespace zentavo {

// What the display tick is to do: run every |interval| milliseconds or stand stopped, and
// whether it is idle while it runs.
struct TickPlan {
    bool runs = false;
    int interval = 0;
    bool idle = false;

    bool operator==(const TickPlan&) const = default;
};

// The display tick's interval and switch as the lap timer last set them.
class TickRule {
  public:
    void setInterval(int milliseconds) { interval_ = milliseconds; }
    void setSwitch(bool on) { switchOn_ = on; }

    // The tick runs only while it has an interval and its switch is on. While the race waits a
    // tick changes nothing, so it stays set but idle and the program sleeps.
    TickPlan plan(bool raceWaiting) const {
        const bool runs = interval_ > 0 && switchOn_;
        return {runs, runs ? interval_ : 0, raceWaiting};
    }

  private:
    int interval_ = 0;
    bool switchOn_ = true;
};

}  // namespace zentavo
