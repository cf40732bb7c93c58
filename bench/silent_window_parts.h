#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <memory>
#include <string>

#include "common/monotonic_clock.h"
#include "settings/settings.h"
#include "support/quiet_main_window.h"
#include "voice/clip_slot.h"

namespace zentavo::bench {

// Slots that take every call and play nothing, so that only the window and the rules count.
class SilentSlot final : public ClipSlot {
  public:
    void open(const std::string&) override {}
    void rewind() override {}
    void play() override {}
    void close() override {}
    ClipStatus status() const override { return ClipStatus::Open; }
    void setDoneHandler(DoneHandler) override {}
};

class SilentSlots final : public ClipSlotFactory {
  public:
    std::unique_ptr<ClipSlot> createSlot() override { return std::make_unique<SilentSlot>(); }
};

// The main window started up and shown, as after the program's start, on a clock the benchmark
// moves by hand.
struct StartedWindow {
    StartedWindow(Settings& settings, ClipSlotFactory& slotFactory)
        : window(settings, clock, slotFactory) {
        window.startUp();
        window.show();
    }

    ManualMonotonicClock clock;
    testing::QuietMainWindow window;
};

// A right-button press on the trigger, delivered as the window system delivers it.
inline void rightPress(QPushButton* trigger) {
    const QPointF at(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, trigger->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(trigger, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, trigger->mapToGlobal(at), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(trigger, &release);
}

}  // namespace zentavo::bench
