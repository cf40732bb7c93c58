#include "app/lap_input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "app/lap_timer.h"
#include "common/monotonic_clock.h"
#include "settings/settings.h"

namespace zentavo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr Micros kMilli = 1'000;
constexpr Micros kSecond = 1'000'000;

// Keeps the lap times the timer lists; the rest of the window is not looked at.
class LapListView final : public LapTimerView {
  public:
    void appendLapTime(const std::string& text) override { laps.push_back(text); }
    void insertSortedLapTime(int /*row*/, const std::string& /*text*/) override {}
    void removeSortedLapTime(int /*row*/) override {}
    void appendLapNumber(const std::string& /*text*/) override {}
    void selectNewestLapTime() override {}
    void selectNewestLapNumber() override {}
    void clearLists() override { laps.clear(); }
    void setFigureCaption(int /*index*/, const std::string& /*caption*/) override {}
    void setLapClockText(const std::string& /*text*/) override {}
    void setRaceClockText(const std::string& /*text*/) override {}
    std::string raceClockText() const override { return ""; }
    void setTickInterval(int /*milliseconds*/) override {}
    void setTickSwitch(bool /*on*/) override {}

    std::vector<std::string> laps;
};

// The lap inputs over a lap timer, at an hour of the monotonic clock where the 32-bit stamps
// of the window system have wrapped more than once.
struct Inputs {
    Inputs() {
        settings.raceTime = 600;
        settings.averageLimit = "100";
        timer.reset();
        clock.set(kStart);
    }

    // The window system's stamp of the moment |at|.
    static std::uint64_t stampOf(Micros at) {
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(at / kMilli));
    }
    // A press that happened at |at| and is handled at |handledAt|.
    bool press(Micros at, Micros handledAt) {
        clock.set(handledAt);
        return inputs.windowSignal(PassSource::Mouse, stampOf(at));
    }

    static constexpr Micros kStart = (std::int64_t{3} << 32) * kMilli + 123'456'789;
    Settings settings;
    ManualMonotonicClock clock;
    LapListView view;
    LapTimer timer{view, clock, settings};
    std::vector<std::string> warnings;
    LapInputs inputs{timer, clock, [this](const std::string& text) { warnings.push_back(text); }};
};

// A window held busy across the second press: the lap is the time between the presses.
TEST(LapInputs, timeAPressByItsEventNotByItsHandling) {
    Inputs rig;
    const Micros start = Inputs::kStart;
    rig.press(start, start + 2 * kMilli);
    rig.press(start + 3'100 * kMilli, start + 3'500 * kMilli);
    EXPECT_THAT(rig.view.laps, ElementsAre("3.1"));
    EXPECT_THAT(rig.warnings, IsEmpty());
    ASSERT_TRUE(rig.inputs.lastPass());
    EXPECT_TRUE(rig.inputs.lastPass()->fromEvent);
    EXPECT_EQ(LapInputs::lastPassText(*rig.inputs.lastPass(), "10:00:03.10"),
              "last pass: mouse, 10:00:03.10, handled after 400 ms");
}

// Stamps that do not lie just before their handling are of another clock: the press is timed
// when handled, and stderr hears of it once.
TEST(LapInputs, fallBackToTheHandlingTimeWhenTheClocksDisagree) {
    struct Case {
        const char* name;
        Micros lag;  // how long before its handling the stamp says the press was
    };
    for (const Case& each :
         {Case{"far in the past", 31 * kSecond}, Case{"in the future", -50 * kMilli},
          Case{"another base", 5'000'000 * kSecond}}) {
        SCOPED_TRACE(each.name);
        Inputs rig;
        const Micros start = Inputs::kStart;
        rig.press(start - each.lag, start);
        rig.press(start + 5 * kSecond - each.lag, start + 5 * kSecond);
        rig.clock.set(start + 9 * kSecond);
        rig.inputs.windowSignal(PassSource::Mouse, 0);
        EXPECT_THAT(rig.view.laps, ElementsAre("5", "4"));
        ASSERT_EQ(rig.warnings.size(), 1U);
        EXPECT_THAT(rig.warnings[0], HasSubstr("timed when handled"));
        EXPECT_FALSE(rig.inputs.lastPass()->fromEvent);
    }
}

