#pragma once

#include <QObject>
#include <QTimer>

namespace zentavo {

// The display tick: set running with an interval, or stopped, like a timer. While it is idle
// (the race waits, so a tick would change nothing) it stays set but does not wake the program;
// it fires again from the moment it is no longer idle. With a wake interval longer than its
// interval it fires only that often: for clocks whose texts follow the race clock, a tick
// between two frames of the screen would change nothing that is seen.
class DisplayTick : public QObject {
    Q_OBJECT

  public:
    explicit DisplayTick(QObject* parent = nullptr);

    void start(int milliseconds);
    void stop();
    void setIdle(bool idle);
    void setWakeInterval(int milliseconds);

    bool isActive() const { return active_; }  // set running, idle or not
    bool isIdle() const { return idle_; }
    int interval() const { return interval_; }  // as set, whatever the wake interval
    int wakeInterval() const { return timer_.interval(); }
    void setTimerType(Qt::TimerType type) { timer_.setTimerType(type); }
    Qt::TimerType timerType() const { return timer_.timerType(); }

  signals:
    void timeout();

  private:
    void apply();

    QTimer timer_;
    bool active_ = false;
    bool idle_ = false;
    int interval_ = 0;
    int wakeInterval_ = 0;
};

}  // namespace zentavo
