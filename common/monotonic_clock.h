#pragma once

#include <chrono>
#include <cstdint>

namespace zentavo {

// Whole microseconds from a monotonic source. Lap times are differences of two readings, so
// they are exact at any hour and never go negative across midnight.
using Micros = std::int64_t;

// A monotonic clock in whole microseconds, not a time of day.
class MonotonicClock {
  public:
    virtual ~MonotonicClock() = default;
    virtual Micros nowMicros() const = 0;
};

class SteadyMonotonicClock final : public MonotonicClock {
  public:
    Micros nowMicros() const override {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

// A clock that tests and benchmarks move by hand.
class ManualMonotonicClock final : public MonotonicClock {
  public:
    Micros nowMicros() const override { return now_; }
    void set(Micros now) { now_ = now; }
    void advance(Micros by) { now_ += by; }

  private:
    Micros now_ = 0;
};

}  // namespace zentavo
