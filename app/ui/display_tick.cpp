/*
 * Keeps one QTimer in step with two flags, set running and idle, which apply() reconciles, so
 * start(), stop() and setIdle() may come in any order.
 */
#include "app/ui/display_tick.h"

#include <algorithm>

namespace zentavo {

DisplayTick::DisplayTick(QObject* parent) : QObject(parent) {
    connect(&timer_, &QTimer::timeout, this, &DisplayTick::timeout);
}

void DisplayTick::start(int milliseconds) {
    active_ = true;
    interval_ = milliseconds;
    timer_.setInterval(std::max(milliseconds, wakeInterval_));
    // apply() leaves a running timer alone, so it is stopped first to count a full interval from
    // this call.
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

void DisplayTick::setWakeInterval(int milliseconds) {
    wakeInterval_ = milliseconds;
    timer_.setInterval(std::max(interval_, wakeInterval_));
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
