/*
 * Turns the bytes of a serial line into timed, debounced passes. SerialPassReader::feed drives the
 * chain: the parser joins bytes into lines, BoardClock converts a line's counter to the program's
 * clock, and the bounce filter decides whether it counts. All three keep state between calls,
 * until forget() drops it.
 */
#include "app/lap_sensor_line.h"

#include <charconv>
#include <cmath>

namespace zentavo {
namespace {

constexpr std::string_view kPassWord = "PASS";
constexpr double kMicrosPerSecond = 1e6;
// Twenty digits hold any 64-bit counter; only its low 32 bits are used.
constexpr std::size_t kMostDigits = 20;

}  // namespace

std::optional<SensorLine> parseSensorLine(std::string_view line, Micros arrivedAt) {
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    if (line == kPassWord) {
        return SensorLine{std::nullopt, arrivedAt};
    }
    // "PASS " with nothing after it is refused here, while "PASS" alone was accepted above as a
    // pass without a counter.
    if (!line.starts_with(kPassWord) || line.size() <= kPassWord.size() + 1 ||
        line[kPassWord.size()] != ' ') {
        return std::nullopt;
    }
    const std::string_view digits = line.substr(kPassWord.size() + 1);
    if (digits.size() > kMostDigits) {
        return std::nullopt;
    }
    std::uint64_t counter = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), counter);
    // The end check refuses trailing text such as "12x"; the error check refuses a missing digit
    // or a value over 64 bits.
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return SensorLine{static_cast<std::uint32_t>(counter), arrivedAt};
}

void SensorLineParser::feed(std::string_view bytes, Micros arrivedAt,
                            std::vector<SensorLine>& passes) {
    while (!bytes.empty()) {
        const auto end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        if (!overlong_) {
            // Once a line is too long, the rest of it is skipped up to its newline, so its tail
            // cannot be taken for a line of its own.
            if (line_.size() + piece.size() > kMostLineBytes) {
                overlong_ = true;
                line_.clear();
            } else {
                line_.append(piece);
            }
        }
        if (end == std::string_view::npos) {
            // The unfinished piece waits in line_. The line gets the arrival time of the call that
            // brings its newline.
            return;
        }
        endLine(arrivedAt, passes);
        bytes.remove_prefix(end + 1);
    }
}

void SensorLineParser::endLine(Micros arrivedAt, std::vector<SensorLine>& passes) {
    if (!overlong_) {
        if (const auto pass = parseSensorLine(line_, arrivedAt)) {
            passes.push_back(*pass);
        }
    }
    line_.clear();
    overlong_ = false;
}

void SensorLineParser::forget() {
    line_.clear();
    overlong_ = false;
}

void BoardClock::restart(Micros arrivedAt) {
    started_ = true;
    boardTime_ = 0;
    lastAt_ = arrivedAt;
    firstAt_ = arrivedAt;
    rate_ = 1.0;
    // The anchor itself is the first sample, at (0, 0), which is why the means start at zero with
    // a count of one.
    count_ = 1;
    meanBoard_ = 0;
    meanArrival_ = 0;
    boardBoard_ = 0;
    boardArrival_ = 0;
}

void BoardClock::forget() { started_ = false; }

Micros BoardClock::map(std::uint32_t boardMicros, Micros arrivedAt) {
    if (!started_) {
        restart(arrivedAt);
        lastCounter_ = boardMicros;
        return arrivedAt;
    }
    // Unsigned subtraction survives the counter's wrap: from 4294967290 to 10 is a step of 16.
    const std::uint32_t step = boardMicros - lastCounter_;
    lastCounter_ = boardMicros;
    const auto at = lastAt_ + static_cast<Micros>(std::llround(rate_ * static_cast<double>(step)));
    // A pass never lies after its line arrived, nor long before.
    if (at > arrivedAt + kMostJump / 10 || arrivedAt - at > kMostJump) {
        // The counter was stored above, so the next step is measured from this line, now anchored
        // at its arrival.
        restart(arrivedAt);
        return arrivedAt;
    }
    boardTime_ += step;
    lastAt_ = std::min(at, arrivedAt);

    // Welford's running co-moments of (board time, arrival time), in seconds.
    const double board = static_cast<double>(boardTime_) / kMicrosPerSecond;
    const double arrival = static_cast<double>(arrivedAt - firstAt_) / kMicrosPerSecond;
    count_ += 1;
    // The order matters: boardStep uses the mean before this sample, and the products below use
    // the means after it.
    const double boardStep = board - meanBoard_;
    meanBoard_ += boardStep / count_;
    meanArrival_ += (arrival - meanArrival_) / count_;
    boardBoard_ += boardStep * (board - meanBoard_);
    boardArrival_ += boardStep * (arrival - meanArrival_);
    if (static_cast<double>(boardTime_) >= static_cast<double>(kFitSpan) && boardBoard_ > 0) {
        // The least-squares slope, in program seconds per board second. A slope of 1.0001 turns a
        // later step of 1000000 into 1000100; the current pass keeps the time it got from the old
        // rate.
        const double fitted = boardArrival_ / boardBoard_;
        if (std::abs(fitted - 1.0) > kMostDrift) {
            restart(arrivedAt);
            return lastAt_;
        }
        rate_ = fitted;
    }
    return lastAt_;
}

std::vector<SensorPass> SerialPassReader::feed(std::string_view bytes, Micros arrivedAt) {
    lines_.clear();
    parser_.feed(bytes, arrivedAt, lines_);
    std::vector<SensorPass> passes;
    for (const SensorLine& line : lines_) {
        const Micros at =
            line.boardMicros ? boardClock_.map(*line.boardMicros, line.arrivedAt) : line.arrivedAt;
        // Judged on the mapped time, because lines read together share one arrival time and would
        // otherwise look like bounces.
        if (bounce_.accept(at)) {
            passes.push_back({at, line.arrivedAt});
        }
    }
    return passes;
}

void SerialPassReader::forget() {
    parser_.forget();
    boardClock_.forget();
    bounce_.forget();
}

}  // namespace zentavo
