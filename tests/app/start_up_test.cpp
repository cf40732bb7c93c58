#include "app/start_up.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/race.h"
#include "common/monotonic_clock.h"
#include "settings/settings.h"
#include "support/fake_race_view.h"
#include "support/recording_clip_slot.h"

namespace zentavo {
namespace {

using ::testing::ElementsAre;

// The window's start-up steps, the factory's decoding ahead and the greeting slot's calls,
// in one log; the opening screen notes the wave directory it sees, the dialog reads one.
struct StartUpRig final : StartUpView, ClipSlotFactory {
    void hideSortedList() override { log.push_back("hide List3"); }
    void showOpeningScreen() override {
        log.push_back("opening screen [" + settings.waveDir + "]");
    }
    void showConfigurationDialog() override {
        log.push_back("configuration");
        settings.waveDir = "/w";
        settings.voiceStyle = kSimple;
    }
    void centreOnScreen() override { log.push_back("centre"); }
    std::unique_ptr<ClipSlot> createSlot() override {
        return std::make_unique<testing::RecordingClipSlot>(&log, "slot");
    }
    void prepareFolder(const std::string& folder) override { log.push_back("prepare " + folder); }

    std::vector<std::string> log;
    Settings settings;
    ManualMonotonicClock clock;
    testing::FakeRaceView view;
    Race race{view, view, clock, settings, *this};
};

TEST(StartUp, RunsItsStepsInOrderAndGreetsWithTheSettingsJustRead) {
    StartUpRig rig;
    rig.log.clear();
    rig.view.tickIntervals.clear();
    startUp(rig, rig.race, rig, rig.settings);
    EXPECT_THAT(rig.log, ElementsAre("hide List3", "centre", "opening screen []", "configuration",
                                     "prepare /w", "slot:open /w/090.wav", "slot:play"));
    // The race's load step ran between the folder's preparation and the greeting.
    EXPECT_THAT(rig.view.tickIntervals, ElementsAre(10));
    EXPECT_TRUE(rig.race.lapTimer().waiting());
}

}  // namespace
}  // namespace zentavo
