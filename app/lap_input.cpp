/*
 * Turns right-button presses, lap-key signals and already timed sensor passes into calls of
 * timer_.passAt. A window signal goes through windowSignal, which drops the Qt repeat of a press
 * the native route has reported, maps the stamp onto the program's clock, and lets pass debounce
 * it. Sensor passes enter through timedPass and skip those steps. Each source has its own Path, so
 * neither the bounce time nor the last stamp of one source affects another. The second half
 * decodes raw X events into button presses and needs none of that state.
 */
#include "app/lap_input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "app/lap_timer.h"

namespace zentavo {
namespace {

constexpr Micros kMicrosPerMilli = 1'000;
constexpr std::uint64_t kWrap32 = std::uint64_t{1} << 32U;

// Rounds towards minus infinity on both sides of zero, where plain division would round towards
// it: 1500 gives 1 and -1500 gives -2.
Micros floorMillis(Micros micros) {
    return micros >= 0 ? micros / kMicrosPerMilli
                       : -((-micros + kMicrosPerMilli - 1) / kMicrosPerMilli);
}

}  // namespace

const char* passSourceName(PassSource source) {
    switch (source) {
        case PassSource::Mouse:
            return "mouse";
        case PassSource::Key:
            return "key";
        case PassSource::Serial:
            return "serial";
    }
    return "?";
}

// A 32-bit stamp is unwrapped against the handling time: the event lies just before it.
std::optional<Micros> EventClock::map(std::uint64_t stampMillis, Micros handledAt) {
    const Micros nowMillis = floorMillis(handledAt);
    Micros lagMillis = 0;
    if (stampMillis < kWrap32) {
        // Subtracting in 32 bits cancels the wraps the server's stamp has lost, and the signed
        // reading lets a stamp lie slightly ahead. With nowMillis at 4294967306 and a stamp of 5,
        // the difference is 4294967301, whose low 32 bits give a lag of 5 ms.
        const auto wrapped =
            static_cast<std::uint32_t>(static_cast<std::uint64_t>(nowMillis) - stampMillis);
        lagMillis = static_cast<std::int32_t>(wrapped);
    } else {
        lagMillis = nowMillis - static_cast<Micros>(stampMillis);
    }
    const Micros lag = lagMillis * kMicrosPerMilli;
    if (lag > kMostLag || lag < -kMostLead) {
        return std::nullopt;
    }
    // The stamp's millisecond may end after the handler started; a pass is never in the future.
    const Micros at = std::min((nowMillis - lagMillis) * kMicrosPerMilli, handledAt);
    // Equal moments pass, since two presses can share a millisecond. A refused stamp leaves last_
    // as it was, so it cannot affect how later ones are judged.
    if (last_ && at < *last_) {
        return std::nullopt;
    }
    last_ = at;
    return at;
}

bool BounceFilter::accept(Micros at) {
    if (lastPass_) {
        const Micros since = at - *lastPass_;
        // The window reaches both ways because signals may come out of time order. Only an
        // accepted signal moves lastPass_: with a bounce of 50000 and a pass at 0, a signal at
        // 30000 is refused and one at 60000 accepted, as is one at exactly 50000.
        if (since < bounce_ && since > -bounce_) {
            return false;
        }
    }
    lastPass_ = at;
    return true;
}

LapInputs::LapInputs(LapTimer& timer, const MonotonicClock& clock, Warning warning)
    : timer_(timer), clock_(clock), warning_(std::move(warning)) {
    // Calling an empty std::function throws, so the fallback to stderr lets warnOnce call warning_
    // without a check.
    if (!warning_) {
        warning_ = [](const std::string& text) { std::fputs(text.c_str(), stderr); };
    }
}

void LapInputs::setBounce(Micros bounce) {
    for (Path* each : {&mouse_, &key_, &serial_}) {
        each->bounce.setBounce(bounce);
    }
}

LapInputs::Path& LapInputs::path(PassSource source) {
    switch (source) {
        case PassSource::Key:
            return key_;
        case PassSource::Serial:
            return serial_;
        case PassSource::Mouse:
            break;
    }
    return mouse_;
}

namespace {

// Stamps of the X server wrap at 2^32 milliseconds; others do not.
bool stampBefore(std::uint64_t earlier, std::uint64_t later) {
    // The signed 32-bit difference keeps the order across a wrap: from 4294967290 to 5 is 11, so
    // the first counts as earlier. This holds while the two lie less than 2^31 ms apart.
    if (earlier < kWrap32 && later < kWrap32) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(later - earlier)) > 0;
    }
    return earlier < later;
}

}  // namespace