TEST(LapInputs, aStampBeforeTheLastOneIsNotTrusted) {
    EventClock clock;
    const Micros now = 1'000 * kSecond;
    EXPECT_EQ(clock.map(Inputs::stampOf(now - 10 * kMilli), now), now - 10 * kMilli);
    EXPECT_EQ(clock.map(Inputs::stampOf(now - 20 * kMilli), now + kMilli), std::nullopt);
    // Up to the lead allowed, a stamp after the handling is the handling's moment.
    EXPECT_EQ(clock.map(Inputs::stampOf(now + 4 * kMilli), now + 500), now + 500);
}

// After a busy spell the native route reads both presses before Qt brings the first again; a
// blocked window's press never comes by Qt. Each press counts once, and two presses within
// one millisecond (no bounce time set) both count.
TEST(LapInputs, countThePressSeenOnBothRoutesOnce) {
    Inputs rig;
    rig.inputs.setBounce(0);
    const Micros start = Inputs::kStart;
    const Micros handled = start + 6 * kSecond;
    rig.clock.set(handled);
    const auto signal = [&rig](Micros at, LapInputs::Route route) {
        return rig.inputs.windowSignal(PassSource::Mouse, Inputs::stampOf(at), route);
    };
    using Route = LapInputs::Route;
    EXPECT_TRUE(signal(start, Route::Native));
    EXPECT_TRUE(signal(start + 5'120 * kMilli, Route::Native));
    EXPECT_FALSE(signal(start, Route::Qt));
    EXPECT_FALSE(signal(start + 5'120 * kMilli, Route::Qt));
    // Blocked: the native route alone.
    EXPECT_TRUE(signal(start + 5'300 * kMilli, Route::Native));
    EXPECT_TRUE(signal(start + 5'400 * kMilli, Route::Native));
    EXPECT_TRUE(signal(start + 5'400 * kMilli, Route::Native));
    EXPECT_FALSE(signal(start + 5'400 * kMilli, Route::Qt));
    EXPECT_FALSE(signal(start + 5'400 * kMilli, Route::Qt));
    // Without a native route (another platform, a test), Qt's presses all count.
    EXPECT_TRUE(signal(start + 5'500 * kMilli, Route::Qt));
    // A burst of a thousand read natively before Qt brings any of them.
    rig.clock.set(start + 7 * kSecond);
    for (Micros press = 1; press <= 1000; ++press) {
        EXPECT_TRUE(signal(start + 5'500 * kMilli + press * kMilli, Route::Native));
    }
    for (Micros press = 1; press <= 1000; ++press) {
        EXPECT_FALSE(signal(start + 5'500 * kMilli + press * kMilli, Route::Qt));
    }
    EXPECT_EQ(rig.view.laps.size(), 1005U);
    rig.view.laps.resize(5);
    EXPECT_THAT(rig.view.laps, ElementsAre("5.12", "0.18", "0.1", "0", "0.1"));
    EXPECT_THAT(rig.warnings, IsEmpty());
}

TEST(LapInputs, ignoreABounceOfTheSameSourceOnly) {
    Inputs rig;
    const Micros start = Inputs::kStart;
    EXPECT_TRUE(rig.press(start, start));
    EXPECT_FALSE(rig.press(start + 49 * kMilli, start + 49 * kMilli));
    // The key is a sensor of its own: its signal is no bounce of the mouse's.
    rig.clock.set(start + 50 * kMilli);
    EXPECT_TRUE(rig.inputs.windowSignal(PassSource::Key, Inputs::stampOf(start + 50 * kMilli)));
    EXPECT_TRUE(rig.press(start + 4 * kSecond, start + 4 * kSecond));
    rig.inputs.setBounce(200 * kMilli);
    EXPECT_FALSE(rig.press(start + 4'150 * kMilli, start + 4'150 * kMilli));
    EXPECT_THAT(rig.view.laps, ElementsAre("0.05", "3.95"));
}

// The short-lap rule stays the lap timer's: a signal past the bounce time is a pass, which the
// rule may still not count.
TEST(LapInputs, leaveTheShortLapRuleToTheTimer) {
    Inputs rig;
    rig.settings.noCount = true;
    const Micros start = Inputs::kStart;
    rig.press(start, start);
    EXPECT_TRUE(rig.press(start + 2 * kSecond, start + 2 * kSecond));
    rig.press(start + 3'010 * kMilli, start + 3'010 * kMilli);
    EXPECT_THAT(rig.view.laps, ElementsAre("3.01"));
}

TEST(LapInputs, timeASerialPassByItsReader) {
    Inputs rig;
    const Micros start = Inputs::kStart;
    rig.clock.set(start + 300 * kMilli);
    rig.inputs.timedPass(PassSource::Serial, start, start + 2 * kMilli);
    rig.clock.set(start + 7 * kSecond);
    rig.inputs.timedPass(PassSource::Serial, start + 6'543'210, start + 6'545'000);
    EXPECT_THAT(rig.view.laps, ElementsAre("6.54"));
    EXPECT_EQ(LapInputs::lastPassText(*rig.inputs.lastPass(), "t"),
              "last pass: serial, t, handled after 455 ms");
}

}  // namespace
}  // namespace zentavo

namespace zentavo {
namespace {

constexpr int kInputOpcode = 131;
constexpr std::uint16_t kMaster = 2;
constexpr std::uint16_t kDevice = 4;

// An event as xcb hands it over, with the given fields written in at their offsets: 60 bytes,
// an input-extension device event up to its source device.
std::array<unsigned char, 60> xEvent(unsigned char type, unsigned char second, std::uint16_t evtype,
                                     std::uint32_t time, std::uint32_t detail,
                                     std::uint16_t device = kMaster,
                                     std::uint16_t source = kDevice) {
    std::array<unsigned char, 60> event{};
    event[0] = type;
    event[1] = second;
    std::memcpy(&event[8], &evtype, sizeof evtype);
    std::memcpy(&event[10], &device, sizeof device);
    std::memcpy(&event[12], &time, sizeof time);
    std::memcpy(&event[16], &detail, sizeof detail);
    std::memcpy(&event[56], &source, sizeof source);
    return event;
}

TEST(RightPressStamp, readTheRightButtonOfTheServersPresses) {
    // A core press: button in byte 1, time at 4.
    auto core = xEvent(4, 3, 0, 0, 0);
    const std::uint32_t coreTime = 4'000'000'123U;
    std::memcpy(&core[4], &coreTime, sizeof coreTime);
    EXPECT_EQ(rightPressStamp(core.data(), 32, kInputOpcode), coreTime);
    core[1] = 1;
    EXPECT_EQ(rightPressStamp(core.data(), 32, kInputOpcode), std::nullopt);

    const auto input = xEvent(35, kInputOpcode, 4, 777, 3);
    EXPECT_EQ(rightPressStamp(input.data(), input.size(), kInputOpcode), 777U);
    struct Case {
        const char* name;
        std::array<unsigned char, 60> event;
        int opcode;
        std::size_t size;
    };
    const Case others[] = {
        {"left button", xEvent(35, kInputOpcode, 4, 777, 1), kInputOpcode, 60},
        {"release", xEvent(35, kInputOpcode, 5, 777, 3), kInputOpcode, 60},
        {"the device's own copy", xEvent(35, kInputOpcode, 4, 777, 3, kDevice, kDevice),
         kInputOpcode, 60},
        {"another extension's event", xEvent(35, 140, 4, 777, 3), kInputOpcode, 60},
        {"no input extension", xEvent(35, 0, 4, 777, 3), 0, 60},
        {"sent by a client", xEvent(4 | 0x80, 3, 0, 777, 0), kInputOpcode, 60},
        {"key press", xEvent(2, 3, 0, 777, 0), kInputOpcode, 60},
        {"cut short", xEvent(35, kInputOpcode, 4, 777, 3), kInputOpcode, 40},
        {"shorter than any event", xEvent(4, 3, 0, 777, 0), kInputOpcode, 16},
    };
    for (const Case& each : others) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(rightPressStamp(each.event.data(), each.size, each.opcode), std::nullopt);
    }
}

template <typename Number>
void writeAt(std::array<unsigned char, 60>& event, std::size_t offset, Number number) {
    std::memcpy(&event[offset], &number, sizeof number);
}

// Where a press or release lands decides whether the trigger takes it: the window it is
// reported to and its place there, whole pixels, for a place left of or above the window too.
TEST(PointerButtonEvent, readsTheButtonTheWindowAndThePlace) {
    auto corePress = xEvent(4, 3, 0, 0, 0);
    writeAt<std::uint32_t>(corePress, 4, 4'000'000'123U);
    writeAt<std::uint32_t>(corePress, 12, 0x1a00007U);
    writeAt<std::int16_t>(corePress, 24, 290);
    writeAt<std::int16_t>(corePress, 26, -3);
    auto coreRelease = corePress;
    coreRelease[0] = 5;
    coreRelease[1] = 1;

    auto inputPress = xEvent(35, kInputOpcode, 4, 777, 3);
    writeAt<std::uint32_t>(inputPress, 24, 0x1a00007U);
    writeAt<std::int32_t>(inputPress, 44, 290 * 65536 + 32768);   // 290.5
    writeAt<std::int32_t>(inputPress, 48, -(2 * 65536 + 16384));  // -2.25
    auto inputRelease = inputPress;
    writeAt<std::uint16_t>(inputRelease, 8, 5);

    struct Case {
        const char* name;
        std::array<unsigned char, 60> event;
        PointerButtonEvent expected;
    };
    const Case cases[] = {
        {"core press", corePress, {true, 3, 4'000'000'123U, 0x1a00007U, 290, -3}},
        {"core release", coreRelease, {false, 1, 4'000'000'123U, 0x1a00007U, 290, -3}},
        {"input press", inputPress, {true, 3, 777, 0x1a00007U, 290, -3}},
        {"input release", inputRelease, {false, 3, 777, 0x1a00007U, 290, -3}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const auto button = pointerButtonEvent(each.event.data(), each.event.size(), kInputOpcode);
        ASSERT_TRUE(button.has_value());
        EXPECT_EQ(button->press, each.expected.press);
        EXPECT_EQ(button->button, each.expected.button);
        EXPECT_EQ(button->stamp, each.expected.stamp);
        EXPECT_EQ(button->window, each.expected.window);
        EXPECT_EQ(button->x, each.expected.x);
        EXPECT_EQ(button->y, each.expected.y);
    }
    EXPECT_EQ(rightPressStamp(inputRelease.data(), inputRelease.size(), kInputOpcode),
              std::nullopt);

    auto deviceCopy = inputRelease;
    writeAt<std::uint16_t>(deviceCopy, 10, kDevice);
    EXPECT_EQ(pointerButtonEvent(deviceCopy.data(), deviceCopy.size(), kInputOpcode), std::nullopt);
    auto motion = inputPress;
    writeAt<std::uint16_t>(motion, 8, 6);
    EXPECT_EQ(pointerButtonEvent(motion.data(), motion.size(), kInputOpcode), std::nullopt);
    auto sent = coreRelease;
    sent[0] |= 0x80U;
    EXPECT_EQ(pointerButtonEvent(sent.data(), sent.size(), kInputOpcode), std::nullopt);
}

}  // namespace
}  // namespace zentavo
