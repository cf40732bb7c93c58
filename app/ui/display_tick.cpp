#include "app/ui/display_tick.h"

namespace zentavo {

DisplayTick::DisplayTick(QObject* parent) : QObject(parent) {
    connect(&timer_, &QTimer::timeout, this, &DisplayTick::timeout);
}

void DisplayTick::start(int milliseconds) {
    active_ = true;
    timer_.setInterval(milliseconds);
    timer_.stop();
    apply();
}

void DisplayTick::stop() {
    active_ = false;
    apply();
}

void DisplayTick::setIdle(bool idle) {
    if (idle != idle_) {
        idle_ = idle;
        apply();
    }
}

void DisplayTick::apply() {
    const bool running = active_ && !idle_;
    if (running && !timer_.isActive()) {
        timer_.start();
    } else if (!running) {
        timer_.stop();
    }
}

}  // namespace zentavo
