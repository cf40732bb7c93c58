/*
 * Drives a race on a hand-moved clock and checks which voice clips its announcements and calls
 * open. A test builds a rig around a real folder of silent clips, chooses the call options, starts
 * the race and runs laps with a display tick every 10 ms. The race opens its clips through
 * recording slots, so the tests compare clip numbers instead of sound. A test ends a clip by
 * finishing its slot, which is how a call can be observed while it waits for an announcement.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/lap_lists.h"
#include "app/lap_timer.h"
#include "app/race.h"
#include "common/monotonic_clock.h"
#include "settings/settings.h"
#include "support/audio_fixture.h"
#include "support/recording_clip_slot.h"

namespace zentavo {
namespace {

using testing::RecordingClipSlot;

constexpr Micros kSecond = 1'000'000;
constexpr Micros kTick = 10'000;

// Drops the updates except the race clock's text, which is kept because the interface also asks
// for it back.
class QuietLapTimerView final : public LapTimerView {
  public:
    void appendLapTime(const std::string&) override {}
    void insertSortedLapTime(int, const std::string&) override {}
    void removeSortedLapTime(int) override {}
    void appendLapNumber(const std::string&) override {}
    void selectNewestLapTime() override {}
    void selectNewestLapNumber() override {}
    void clearLists() override {}
    void setFigureCaption(int, const std::string&) override {}
    void setLapClockText(const std::string&) override {}
    void setRaceClockText(const std::string& text) override { raceClock_ = text; }
    std::string raceClockText() const override { return raceClock_; }
    void setTickInterval(int) override {}
    void setTickSwitch(bool) override {}

  private:
    std::string raceClock_;
};

// Stands for a window without listed laps: the count is 0, and -1 means that no row is selected.
class NoLapListsView final : public LapListsView {
  public:
    int lapTimeCount() const override { return 0; }
    int selectedLapTimeRow() const override { return -1; }
    int selectedLapNumberRow() const override { return -1; }
    void selectLapTimeRow(int) override {}
    void selectLapNumberRow(int) override {}
    void removeLapTimeRow(int) override {}
    void removeLapNumberRow(int) override {}
    bool sortedViewShown() const override { return false; }
    void showSortedView(bool) override {}
};

// The same draw each time makes the remark on a slow lap predictable: ACallWaitsForTheRemarkToo
// counts on clip 110.
class FixedRemarks final : public RemarkSource {
  public:
    double nextDraw() override { return 0.375; }
};

// A voice folder on disk holding the clips asked for, each |clipSeconds| long (8 kHz mono).
class VoiceFolder {
  public:
    VoiceFolder(const std::vector<int>& clips, double clipSeconds) {
        // At 8000 frames a second, 0.25 s gives 2000 frames. A frame is one 16-bit sample, hence
        // the factor 2: 4000 zero bytes follow the header.
        const auto frames = static_cast<std::uint32_t>(clipSeconds * kRate);
        const std::string wave = testing::waveHeader({1, kRate, 16, 1}, frames * 2) +
                                 std::string(std::size_t{frames} * 2, '\0');
        for (const int clip : clips) {
            std::ofstream(clipPath(path(), clipName(clip)), std::ios::binary) << wave;
        }
    }
    std::string path() const { return folder_.path().string(); }

  private:
    static constexpr int kRate = 8000;
    // Built before the constructor's body runs, so path() already names a real folder while the
    // clips are written.
    testing::TemporaryFolder folder_;
};

// Both ends are included; a |last| below |first| gives an empty list.
std::vector<int> clipRange(int first, int last) {
    std::vector<int> clips;
    for (int clip = first; clip <= last; ++clip) {
        clips.push_back(clip);
    }
    return clips;
}

// The catalogue's clips 0-119, the calls 120-127 and the whole numbers 200-299.
std::vector<int> everyClip() {
    std::vector<int> clips = clipRange(0, 127);
    const std::vector<int> whole = clipRange(200, 299);
    clips.insert(clips.end(), whole.begin(), whole.end());
    return clips;
}

// Recording slots that open every file of the folder.
class FolderSlots final : public ClipSlotFactory {
  public:
    explicit FolderSlots(const std::string& folder) : folder_(folder) {}
    std::unique_ptr<ClipSlot> createSlot() override {
        auto slot = std::make_unique<RecordingClipSlot>();
        // The folder is listed when a slot is created, so the clips must be on disk by then.
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            slot->existingFiles.insert(entry.path().string());
        }
        made.push_back(slot.get());
        return slot;
    }
    // In order of creation and not owned: the pointers are good only while the race keeps its
    // slots.
    std::vector<RecordingClipSlot*> made;

  private:
    std::string folder_;
};

// The clip numbers of a slot's file names, in the order given: "078 126".
std::string playedClips(const RecordingClipSlot& slot) {
    std::string clips;
    // Entries that start with "open " hold a path after those 5 characters, and its stem is the
    // clip number. Once a test clears the log, earlier clips no longer count.
    for (const std::string& entry : slot.log) {
        if (entry.rfind("open ", 0) == 0) {
            const std::string name = std::filesystem::path(entry.substr(5)).stem().string();
            clips += (clips.empty() ? "" : " ") + name;
        }
    }
    return clips;
}

struct CallRig {
    explicit CallRig(const std::vector<int>& clips = everyClip(), double clipSeconds = 0.25)
        : voice(clips, clipSeconds) {
        // The race is already built on these settings. Tests change them again before the start
        // and rely on the race seeing the new values.
        settings.waveDir = voice.path();
        settings.voiceStyle = kSimple;
        settings.callLapCount = true;
        settings.targetLapTime = 15.0F;
        settings.raceTime = 100.0F;
        race.lapTimer().reset();
    }

    void calls(const CallSettings& calls) { race.setCallSettings(calls); }
    // The right button starts a waiting timer and, pressed again during the race, ends a lap.
    void start() { race.lapTimer().press(MouseButton::Right); }
    // Runs the clock on, with the display tick every 10 ms.
    void run(Micros micros) {
        // The clock moves before the tick, so a tick sees the new time. A span that is no multiple
        // of 10 ms is rounded up: 15 ms runs two ticks, 20 ms.
        for (Micros done = 0; done < micros; done += kTick) {
            clock.advance(kTick);
            race.lapTimer().tick();
        }
    }
    void lap(Micros micros) {
        run(micros);
        race.lapTimer().press(MouseButton::Right);
    }
    // The clips the sequence slots hold, slot 0 first.
    std::string sequence() const {
        std::string clips;
        for (int i = 0; i < kSequenceSlots; ++i) {
            // Empty slots are skipped but the others are all read, so a clip left over from an
            // earlier announcement would show up in the result.
            const std::string& file = factory.made.at(static_cast<std::size_t>(i))->openFile();
            if (!file.empty()) {
                clips += (clips.empty() ? "" : " ") + std::filesystem::path(file).stem().string();
            }
        }
        return clips;
    }
    // The last clip of the announcement plays to its end.
    void announcementEnds() {
        int last = -1;
        // Finds the highest slot with a file, then finishes the slots from 0 up to it. If no slot
        // has one, the assertion leaves this method only, not the test.
        for (int i = 0; i < kSequenceSlots; ++i) {
            if (!factory.made.at(static_cast<std::size_t>(i))->openFile().empty()) {
                last = i;
            }
        }
        ASSERT_GE(last, 0);
        for (int i = 0; i <= last; ++i) {
            factory.made.at(static_cast<std::size_t>(i))->finish();
        }
    }

    // The order of the members matters: the folder is filled before the factory lists it, and the
    // race comes after the objects it is built from.
    VoiceFolder voice;
    Settings settings;
    ManualMonotonicClock clock;
    QuietLapTimerView view;
    NoLapListsView lists;
    FolderSlots factory{voice.path()};
    Race race{view, lists, clock, settings, factory, std::make_unique<FixedRemarks>()};
    // These two can be bound only once the race's constructor has created its slots: first those
    // of the sequence, then one for single clips and one for time calls.
    RecordingClipSlot& single = *factory.made.at(kSequenceSlots);
    RecordingClipSlot& call = *factory.made.at(kSequenceSlots + 1);
};

// |marks| are the seconds of race time left at which a call is due.
CallSettings callsWith(bool bestLap, bool finishAfterLap, bool wholeNumbers, bool shortForm,
                       std::vector<int> marks = {}) {
    return {bestLap, finishAfterLap, wholeNumbers, shortForm, std::move(marks)};
}

// A whole number is clip 200 plus the number, so 211 replaces the pair 030 011 for 11 s. A number
// without such a clip falls back by itself: with only 202 added, lap 2 is 202 while 11 s stays 030
// 011. With the catalogue alone the options change nothing.
TEST(RaceCalls, AnnouncementsByTheCallSettingsAndTheFolder) {
    const std::vector<int> catalogueOnly = clipRange(0, 119);
    std::vector<int> someWholeNumbers = catalogueOnly;
    someWholeNumbers.push_back(202);  // "two": lap 2 only
    const struct {
        const char* what;
        std::vector<int> clips;
        CallSettings calls;
        const char* second;  // the second lap's announcement (11 s after a first of 12 s)
    } cases[] = {
        {"nothing on", everyClip(), callsWith(false, false, false, false), "012 075 030 011 072"},
        {"whole numbers", everyClip(), callsWith(false, false, true, false), "202 075 211 072"},
        {"best lap", everyClip(), callsWith(true, false, false, false), "012 075 030 011 072 120"},
        {"everything, folder of today", catalogueOnly, callsWith(true, false, true, true),
         "012 075 030 011 072"},
        {"some whole numbers", someWholeNumbers, callsWith(false, false, true, false),
         "202 075 030 011 072"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CallRig rig(c.clips);
        rig.calls(c.calls);
        rig.start();
        rig.lap(12 * kSecond);
        // The first lap has no best before it to beat.
        EXPECT_EQ(rig.sequence().find("120"), std::string::npos);
        rig.lap(11 * kSecond);
        EXPECT_EQ(rig.sequence(), c.second);
        rig.lap(13 * kSecond);
        EXPECT_EQ(rig.sequence().find("120"), std::string::npos);
    }
}

// Clips of 1 s: the full announcement of a 3 s lap lasts 4 s, the short form 1 s.
TEST(RaceCalls, ShortFormForALapShorterThanItsAnnouncement) {
    // The full form is four clips of 1 s. A lap of 3 s is shorter, so only its time, 203, is
    // called; at 4 s the two are equal, which still gets the full form.
    const struct {
        Micros lap;
        const char* clips;
    } cases[] = {
        {3 * kSecond, "203"},
        {4 * kSecond, "202 075 204 072"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clips);
        CallRig rig(everyClip(), 1.0);
        rig.calls(callsWith(false, false, true, true));
        rig.start();
        rig.lap(c.lap);
        rig.lap(c.lap);
        EXPECT_EQ(rig.sequence(), c.clips);
    }
}

// A mark is due when the race time less the mark has passed: with 100 s, marks 30 and 10 fall at
// 70 s and 90 s. A mark at or above the race time gives no call. No lap is pressed here, so no
// announcement holds a call back.
TEST(RaceCalls, TimeRemainingCallsAtTheMarks) {
    const struct {
        const char* what;
        std::vector<int> clips;
        float raceTime;
        std::vector<int> marks;
        const char* calls;  // the call slot's clips after 100 s of race
    } cases[] = {
        {"two marks", everyClip(), 100.0F, {30, 10}, "126 127"},
        {"longer than the race", everyClip(), 100.0F, {120, 60}, "125"},
        {"as long as the race", everyClip(), 60.0F, {60}, ""},
        {"no race time", everyClip(), 0.0F, {30}, ""},
        {"clip missing", clipRange(0, 125), 100.0F, {60, 30}, "125"},
        {"none chosen", everyClip(), 100.0F, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CallRig rig(c.clips);
        rig.settings.raceTime = c.raceTime;
        rig.calls(callsWith(false, false, false, false, c.marks));
        rig.start();
        rig.run(100 * kSecond);
        EXPECT_EQ(playedClips(rig.call), c.calls);
    }
}

// The 60 s mark falls at 40 s and the 30 s mark at 70 s, both before the announcement is ended. At
// most one call waits and the newer replaces it, so 126 is played and 125 is not.
TEST(RaceCalls, ACallWaitsForTheAnnouncementAndALaterMarkTakesItsPlace) {
    CallRig rig;
    rig.calls(callsWith(false, false, false, false, {60, 30}));
    rig.start();
    rig.lap(39 * kSecond + 50 * kTick);  // announced from 39.5 s on
    rig.run(kSecond);
    EXPECT_EQ(playedClips(rig.call), "");  // the 60 s mark waits
    rig.run(30 * kSecond);
    EXPECT_EQ(playedClips(rig.call), "");  // the 30 s mark took its place
    rig.announcementEnds();
    EXPECT_EQ(playedClips(rig.call), "126");
    // A second end must find nothing waiting.
    rig.announcementEnds();
    EXPECT_EQ(playedClips(rig.call), "126");
}

TEST(RaceCalls, ACallWaitsForTheRemarkToo) {
    CallRig rig;
    rig.settings.voiceStyle = kOrnivar;
    rig.calls(callsWith(false, false, false, false, {60}));
    rig.start();
    // Empties what the slot logged up to the start, so the next check sees the lap's remark alone.
    rig.single.log.clear();
    rig.lap(39 * kSecond + 50 * kTick);  // slower than the target: a remark
    EXPECT_EQ(playedClips(rig.single), "110");
    rig.run(kSecond);
    EXPECT_EQ(playedClips(rig.call), "");
    // The remark plays in the single slot, so the end of that slot releases the call.
    rig.single.finish();
    EXPECT_EQ(playedClips(rig.call), "125");
}

// Laps of 9.5 s and 12 s end at 21.5 s, so the second is the first to pass the 20 s of race time
// and brings the finish clip 078. With the option off it opens at the press, otherwise when the
// announcement ends.
TEST(RaceCalls, FinishCallAfterTheLapOrWithIt) {
    for (const bool after : {false, true}) {
        SCOPED_TRACE(after);
        CallRig rig;
        rig.settings.raceTime = 20.0F;
        rig.calls(callsWith(false, after, false, false, {10}));
        rig.start();
        rig.lap(9 * kSecond + 50 * kTick);
        rig.single.log.clear();
        rig.lap(12 * kSecond);  // the 10 s mark waits for this lap's announcement, then 20 s
        EXPECT_EQ(rig.sequence(), "012 075 030 012 072");
        EXPECT_EQ(playedClips(rig.single), after ? "" : "078");
        // With the option off 078 has been opened already, and this end must not repeat it.
        rig.announcementEnds();
        // Once the race time has run out, the waiting call is dropped.
        EXPECT_EQ(playedClips(rig.single), "078");
        EXPECT_EQ(playedClips(rig.call), "");
    }
}

}  // namespace
}  // namespace zentavo
