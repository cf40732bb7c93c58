#pragma once

#include <vector>

#include "app/lap_lists.h"
#include "app/lap_log.h"
#include "app/lap_timer.h"
#include "app/race.h"
#include "common/monotonic_clock.h"
#include "settings/settings.h"
#include "support/fake_race_view.h"
#include "support/recording_clip_slot.h"

namespace zentavo::testing {

// A race driven by hand on a manual clock, over a fake window and slots that play nothing: the
// real race, with its lap timer, list commands and the lap log they feed.
struct RaceRig {
    static constexpr Micros kSecond = 1'000'000;
    static constexpr Micros kHundredth = 10'000;

    RaceRig() {
        settings.raceTime = 600;
        settings.averageLimit = "30";
        settings.targetLapTime = 15;
        timer.reset();
    }

    void press() { timer.press(MouseButton::Right); }
    // Moves the clock on, ticking every 10 ms as the display tick does.
    void run(Micros elapsed) {
        constexpr Micros kTick = 10'000;
        for (Micros step = 0; step < elapsed; step += kTick) {
            clock.advance(elapsed - step < kTick ? elapsed - step : kTick);
            timer.tick();
        }
    }
    void lap(Micros elapsed) {
        run(elapsed);
        press();
    }
    // Starts a race and closes one lap of each duration.
    void race(const std::vector<Micros>& laps) {
        press();
        for (const Micros each : laps) {
            lap(each);
        }
    }
    // Selects the row of List1 as a click would, then Del.
    void deleteRow(int row) {
        view.selectLapTimeRow(row);
        lists.deleteSelectedLap();
    }

    Settings settings;
    ManualMonotonicClock clock;
    FakeRaceView view;
    RecordingClipSlotFactory slots;
    Race realRace{view, view, clock, settings, slots};
    LapTimer& timer = realRace.lapTimer();
    LapLists& lists = realRace.lapLists();
    LapLog& log = realRace.lapLog();
};

}  // namespace zentavo::testing
