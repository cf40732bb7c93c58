/*
 * Follows a sensor's bytes from text to timed passes. Single lines are parsed first, then lines
 * split over several reads, then the reader that turns board counters and arrival times into pass
 * times. That reader is checked for counter wrap, clock drift, a board restart and floods of
 * input. The last test covers how the sensor's settings are read from and written to the extra
 * settings text.
 */
#include "app/lap_sensor_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/lap_sensor_settings.h"

namespace zentavo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

constexpr Micros kMilli = 1'000;
constexpr Micros kSecond = 1'000'000;

TEST(SensorLine, readOnlyWellFormedPasses) {
    struct Case {
        std::string_view line;
        bool pass;
        std::optional<std::uint32_t> counter;
    };
    // The optional number has to fit 64 bits, and its low 32 bits are kept: 4294967296 is 2^32 and
    // gives 0, while 18446744073709551616 is 2^64 and makes the whole line invalid. One space,
    // then digits alone, may follow the word; a single trailing carriage return is accepted.
    const Case cases[] = {
        {"PASS", true, std::nullopt},
        {"PASS\r", true, std::nullopt},
        {"PASS 123456", true, 123456},
        {"PASS 4294967296", true, 0},  // a 64-bit counter: its low 32 bits
        {"PASS 18446744073709551615", true, 0xFFFFFFFFU},
        {"PASS 18446744073709551616", false, std::nullopt},
        {"pass", false, std::nullopt},
        {"PASS ", false, std::nullopt},
        {"PASS -5", false, std::nullopt},
        {"PASS 12x", false, std::nullopt},
        {"PASS  12", false, std::nullopt},
        {"PASSPASS", false, std::nullopt},
        {" PASS", false, std::nullopt},
        {"", false, std::nullopt},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(std::string(each.line));
        const auto line = parseSensorLine(each.line, 7);
        ASSERT_EQ(line.has_value(), each.pass);
        if (line) {
            EXPECT_EQ(line->boardMicros, each.counter);
            EXPECT_EQ(line->arrivedAt, 7);
        }
    }
}

TEST(SensorLine, joinLinesAcrossReadsAndDropOverlongOnes) {
    SensorLineParser parser;
    std::vector<SensorLine> passes;
    parser.feed("PA", 1, passes);
    // The first pass is split over two reads and takes the time of the read that completes it, 2.
    parser.feed("SS 5\nPASS\r\nnoise\n", 2, passes);
    // A line of a megabyte ending in a pass word is no pass, and is never held.
    parser.feed(std::string(std::size_t{1024} * 1024, 'x'), 3, passes);
    // This newline still belongs to the megabyte of x, so the PASS before it is dropped with that
    // line and parsing resumes after it.
    parser.feed("PASS\n", 4, passes);
    // The padded line is exactly kMostLineBytes long and its leading spaces make it no pass; the
    // plain PASS behind it is the third one counted.
    parser.feed(std::string(kMostLineBytes - 4, ' ') + "PASS\nPASS\n", 5, passes);
    ASSERT_THAT(passes, SizeIs(3));
    EXPECT_EQ(passes[0].boardMicros, 5U);
    EXPECT_EQ(passes[0].arrivedAt, 2);
    EXPECT_EQ(passes[1].boardMicros, std::nullopt);
    EXPECT_EQ(passes[2].arrivedAt, 5);
}

// Laps are the board's own differences, whatever the line's latency does.
TEST(SerialPassReader, timeCounterPassesByTheBoard) {
    SerialPassReader reader;
    const Micros start = 500 * kSecond;
    const std::uint32_t board = 4'294'000'000U;  // wraps within the race
    // The first line comes 3 ms late and the second 250 ms late, so arrival times alone would make
    // the lap 247 ms too long.
    auto passes = reader.feed("PASS " + std::to_string(board) + "\n", start + 3 * kMilli);
    const std::uint32_t lap = 3'456'789;
    // The sum wraps in 32 bits: 4,294,000,000 + 3,456,789 is sent as 2,489,493, and the difference
    // still has to come out as 3,456,789.
    auto later =
        reader.feed("PASS " + std::to_string(board + lap) + "\n", start + lap + 250 * kMilli);
    ASSERT_THAT(passes, SizeIs(1));
    ASSERT_THAT(later, SizeIs(1));
    EXPECT_EQ(later[0].at - passes[0].at, lap);
    EXPECT_EQ(later[0].arrivedAt, start + lap + 250 * kMilli);
}

