// A window of the main window's size that counts its right-button presses, so that what a press
// costs any Qt Widgets program on this machine, and the least a press that shows and keeps
// anything can cost, are measured beside the program's presses by measure_program.sh. A "q"
// prints the count and ends it. The first argument says how a press is taken (or that the
// window shows a running clock instead):
//   --count-presses    Qt delivers each press; nothing is drawn.
//   --show-presses     Qt delivers each press; a label shows the count.
//   --take-presses     each press is taken from the X server's events before Qt delivers it,
//                      as the program takes those on its trigger; nothing is drawn.
//   --paint-presses    taken so, and the count shown in one of the program's clocks, whose
//                      frames go straight into the window's backing store and to the screen
//                      with one request an area.
//   --journal-presses  as --paint-presses, with each press also written to a journal file that
//                      the journal's own thread flushes to the disk, as the program's laps are;
//                      "q" then also prints the laps the journal holds.
//   --paint-presses-twice  as --paint-presses, in this window and in a second one beside it,
//                      as a press shows in the main window and the track display.
//   --paint-frames     no press: a running clock's hundredths shown so at the clock's own frame
//                      interval, as the program's clocks show a running race.
// It puts its pixels as the program does, with the requests rather than through shared memory,
// so that a repaint does not wait for the X server first.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/race_journal.h"
#include "app/ui/clock_display.h"
#include "app/ui/pass_catcher.h"
#include "common/atomic_file.h"

namespace {

enum class Mode { None, Count, Show, Take, Paint, Journal, PaintTwice, Frames };

Mode modeOf(int argc, char** argv) {
    if (argc < 2) {
        return Mode::None;
    }
    const std::string_view argument = argv[1];
    for (const auto& [name, mode] :
         {std::pair{"--count-presses", Mode::Count}, std::pair{"--show-presses", Mode::Show},
          std::pair{"--take-presses", Mode::Take}, std::pair{"--paint-presses", Mode::Paint},
          std::pair{"--journal-presses", Mode::Journal},
          std::pair{"--paint-presses-twice", Mode::PaintTwice},
          std::pair{"--paint-frames", Mode::Frames}}) {
        if (argument == name) {
            return mode;
        }
    }
    return Mode::None;
}

bool takesPresses(Mode mode) {
    return mode == Mode::Take || mode == Mode::Paint || mode == Mode::Journal ||
           mode == Mode::PaintTwice;
}

// A number shown at the top left of a window in one of the program's clocks, whose frames are
// painted straight into the window's backing store, from kept pictures where they can, and put
// on the screen with one request an area: the cheapest way the program knows to show a new
// number.
class ClockCount final : public QObject {
  public:
    explicit ClockCount(QWidget& window) : clock_(new zentavo::ClockDisplay(&window)) {
        clock_->setShownInFrames(true);
        clock_->setGeometry(8, 8, 120, clock_->sizeHint().height());
        clock_->installEventFilter(this);
        clock_->show();
    }

    void show(const QString& text) {
        clock_->setText(text);
        clock_->showFrame();
    }
    int frameInterval() const { return clock_->frameInterval(); }
    // The paints Qt gave the clock: its first ones alone when its frames went straight to the
    // screen.
    int paints() const { return paints_; }

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        paints_ += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }

  private:
    zentavo::ClockDisplay* clock_;  // owned by its window
    int paints_ = 0;
};

// A journal of the presses, kept as the program keeps its laps'.
class PressJournal {
  public:
    PressJournal()
        : file_(zentavo::journalFolder(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"))
                    .value_or("journal")) {}

    void write(int press) {
        zentavo::JournalEntry entry;
        entry.kind = zentavo::JournalEntry::Kind::Lap;
        entry.lapNumber = press;
        entry.hundredths = 1234;
        entry.averageLimit = 100;
        if (const auto failure = file_.append(zentavo::journalLine(entry))) {
            std::fprintf(stderr, "journal: %s\n", failure->c_str());
        }
    }

    // The laps the file holds once every entry is on the disk.
    int laps() {
        file_.waitForDisk();
        const std::optional<std::string> bytes = zentavo::readWholeFile(file_.path());
        int laps = 0;
        for (const zentavo::JournalEntry& entry :
             zentavo::parseJournal(bytes.value_or("")).entries) {
            laps += entry.kind == zentavo::JournalEntry::Kind::Lap ? 1 : 0;
        }
        return laps;
    }

  private:
    zentavo::JournalFile file_;
};

class PressWindow final : public QWidget, public QAbstractNativeEventFilter {
  public:
    explicit PressWindow(Mode mode) {
        if (mode == Mode::Show) {
            auto* layout = new QVBoxLayout(this);
            count_ = new QLabel(QStringLiteral("0"), this);
            layout->addWidget(count_);
            layout->addStretch();
        }
        if (mode == Mode::Paint || mode == Mode::Journal || mode == Mode::PaintTwice) {
            straight_ = std::make_unique<ClockCount>(*this);
        }
        if (mode == Mode::Journal) {
            journal_ = std::make_unique<PressJournal>();
        }
        if (takesPresses(mode)) {
            inputOpcode_ = zentavo::inputExtensionOpcode();
        }
    }

