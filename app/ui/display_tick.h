#pragma once

#include <QObject>
#include <QTimer>

namespace zentavo {

// The display tick: set running with an interval, or stopped, like a timer. While it is idle
// (the race waits, so a tick would change nothing) it stays set but does not wake the program;
// it fires again from the moment it is no longer idle.
class DisplayTick : public QObject {
    Q_OBJECT

  public:
    explicit DisplayTick(QObject* parent = nullptr);

    void start(int milliseconds);
    void stop();
    void setIdle(bool idle);

    bool isActive() const { return active_; }  // set running, idle or not
    bool isIdle() const { return idle_; }
    int interval() const { return timer_.interval(); }
    void setTimerType(Qt::TimerType type) { timer_.setTimerType(type); }
    Qt::TimerType timerType() const { return timer_.timerType(); }

  signals:
    void timeout();

  private:
    void apply();

    QTimer timer_;
    bool active_ = false;
    bool idle_ = false;
};

}  // namespace zentavo
