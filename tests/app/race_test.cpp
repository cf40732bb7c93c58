/*
 * Drives a Race and its lap timer over fakes and checks which voice clips it opens, in what order,
 * and when the tick is switched. Rig builds the race over VoiceFolderSlots, whose recording slots
 * share one log with the view's tick switches, so a test can compare the order of events across
 * slots. A test calls start() before lap(), which advances the manual clock and presses the
 * button, then reads the log or the slots' open files. Remark draws are scripted, so no outcome
 * depends on chance.
 */
#include "app/race.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/lap_timer.h"
#include "common/monotonic_clock.h"
#include "settings/settings.h"
#include "support/fake_race_view.h"
#include "support/recording_clip_slot.h"

namespace zentavo {
namespace {

using ::testing::ElementsAre;
using testing::FakeRaceView;
using ::testing::IsEmpty;
using testing::RecordingClipSlot;

constexpr Micros kSecond = 1'000'000;
constexpr Micros kHundredth = 10'000;

// Hands out the given draws, then 0.
class ScriptedRemarks final : public RemarkSource {
  public:
    double nextDraw() override {
        ++drawn;
        if (draws.empty()) {
            return 0.0;
        }
        const double draw = draws.front();
        draws.pop_front();
        return draw;
    }
    std::deque<double> draws;
    int drawn = 0;
};

// Recording slots that find every clip of the voice folder "/w", named in the order the race
// asks for them: the 26 sequence slots "slot0" to "slot25", the single-clip slot "single", then
// the time-remaining calls' slot "call".
class VoiceFolderSlots final : public ClipSlotFactory {
  public:
    explicit VoiceFolderSlots(std::vector<std::string>& log) : log_(log) {}

    std::unique_ptr<ClipSlot> createSlot() override {
        // The number of slots made so far picks the name: 0 to 25 give slot0 to slot25, 26 gives
        // single, anything later call. Creating the slots in another order would swap these roles.
        const std::size_t index = made.size();
        auto slot = std::make_unique<RecordingClipSlot>(&log_, index < kSequenceSlots
                                                                   ? "slot" + std::to_string(index)
                                                               : index == kSequenceSlots ? "single"
                                                                                         : "call");
        for (int clip = 0; clip < 120; ++clip) {
            slot->existingFiles.insert("/w/" + clipName(clip).substr(1) + ".wav");
        }
        // The raw pointer is noted before ownership passes to the caller, and is valid only as
        // long as the race keeps the slot.
        made.push_back(slot.get());
        return slot;
    }

    std::vector<RecordingClipSlot*> made;  // owned by the race

  private:
    std::vector<std::string>& log_;
};

// A race over recording slots, with scripted remark draws.
struct Rig {
    // The body runs after race has been constructed, so these values take effect only because the
    // race reads settings when it needs them. Tests change them later in the same way.
    explicit Rig(VoiceStyle style) {
        settings.waveDir = "/w";
        settings.voiceStyle = style;
        settings.callLapCount = true;
        settings.targetLapTime = 15.0F;
        settings.raceTime = 600.0F;
        // The tick switch goes into the slots' log.
        view.tickSwitched = [this](bool on) { log.push_back(on ? "tick=on" : "tick=off"); };
        race.lapTimer().reset();
    }

    LapTimer& timer() { return race.lapTimer(); }

    void start() { timer().press(MouseButton::Right); }

    // Closes a lap of |micros| and lets the display tick show the race clock first.
    void lap(Micros micros) {
        clock.advance(micros);
        timer().tick();
        timer().press(MouseButton::Right);
    }

    // The clip numbers the sequence slots hold, slot 0 first.
    std::string sequenceClips() const {
        std::string clips;
        for (const RecordingClipSlot* slot : slots) {
            const std::string& file = slot->openFile();
            if (!file.empty()) {
                clips += (clips.empty() ? "" : " ") + file.substr(3, 3);
            }
        }
        return clips;
    }

    // The file names of the single-clip slot, in the order they were given.
    std::vector<std::string> singleFiles() const {
        std::vector<std::string> files;
        for (const std::string& entry : single.log) {
            if (entry.rfind("open ", 0) == 0) {
                files.push_back(entry.substr(5));
            }
        }
        return files;
    }

    // Where the first entry that begins with |start| stands in the log.
    std::ptrdiff_t logPosition(const std::string& start) const {
        // With no matching entry the result is the log's size, one past the last position.
        return std::find_if(log.begin(), log.end(),
                            [&](const std::string& entry) { return entry.rfind(start, 0) == 0; }) -
               log.begin();
    }