void LapInputs::Path::await(std::uint64_t stamp) {
    // Presses in blocked windows may never be matched, so the queue is bounded by giving up its
    // oldest stamp.
    if (awaited.size() == kMostAwaited) {
        awaited.pop_front();
    }
    awaited.push_back(stamp);
}

bool LapInputs::Path::arrive(std::uint64_t stamp) {
    // With 10, 20, 20 awaited, the arrival of 20 discards 10 and takes one 20, leaving the other
    // for the second press of that millisecond. A stamp earlier than the front removes nothing.
    while (!awaited.empty() && stampBefore(awaited.front(), stamp)) {
        awaited.pop_front();
    }
    if (!awaited.empty() && awaited.front() == stamp) {
        awaited.pop_front();
        return true;
    }
    return false;
}

bool LapInputs::windowSignal(PassSource source, std::uint64_t stampMillis, Route route) {
    const Micros handledAt = clock_.nowMicros();
    Path& signalPath = path(source);
    std::optional<Micros> at;
    if (stampMillis != 0) {
        if (route == Route::Native) {
            // Recorded before debouncing, so even a press refused as a bounce has its Qt repeat
            // recognised.
            signalPath.await(stampMillis);
        } else if (signalPath.arrive(stampMillis)) {
            // Leaves before the clock is asked. If the native route has already read 100 and 200,
            // the repeat of 100 lies before the last stamp, and mapping it would fail and raise a
            // false warning.
            return false;
        }
        at = signalPath.clock.map(stampMillis, handledAt);
    }
    if (!at) {
        warnOnce(handledAt, stampMillis);
    }
    // Without a usable stamp the handling time stands in for both the pass and its signal, so the
    // reported delay is then 0.
    const Micros passAt = at.value_or(handledAt);
    return pass({source, passAt, passAt, handledAt, at.has_value()}, true);
}

bool LapInputs::timedPass(PassSource source, Micros at, Micros arrivedAt) {
    // The false skips the bounce filter, so this path always records the pass and returns true.
    return pass({source, at, arrivedAt, clock_.nowMicros(), true}, false);
}

bool LapInputs::pass(const PassRecord& record, bool debounce) {
    if (debounce && !path(record.source).bounce.accept(record.at)) {
        return false;
    }
    // Set before the timer is called, so code that runs during passAt and reads lastPass() finds
    // this pass. A refused signal leaves the previous record in place.
    lastPass_ = record;
    timer_.passAt(record.at);
    return true;
}

void LapInputs::warnOnce(Micros at, std::uint64_t stampMillis) {
    if (warned_) {
        return;
    }
    // One flag serves all sources and both messages: whichever cause comes first is the only one
    // reported for the life of this object.
    warned_ = true;
    if (stampMillis == 0) {
        warning_("zentavo: input events carry no time; passes are timed when handled\n");
        return;
    }
    warning_("zentavo: the input events' times (" + std::to_string(stampMillis) +
             " ms) do not agree with the program's monotonic clock (" +
             std::to_string(floorMillis(at)) +
             " ms); passes are timed when handled, not when they happened\n");
}

Micros LapInputs::handlingDelayMillis(const PassRecord& pass) {
    const Micros delay = pass.handledAt - pass.signalledAt;
    return floorMillis(delay < 0 ? 0 : delay);
}

std::string LapInputs::lastPassText(const PassRecord& pass, const std::string& timeText) {
    return std::string("last pass: ") + passSourceName(pass.source) + ", " + timeText +
           ", handled after " + std::to_string(handlingDelayMillis(pass)) + " ms";
}

}  // namespace zentavo