    // A clock's frames as the program times them, at the clock's own frame interval, each
    // showing the seconds and hundredths since the start.
    void startFrames() {
        clock_ = std::make_unique<ClockCount>(*this);
        frames_.setTimerType(Qt::PreciseTimer);
        frames_.setInterval(clock_->frameInterval());
        QObject::connect(&frames_, &QTimer::timeout, this, [this] {
            const qint64 hundredths = sinceStart_.elapsed() / 10;
            clock_->show(QStringLiteral("%1.%2")
                             .arg(hundredths / 100)
                             .arg(hundredths % 100, 2, 10, QLatin1Char('0')));
            ++framesShown_;
        });
        sinceStart_.start();
        frames_.start();
    }

    void addSecondWindow(QWidget& second) {
        seconds_.push_back(std::make_unique<ClockCount>(second));
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message,
                           qintptr* /*result*/) override {
        const std::optional<zentavo::PointerButtonEvent> button =
            zentavo::xcbPointerButtonEvent(eventType, message, inputOpcode_);
        if (!button || !button->isRightButton()) {
            return false;
        }
        if (button->press) {
            pressed();
        }
        return true;
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton) {
            pressed();
        }
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Q) {
            return;
        }
        std::printf("presses %d\n", presses_);
        if (journal_ != nullptr) {
            std::printf("journalled %d\n", journal_->laps());
        }
        if (clock_ != nullptr) {
            std::printf("frames %d\n", framesShown_);
            std::printf("frame_interval_ms %d\n", clock_->frameInterval());
        }
        int clockPaints = 0;
        for (const ClockCount* clock : {straight_.get(), clock_.get()}) {
            clockPaints += clock != nullptr ? clock->paints() : 0;
        }
        for (const auto& second : seconds_) {
            clockPaints += second->paints();
        }
        std::printf("clock_paints %d\n", clockPaints);
        std::fflush(stdout);
        QApplication::quit();
    }

  private:
    void pressed() {
        ++presses_;
        if (count_ != nullptr) {
            count_->setText(QString::number(presses_));
        }
        if (straight_ != nullptr) {
            straight_->show(QString::number(presses_));
            for (const auto& second : seconds_) {
                second->show(QString::number(presses_));
            }
        }
        if (journal_ != nullptr) {
            journal_->write(presses_);
        }
    }

    QLabel* count_ = nullptr;
    int presses_ = 0;
    int inputOpcode_ = 0;
    std::unique_ptr<ClockCount> straight_;
    std::vector<std::unique_ptr<ClockCount>> seconds_;
    std::unique_ptr<PressJournal> journal_;
    std::unique_ptr<ClockCount> clock_;
    QTimer frames_;
    QElapsedTimer sinceStart_;
    int framesShown_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const Mode mode = modeOf(argc, argv);
    if (mode == Mode::None) {
        std::fprintf(stderr,
                     "usage: press_floor_window --count-presses|--show-presses|"
                     "--take-presses|--paint-presses|--journal-presses|"
                     "--paint-presses-twice|--paint-frames\n");
        return 2;
    }
    qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication application(argc, argv);
    PressWindow window(mode);
    window.setWindowTitle(QStringLiteral("Press floor window"));
    window.resize(462, 226);
    window.show();
    QWidget second;
    if (mode == Mode::PaintTwice) {
        second.setWindowTitle(QStringLiteral("Second press floor window"));
        second.resize(540, 400);
        second.move(480, 0);
        second.show();
        window.addSecondWindow(second);
    }
    if (takesPresses(mode)) {
        application.installNativeEventFilter(&window);
    }
    if (mode == Mode::Frames) {
        window.startFrames();
    }
    return QApplication::exec();
}