// A board whose crystal runs 0.5 % slow: after the fit has its span, a lap is the board's
// difference scaled by the rate, within a millisecond, though each line arrives up to 8 ms late.
TEST(SerialPassReader, correctTheBoardsDrift) {
    SerialPassReader reader;
    // A fixed seed repeats the same latencies on each run.
    std::mt19937 random(7);
    std::uniform_int_distribution<Micros> latency(0, 8 * kMilli);
    const double boardRate = 0.995;  // board microseconds per true microsecond
    const Micros start = 100 * kSecond;
    std::vector<Micros> times;
    Micros truth = 0;
    for (int pass = 0; pass < 30; ++pass) {
        truth += 2 * kSecond + Micros{pass} * 37 * kMilli;
        const auto counter = static_cast<std::uint32_t>(static_cast<double>(truth) * boardRate);
        const auto got =
            reader.feed("PASS " + std::to_string(counter) + "\n", start + truth + latency(random));
        ASSERT_THAT(got, SizeIs(1));
        times.push_back(got[0].at);
    }
    // The reader reports true microseconds per board microsecond, the inverse of the simulated
    // rate: 1 / 0.995 is about 1.00503.
    EXPECT_NEAR(reader.boardRate(), 1 / boardRate, 2e-4);
    const Micros lastLap = 2 * kSecond + Micros{29} * 37 * kMilli;
    // The last lap is 3.073 s. Unscaled, the board's difference would be about 3.0576 s, some 15
    // ms short and far outside the 1 ms allowed.
    EXPECT_NEAR(static_cast<double>(times[29] - times[28]), static_cast<double>(lastLap), 1000);
}

TEST(SerialPassReader, startAfreshWhenTheBoardRestarts) {
    SerialPassReader reader;
    const Micros start = 100 * kSecond;
    reader.feed("PASS 90000000\n", start);
    // The counter falls from 90,000,000 to 1,000. Taken as a wrap that would be about 4,205 s,
    // against 5 s between the arrivals, so this pass is placed at its own arrival time.
    const auto restarted = reader.feed("PASS 1000\n", start + 5 * kSecond);
    const auto next = reader.feed("PASS 4001000\n", start + 9 * kSecond + 2 * kMilli);
    ASSERT_THAT(restarted, SizeIs(1));
    EXPECT_EQ(restarted[0].at, start + 5 * kSecond);
    // 4,001,000 - 1,000 is 4 s after the restarted pass, so the line's own 2 ms delay does not
    // show.
    EXPECT_EQ(next[0].at, start + 9 * kSecond);
}

// Passes 1 µs apart, random bytes: only well-formed passes outside the bounce time count.
TEST(SerialPassReader, boundAFloodByTheBounceTime) {
    SerialPassReader reader;
    std::string burst;
    for (std::uint32_t counter = 1; counter <= 20'000; ++counter) {
        burst += "PASS " + std::to_string(counter) + "\n";
    }
    // The 20,000 counters span 20 ms in all, so one pass stands for the whole burst.
    EXPECT_THAT(reader.feed(burst, 10 * kSecond), SizeIs(1));
    std::string plain;
    for (int line = 0; line < 1000; ++line) {
        plain += "PASS\n";
    }
    // Without counters the lines share one arrival time; coming 2 s after the burst, the first of
    // them counts again.
    EXPECT_THAT(reader.feed(plain, 12 * kSecond), SizeIs(1));

    std::mt19937 random(3);
    std::uniform_int_distribution<int> byte(0, 255);
    std::size_t counted = 0;
    for (int read = 0; read < 2000; ++read) {
        std::string noise(4096, '\0');
        for (char& each : noise) {
            each = static_cast<char>(byte(random));
        }
        counted += reader.feed(noise, 20 * kSecond + read * kMilli).size();
    }
    EXPECT_EQ(counted, 0U);
}

TEST(LapSensorSettings, readDefaultsFromAMissingOrBrokenFile) {
    const LapSensorSettings defaults;
    EXPECT_EQ(readLapSensorSettings(ExtraSettings::fromText("")), defaults);
    // A value that does not parse or is negative falls back to its default, and the unreadable
    // line is passed over.
    EXPECT_EQ(readLapSensorSettings(ExtraSettings::fromText(
                  "sensor.speed=fast\nsensor.bounceMs=-1\n\x01\x02garbage\n")),
              defaults);
    // Starts from a foreign key to show that writing the sensor's settings keeps the other
    // entries.
    ExtraSettings extra = ExtraSettings::fromText("calls.best=1\n");
    writeLapSensorSettings({"Space", "/dev/ttyACM0", 9600, 80}, extra);
    EXPECT_EQ(extra.text(),
              "calls.best=1\nsensor.bounceMs=80\nsensor.key=Space\nsensor.port=/dev/ttyACM0\n"
              "sensor.speed=9600\n");
    EXPECT_EQ(readLapSensorSettings(ExtraSettings::fromText(extra.text())),
              (LapSensorSettings{"Space", "/dev/ttyACM0", 9600, 80}));
}

}  // namespace
}  // namespace zentavo