namespace zentavo {
namespace {

constexpr unsigned char kButtonPress = 4;
constexpr unsigned char kButtonRelease = 5;
constexpr unsigned char kGenericEvent = 35;
// These are the extension's own event types, read at byte 8. They happen to equal the core codes,
// which are read at byte 0.
constexpr std::uint16_t kInputButtonPress = 4;
constexpr std::uint16_t kInputButtonRelease = 5;
constexpr std::size_t kEventBytes = 32;
// Offsets in an input-extension device event: the event window, its place in that window in
// 16.16 fixed point (after the four bytes of the full sequence number xcb puts in after the
// first 32), and the source device.
constexpr std::size_t kInputWindowOffset = 24;
constexpr std::size_t kInputXOffset = 44;
constexpr std::size_t kInputYOffset = 48;
constexpr std::size_t kSourceOffset = 56;

template <typename Number>
Number readAt(const unsigned char* bytes, std::size_t offset) {
    // Copying avoids unaligned access into the byte buffer. Nothing here checks the length, so
    // callers must have done so.
    Number number{};
    std::memcpy(&number, bytes + offset, sizeof number);
    return number;
}

// The whole pixel a 16.16 fixed-point place lies in, left of or above the place.
std::int32_t wholePixel(std::int32_t fixedPoint) {
    // Flooring matters left of or above the window: -32768 is -0.5 and gives -1, where truncation
    // would give 0. 98304 is 1.5 and gives 1.
    constexpr int kFractionBits = 16;
    return static_cast<std::int32_t>(
        std::floor(fixedPoint / static_cast<double>(1 << kFractionBits)));
}

// Reads no further than byte 27, within the 32 bytes pointerButtonEvent has checked.
PointerButtonEvent coreButtonEvent(const unsigned char* event) {
    PointerButtonEvent button;
    button.press = event[0] == kButtonPress;
    button.button = event[1];
    button.stamp = readAt<std::uint32_t>(event, 4);
    button.window = readAt<std::uint32_t>(event, 12);
    button.x = readAt<std::int16_t>(event, 24);
    button.y = readAt<std::int16_t>(event, 26);
    return button;
}

// The input extension sends a press once for the master pointer and once more for the device
// it came from, when that is selected too; the master's event names that device as its source,
// the device's own names itself.
std::optional<PointerButtonEvent> inputButtonEvent(const unsigned char* event, std::size_t size) {
    const auto type = readAt<std::uint16_t>(event, 8);
    // The size test must stay first: the source device lies beyond the 32 bytes already checked,
    // and the short circuit keeps it from being read in a shorter event.
    if (size < kSourceOffset + 2 || (type != kInputButtonPress && type != kInputButtonRelease) ||
        readAt<std::uint16_t>(event, 10) == readAt<std::uint16_t>(event, kSourceOffset)) {
        return std::nullopt;
    }
    PointerButtonEvent button;
    button.press = type == kInputButtonPress;
    button.button = readAt<std::uint32_t>(event, 16);
    button.stamp = readAt<std::uint32_t>(event, 12);
    button.window = readAt<std::uint32_t>(event, kInputWindowOffset);
    button.x = wholePixel(readAt<std::int32_t>(event, kInputXOffset));
    button.y = wholePixel(readAt<std::int32_t>(event, kInputYOffset));
    return button;
}

}  // namespace

std::optional<PointerButtonEvent> pointerButtonEvent(const unsigned char* event, std::size_t size,
                                                     int inputOpcode) {
    if (event == nullptr || size < kEventBytes) {
        return std::nullopt;
    }
    // The top bit marks an event another client sent; a press comes from the server only.
    const unsigned char type = event[0];
    if (type == kButtonPress || type == kButtonRelease) {
        return coreButtonEvent(event);
    }
    // Generic events of other extensions share this type, so the opcode in byte 1 decides. An
    // inputOpcode of 0 means there is no extension to match.
    if (type == kGenericEvent && inputOpcode != 0 && event[1] == inputOpcode) {
        return inputButtonEvent(event, size);
    }
    return std::nullopt;
}

std::optional<std::uint32_t> rightPressStamp(const unsigned char* event, std::size_t size,
                                             int inputOpcode) {
    const std::optional<PointerButtonEvent> button = pointerButtonEvent(event, size, inputOpcode);
    // Releases are dropped too, or one click would signal twice.
    if (!button || !button->press || !button->isRightButton()) {
        return std::nullopt;
    }
    return button->stamp;
}

}  // namespace zentavo