    // Declaration order matters from here on: race is built from the members above it, and slots,
    // single and call need the pointers that factory.made has gathered during that construction.
    Settings settings;
    std::vector<std::string> log;
    ManualMonotonicClock clock;
    FakeRaceView view;
    VoiceFolderSlots factory{log};
    std::unique_ptr<ScriptedRemarks> scriptedRemarks = std::make_unique<ScriptedRemarks>();
    // Bound before the pointer is moved into race, so tests can still set draws and read drawn
    // once the race has the source.
    ScriptedRemarks& remarks = *scriptedRemarks;
    Race race{view, view, clock, settings, factory, std::move(scriptedRemarks)};
    std::vector<RecordingClipSlot*> slots{factory.made.begin(),
                                          factory.made.begin() + kSequenceSlots};
    RecordingClipSlot& single = *factory.made.at(kSequenceSlots);
    RecordingClipSlot& call = *factory.made.at(kSequenceSlots + 1);
};

TEST(Race, StartCallByStyle) {
    const struct {
        VoiceStyle style;
        std::vector<std::string> files;
    } cases[] = {
        {kOrnivar, {"/w/105.wav"}},
        {kYuvessa, {"/w/077.wav"}},
        {kSimple, {"/w/077.wav"}},
        {kSilent, {}},
        {7, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        Rig rig(c.style);
        rig.start();
        EXPECT_EQ(rig.singleFiles(), c.files);
        // A call closes the slot before opening its file; a silent style must not touch the slot
        // at all, hence the empty log.
        EXPECT_EQ(rig.single.log.empty() ? "" : rig.single.log.front(),
                  c.files.empty() ? "" : "close");
    }
}

TEST(Race, AnnouncesEachLapInTheStyleOfTheMoment) {
    // A digit d is clip 10 + d, and the tens of 12 and 20 are 030 and 031. So 12.34 s on lap 1
    // reads 011 075 for the lap number, 030 012 for the seconds, 073 before the hundredths, 013
    // 014 for 34, and 072 at the end. Under kYuvessa, 094 leads at 12.34 s, below the 15 s target,
    // but not at exactly 15 s.
    const struct {
        VoiceStyle style;
        bool callLapCount;
        Micros lapTime;
        const char* clips;
    } cases[] = {
        {kOrnivar, true, 15 * kSecond, "011 075 030 015 072"},
        {kYuvessa, true, 12 * kSecond + 34 * kHundredth, "094 011 075 030 012 073 013 014 072"},
        {kYuvessa, true, 15 * kSecond, "011 075 030 015 072"},
        {kSimple, true, 9 * kSecond + 50 * kHundredth, "011 075 019 073 015 010 072"},
        {kSimple, false, 20 * kSecond, "031 072"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clips);
        // Starting silent and switching afterwards shows that the style is read when the lap
        // closes, not kept from the start.
        Rig rig(kSilent);
        rig.start();
        rig.settings.voiceStyle = c.style;
        rig.settings.callLapCount = c.callLapCount;
        rig.lap(c.lapTime);
        EXPECT_EQ(rig.sequenceClips(), c.clips);
        EXPECT_EQ(rig.log.back(), "tick=on");
        EXPECT_EQ(rig.remarks.drawn, 0);
        EXPECT_EQ(rig.timer().lapCount(), 2);
    }
}

TEST(Race, SpeaksTheNumberOfTheLapJustClosed) {
    Rig rig(kSimple);
    rig.start();
    rig.lap(12 * kSecond);
    rig.lap(13 * kSecond);
    EXPECT_EQ(rig.sequenceClips(), "012 075 030 013 072");
    EXPECT_EQ(rig.timer().lapCount(), 3);
}

// All slots are closed and the tick paused before anything is opened, the tick runs again once
// slot 0 has been started.
TEST(Race, PausesTheTickWhileTheAnnouncementIsPrepared) {
    Rig rig(kSimple);
    rig.start();
    rig.lap(12 * kSecond);
    rig.log.clear();
    rig.lap(13 * kSecond);
    // The first 27 entries of the cleared log: the 26 closes in slot order, then the tick switch.
    std::vector<std::string> closing(rig.log.begin(), rig.log.begin() + kSequenceSlots + 1);
    EXPECT_EQ(closing.front(), "slot0:close");
    EXPECT_EQ(closing[kSequenceSlots - 1], "slot25:close");
    EXPECT_EQ(closing.back(), "tick=off");
    EXPECT_LT(rig.logPosition("tick=off"), rig.logPosition("slot0:open "));
    EXPECT_EQ(rig.log.back(), "tick=on");
    EXPECT_EQ(rig.log[rig.log.size() - 2], "slot0:play");
}

TEST(Race, ASlowLapInStyleZeroGetsARemarkInstead) {
    Rig rig(kOrnivar);
    // The target is 15 s: 12 s is within it and takes no draw, 15.01 s exceeds it and uses 0.375,
    // which picks clip 110, and 20 s uses 0.95.
    rig.remarks.draws = {0.375, 0.95};
    rig.start();
    rig.lap(12 * kSecond);
    EXPECT_EQ(rig.sequenceClips(), "011 075 030 012 072");

    rig.single.log.clear();
    rig.log.clear();
    rig.lap(15 * kSecond + kHundredth);
    EXPECT_EQ(rig.sequenceClips(), "");
    EXPECT_EQ(rig.remarks.drawn, 1);
    EXPECT_EQ(rig.singleFiles(), std::vector<std::string>{"/w/110.wav"});
    EXPECT_EQ(rig.log[kSequenceSlots], "tick=off");
    EXPECT_EQ(rig.log.back(), "tick=on");
    EXPECT_EQ(rig.log[rig.log.size() - 2], "single:play");

    // Index 8: silence, after the slots have been closed all the same.
    rig.single.log.clear();
    rig.log.clear();
    rig.lap(20 * kSecond);
    EXPECT_THAT(rig.single.log, IsEmpty());
    EXPECT_EQ(rig.log.front(), "slot0:close");
    EXPECT_EQ(rig.log.back(), "tick=on");
    EXPECT_EQ(rig.remarks.drawn, 2);
}

// Silent and unknown styles say nothing but the finish call.
TEST(Race, SilentStylesSayOnlyTheFinishCall) {
    for (const VoiceStyle style : {kSilent, VoiceStyle{7}}) {
        SCOPED_TRACE(style);
        Rig rig(style);
        rig.settings.raceTime = 0.0F;
        rig.start();
        rig.lap(12 * kSecond);
        EXPECT_THAT(rig.log, ElementsAre("single:close", "single:open /w/078.wav", "single:play"));
    }
}

TEST(Race, FinishCallFollowsTheAnnouncementOnceTheRaceTimeHasRunOut) {
    const struct {
        VoiceStyle style;
        const char* finish;
    } cases[] = {{kOrnivar, "/w/106.wav"}, {kYuvessa, "/w/078.wav"}, {kSimple, "/w/078.wav"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        Rig rig(c.style);
        // The laps add up to 12 s and then 24 s, so only the second one passes the race time of 20
        // s. The 12 s target equals the lap time, which keeps kOrnivar on the announcement instead
        // of a remark.
        rig.settings.raceTime = 20.0F;
        rig.settings.targetLapTime = 12.0F;
        rig.start();
        rig.lap(12 * kSecond);
        EXPECT_EQ(rig.singleFiles().size(), 1U);  // the start call only
        rig.log.clear();
        rig.lap(12 * kSecond);
        EXPECT_EQ(rig.sequenceClips(), "012 075 030 012 072");
        EXPECT_EQ(rig.singleFiles().back(), c.finish);
        EXPECT_LT(rig.logPosition("tick=on"), rig.logPosition("single:close"));
    }
}

// The remark and the finish call share the single-clip slot: the finish call cuts it off.
TEST(Race, FinishCallCutsOffTheRemarkOfTheLastLap) {
    Rig rig(kOrnivar);
    rig.settings.raceTime = 0.0F;
    rig.remarks.draws = {0.375};
    rig.start();
    rig.single.log.clear();
    // 16 s is over the 15 s target and the race time is zero, so this one lap triggers both the
    // remark and the finish call.
    rig.lap(16 * kSecond);
    EXPECT_EQ(rig.singleFiles(), (std::vector<std::string>{"/w/110.wav", "/w/106.wav"}));
    EXPECT_EQ(rig.single.openFile(), "/w/106.wav");
}

TEST(Race, ANewLapCutsOffTheAnnouncementStillPlaying) {
    Rig rig(kSimple);
    rig.start();
    rig.lap(12 * kSecond + 34 * kHundredth);
    // Two of the first announcement's eight clips are over when the next lap closes. The second
    // announcement needs just four slots, so old clips would still show in slots 4 to 7 if these
    // had not been closed.
    rig.slots[0]->finish();
    rig.slots[1]->finish();
    rig.lap(20 * kSecond);
    EXPECT_EQ(rig.sequenceClips(), "012 075 031 072");
    EXPECT_EQ(rig.log.back(), "tick=on");
    EXPECT_EQ(rig.log[rig.log.size() - 2], "slot0:play");
}

}  // namespace
}  // namespace zentavo
