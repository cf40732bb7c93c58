// A window of the main window's size that counts its right-button presses, so that what a press
// costs any Qt Widgets program on this machine, and the least a press that shows and keeps
// anything can cost, are measured beside the program's presses by measure_program.sh. A "q"
// prints the count and ends it. The first argument says how a press is taken:
//   --count-presses    Qt delivers each press; nothing is drawn.
//   --show-presses     Qt delivers each press; a label shows the count.
//   --take-presses     each press is taken from the X server's events before Qt delivers it,
//                      as the program takes those on its trigger; nothing is drawn.
//   --paint-presses    taken so, and the count drawn from glyphs looked up once straight into
//                      the window's backing store and put on the screen with one request, as
//                      the program's clocks are drawn.
//   --journal-presses  as --paint-presses, with each press also written to a journal file that
//                      the journal's own thread flushes to the disk, as the program's laps are;
//                      "q" then also prints the laps the journal holds.
//   --paint-presses-twice  as --paint-presses, in this window and in a second one beside it,
//                      as a press shows in the main window and the track display.
// It puts its pixels as the program does, with the requests rather than through shared memory,
// so that a repaint does not wait for the X server first.
#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QBackingStore>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/lap_input.h"
#include "app/race_journal.h"
#include "app/ui/figure_texts.h"
#include "app/ui/x_window_put.h"
#include "common/atomic_file.h"

namespace {

enum class Mode { None, Count, Show, Take, Paint, Journal, PaintTwice };

Mode modeOf(int argc, char** argv) {
    if (argc < 2) {
        return Mode::None;
    }
    const std::string_view argument = argv[1];
    for (const auto& [name, mode] :
         {std::pair{"--count-presses", Mode::Count}, std::pair{"--show-presses", Mode::Show},
          std::pair{"--take-presses", Mode::Take}, std::pair{"--paint-presses", Mode::Paint},
          std::pair{"--journal-presses", Mode::Journal},
          std::pair{"--paint-presses-twice", Mode::PaintTwice}}) {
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

// The count drawn at the top left of a window, as a figure of the program is drawn.
class StraightCount {
  public:
    explicit StraightCount(QWidget& window)
        : window_(window), figures_(window.font()), area_(8, 8, 120, 24) {}

    // Painted straight into the backing store and put on the screen; false where the window
    // cannot take it so (not shown yet, or a store that is no 32-bit image).
    bool show(int count) {
        const QWindow* handle = window_.windowHandle();
        QBackingStore* store = window_.backingStore();
        if (handle == nullptr || !handle->isExposed() || store == nullptr) {
            return false;
        }
        const QRegion region(area_);
        store->beginPaint(region);
        auto* image = store->paintDevice()->devType() == QInternal::Image
                          ? static_cast<QImage*>(store->paintDevice())
                          : nullptr;
        if (image == nullptr) {
            store->endPaint();
            return false;
        }
        {
            QPainter painter(image);
            painter.fillRect(area_, window_.palette().window());
            painter.setPen(window_.palette().windowText().color());
            const QString text = QString::number(count);
            const QPointF origin(area_.left(), area_.top() + 18);
            if (!figures_.draw(painter, origin, text)) {
                painter.setFont(window_.font());
                painter.drawText(origin, text);
            }
        }
        const bool put = windowPut_.put(window_, *image, region);
        store->endPaint();
        if (!put) {
            store->flush(region, window_.windowHandle());
        }
        return true;
    }

  private:
    QWidget& window_;
    zentavo::FigureTexts figures_;
    QRect area_;
    zentavo::XWindowPut windowPut_;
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
    explicit PressWindow(Mode mode) : mode_(mode) {
        if (mode == Mode::Show) {
            auto* layout = new QVBoxLayout(this);
            count_ = new QLabel(QStringLiteral("0"), this);
            layout->addWidget(count_);
            layout->addStretch();
        }
        if (mode == Mode::Journal) {
            journal_ = std::make_unique<PressJournal>();
        }
        if (takesPresses(mode)) {
            inputOpcode_ = inputExtensionOpcode();
        }
    }

    void addSecondWindow(QWidget& second) {
        seconds_.push_back(std::make_unique<StraightCount>(second));
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message,
                           qintptr* /*result*/) override {
        if (eventType != "xcb_generic_event_t" || message == nullptr) {
            return false;
        }
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        std::size_t size = sizeof(xcb_generic_event_t);
        if ((event->response_type & 0x7FU) == XCB_GE_GENERIC) {
            size += std::size_t{4} * static_cast<const xcb_ge_generic_event_t*>(message)->length;
        }
        const std::optional<zentavo::PointerButtonEvent> button = zentavo::pointerButtonEvent(
            static_cast<const unsigned char*>(message), size, inputOpcode_);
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
        std::fflush(stdout);
        QApplication::quit();
    }

  private:
    static int inputExtensionOpcode() {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (x11 == nullptr || x11->connection() == nullptr) {
            return 0;
        }
        constexpr std::string_view kName = "XInputExtension";
        xcb_connection_t* connection = x11->connection();
        const std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
            xcb_query_extension_reply(
                connection, xcb_query_extension(connection, kName.size(), kName.data()), nullptr),
            &std::free);
        return reply && reply->present != 0 ? reply->major_opcode : 0;
    }

    void pressed() {
        ++presses_;
        if (count_ != nullptr) {
            count_->setText(QString::number(presses_));
        }
        if (mode_ == Mode::Paint || mode_ == Mode::Journal || mode_ == Mode::PaintTwice) {
            if (!straight_) {
                straight_ = std::make_unique<StraightCount>(*this);
            }
            straight_->show(presses_);
            for (const auto& second : seconds_) {
                second->show(presses_);
            }
        }
        if (journal_ != nullptr) {
            journal_->write(presses_);
        }
    }

    Mode mode_;
    QLabel* count_ = nullptr;
    int presses_ = 0;
    int inputOpcode_ = 0;
    std::unique_ptr<StraightCount> straight_;
    std::vector<std::unique_ptr<StraightCount>> seconds_;
    std::unique_ptr<PressJournal> journal_;
};

}  // namespace

int main(int argc, char** argv) {
    const Mode mode = modeOf(argc, argv);
    if (mode == Mode::None) {
        std::fprintf(stderr,
                     "usage: press_floor_window --count-presses|--show-presses|"
                     "--take-presses|--paint-presses|--journal-presses|"
                     "--paint-presses-twice\n");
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
    return QApplication::exec();
}
