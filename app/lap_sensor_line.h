#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/lap_input.h"
#include "common/monotonic_clock.h"

namespace zentavo {

// The serial lap sensor's protocol: a line per pass, LF ended (CR LF too).
//   PASS              a pass at the moment the line arrives
//   PASS <micros>     a pass at the board's own microsecond counter, in decimal; the counter may
//                     wrap at 2^32, as a small board's does
// Any other line, and any line longer than kMostLineBytes, is noise and ignored.
inline constexpr std::size_t kMostLineBytes = 64;

struct SensorLine {
    std::optional<std::uint32_t> boardMicros;  // the counter, when the line carries one
    Micros arrivedAt = 0;
};

// Cuts the bytes of the line into passes. Holds at most one line, so a flood or a line of a
// megabyte costs no memory.
class SensorLineParser {
  public:
    // The passes whose lines end within |bytes|, all read at |arrivedAt|.
    void feed(std::string_view bytes, Micros arrivedAt, std::vector<SensorLine>& passes);
    void forget();

  private:
    void endLine(Micros arrivedAt, std::vector<SensorLine>& passes);

    std::string line_;
    bool overlong_ = false;
};

std::optional<SensorLine> parseSensorLine(std::string_view line, Micros arrivedAt);

// The board's counter brought onto the program's clock. A lap is the difference of the board's
// times, so neither the line's latency nor a busy window moves it; the board's crystal runs a
// little fast or slow, so that difference is scaled by the board's rate against the computer's:
// the least-squares slope of the arrival times over the board times of every line since the
// sensor came up, once they span kFitSpan (until then the rate is 1). A rate further than
// kMostDrift from 1, or a line that arrives further than kMostJump from where the board's time
// puts it (the board restarted, say), starts the fit afresh from that line's arrival.
class BoardClock {
  public:
    static constexpr Micros kFitSpan = 10'000'000;
    static constexpr double kMostDrift = 0.01;
    static constexpr Micros kMostJump = 1'000'000;

    Micros map(std::uint32_t boardMicros, Micros arrivedAt);
    void forget();
    double rate() const { return rate_; }

  private:
    void restart(Micros arrivedAt);

    bool started_ = false;
    std::uint32_t lastCounter_ = 0;
    std::int64_t boardTime_ = 0;  // the counter unwrapped, from the first line on
    Micros lastAt_ = 0;           // the last pass's time on the program's clock
    double rate_ = 1.0;
    // The running fit, in seconds from the first line: count, means and co-moments.
    Micros firstAt_ = 0;
    double count_ = 0;
    double meanBoard_ = 0;
    double meanArrival_ = 0;
    double boardBoard_ = 0;
    double boardArrival_ = 0;
};

// A pass of the sensor, timed on the program's clock.
struct SensorPass {
    Micros at = 0;
    Micros arrivedAt = 0;
};

// The serial sensor's rules, for its reader's thread: lines to passes, board time to program
// time, bounce. What it returns for one read is bounded by the bounce time.
class SerialPassReader {
  public:
    void setBounce(Micros bounce) { bounce_.setBounce(bounce); }
    std::vector<SensorPass> feed(std::string_view bytes, Micros arrivedAt);
    // The line went away: a board plugged back may have restarted its counter.
    void forget();
    double boardRate() const { return boardClock_.rate(); }

  private:
    SensorLineParser parser_;
    BoardClock boardClock_;
    BounceFilter bounce_;
    std::vector<SensorLine> lines_;
};

}  // namespace zentavo
