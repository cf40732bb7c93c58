#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "common/monotonic_clock.h"

namespace zentavo {

class LapTimer;

// Where a pass came from: a right-button press on any of our windows, the lap key, or the
// serial lap sensor.
enum class PassSource { Mouse, Key, Serial };

const char* passSourceName(PassSource source);

// Brings the millisecond stamps of the window system's input events onto the program's
// monotonic microsecond clock. On X the stamps are the server's time, which on Linux is the
// monotonic clock in milliseconds, wrapped at 2^32: the clock the program reads too. A stamp
// is taken only when it lies at most kMostLag before its handling and at most kMostLead after
// it, and never before the stamp taken last; otherwise the two clocks do not agree.
class EventClock {
  public:
    static constexpr Micros kMostLag = 30'000'000;
    static constexpr Micros kMostLead = 5'000;

    // The event's moment on the program's clock, or nothing when the clocks disagree.
    std::optional<Micros> map(std::uint64_t stampMillis, Micros handledAt);

  private:
    std::optional<Micros> last_;
};

// Per source, a signal within the bounce time after a pass is the switch bouncing, not a car.
class BounceFilter {
  public:
    static constexpr Micros kDefaultBounce = 50'000;

    void setBounce(Micros bounce) { bounce_ = bounce; }
    // Whether a signal at |at| is a pass; a pass starts a new bounce time.
    bool accept(Micros at);
    void forget() { lastPass_.reset(); }

  private:
    Micros bounce_ = kDefaultBounce;
    std::optional<Micros> lastPass_;
};

struct PassRecord {
    PassSource source = PassSource::Mouse;
    Micros at = 0;           // the moment of the pass on the program's clock
    Micros signalledAt = 0;  // when the signal reached the program (a serial line's arrival)
    Micros handledAt = 0;    // when the window got round to it
    bool fromEvent = false;  // timed by its event rather than by its handling
};

// Every input path ends here: the pass is timed at its event, debounced per source and handed
// to the lap timer, so a busy window, a modal dialog or a slow handler never moves a lap.
class LapInputs {
  public:
    using Warning = std::function<void(const std::string&)>;

    LapInputs(LapTimer& timer, const MonotonicClock& clock, Warning warning = {});

    void setBounce(Micros bounce);

    // Which way a window-system signal came: read off the X connection ahead of Qt (which
    // sees the windows a modal dialog blocks), or delivered by Qt.
    enum class Route { Native, Qt };

    // A right-button press or the lap key, with the window system's stamp (0 when it has
    // none). A press the native route counted comes again by Qt unless its window was
    // blocked; that second sight, matched by its stamp, is not counted again. Two presses
    // within one millisecond share a stamp and both count. Returns whether it was a pass.
    bool windowSignal(PassSource source, std::uint64_t stampMillis, Route route = Route::Qt);

    // A pass already timed at |at| by its reader (the serial sensor, which debounces in its own
    // thread); |arrivedAt| is when its line was read.
    bool timedPass(PassSource source, Micros at, Micros arrivedAt);

    const std::optional<PassRecord>& lastPass() const { return lastPass_; }

    // How long after its signal |pass| was handled, in whole milliseconds (0 at least).
    static Micros handlingDelayMillis(const PassRecord& pass);

    // The live line: "last pass: <source>, <time>, handled after <delay> ms".
    static std::string lastPassText(const PassRecord& pass, const std::string& timeText);

  private:
    // The native route's stamps not yet seen again by Qt, oldest first: after a busy spell the
    // native route reads many presses before Qt delivers the first. Qt delivers them in the
    // same order, so those before the one it brings were a blocked window's and never come.
    static constexpr std::size_t kMostAwaited = 65536;

    struct Path {
        EventClock clock;
        BounceFilter bounce;
        std::deque<std::uint64_t> awaited;

        void await(std::uint64_t stamp);
        // Whether |stamp| was awaited; it is no longer, nor any before it.
        bool arrive(std::uint64_t stamp);
    };

    Path& path(PassSource source);
    bool pass(const PassRecord& record, bool debounce);
    void warnOnce(Micros at, std::uint64_t stampMillis);

    LapTimer& timer_;
    const MonotonicClock& clock_;
    Warning warning_;
    Path mouse_;
    Path key_;
    Path serial_;
    bool warned_ = false;
    std::optional<PassRecord> lastPass_;
};

}  // namespace zentavo

namespace zentavo {

// A pointer button's press or release among the X server's events as xcb hands them over (its
// layout, host byte order, |size| bytes): a core ButtonPress or ButtonRelease, or the input
// extension's of a master pointer (a generic event of the extension |inputOpcode|; 0 when the
// server has none). Nothing for any other event, for one another client sent, and for the same
// event sent again for the device it came from.
struct PointerButtonEvent {
    bool press = false;
    std::uint32_t button = 0;
    std::uint32_t stamp = 0;
    // The X window it is reported to, and where in that window, in whole pixels.
    std::uint32_t window = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;

    // The button whose presses are passes.
    bool isRightButton() const { return button == kRightButton; }
    static constexpr std::uint32_t kRightButton = 3;
};
std::optional<PointerButtonEvent> pointerButtonEvent(const unsigned char* event, std::size_t size,
                                                     int inputOpcode);

// The stamp of a right-button press among those events. Read before Qt sees the event, so a
// window a modal dialog blocks still gives its presses.
std::optional<std::uint32_t> rightPressStamp(const unsigned char* event, std::size_t size,
                                             int inputOpcode);

}  // namespace zentavo
