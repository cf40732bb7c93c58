/*
 * Drives a real main window with mouse clicks, menu commands and a hand-moved clock, then reads
 * back its lists, captions, clocks, menus and pixels. init() builds a fresh window for each test
 * and cleanup() destroys it, so no race carries over. Time passes for the lap timer when a test
 * advances clock_, which pressAfter() does just before its click; race() strings such presses into
 * a start and its laps. Widgets are found by object name, so renaming one breaks the tests that
 * look it up. The painting tests keep a PaintWatch alive around one action and examine what it
 * recorded.
 */
#include "app/ui/main_window.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "app/ui/clock_display.h"
#include "app/ui/display_tick.h"
#include "app/ui/lap_list_box.h"
#include "common/monotonic_clock.h"
#include "settings/settings.h"
#include "support/control.h"
#include "support/quiet_main_window.h"
#include "support/recording_clip_slot.h"
#include "support/widget_pixels.h"

using zentavo::MainWindow;
using zentavo::Micros;
using zentavo::testing::control;
using zentavo::testing::shownPixels;

namespace {

// Clock times are whole microseconds, so 12'349'000 is a lap of 12.349 s.
constexpr Micros kSecond = 1'000'000;

// Reads the rows from top to bottom, so a comparison checks their order as well as their texts. An
// empty list gives an empty result.
QStringList texts(const zentavo::LapListBox* list) {
    QStringList result;
    for (int row = 0; row < list->count(); ++row) {
        result << list->text(row);
    }
    return result;
}

// A result of -1 means that no row is selected, as after Del.
int selectedRow(const zentavo::LapListBox* list) { return list->selectedRow(); }

// Label1(0) to Label1(4): Best, Best2, Best3, Worst and Average.
QLabel* figure(const QObject& window, int index) {
    // The parentheses and the index are part of the object name, as in Label1(3) for Worst.
    return control<QLabel>(window, QStringLiteral("Label1(%1)").arg(index));
}

// The texts come in index order, so a test can compare the whole panel at once or pick one:
// captions(w)[1] is Best2.
QStringList captions(const QObject& window) {
    QStringList result;
    for (int index = 0; index < 5; ++index) {
        result << figure(window, index)->text();
    }
    return result;
}

// Every paint event while it lives, with the region in the window's coordinates, and the
// updates of the window's backing store (each one a flush to the screen).
class PaintWatch final : public QObject {
  public:
    // The filter sits on the application, so it sees the events of the window's children too,
    // before they are delivered. Destroying the watch ends the recording at a point the test
    // chooses.
    explicit PaintWatch(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    struct Paint {
        QWidget* widget;
        QRegion region;
        int flush;  // the update of the backing store it was part of, from 1
    };
    std::vector<Paint> painted;
    // A paint copies this count, so paints with equal numbers belong to the same update.
    int flushes = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter sees the request before the window acts on it, so the count is already raised
        // when the paints it causes arrive.
        if (event->type() == QEvent::UpdateRequest && watched == window_) {
            ++flushes;
        }
        if (auto* widget = qobject_cast<QWidget*>(watched);
            widget != nullptr && event->type() == QEvent::Paint) {
            const QRegion region = static_cast<QPaintEvent*>(event)->region();
            // An event's region is relative to its own widget. For a widget at (48, 32) in the
            // window, a paint at (0, 10) is stored at (48, 42). mapTo() needs window_ to be the
            // widget itself or one of its ancestors.
            painted.push_back(
                {widget, region.translated(widget->mapTo(window_, QPoint())), flushes});
        }
        // Returning false lets the event go on to its receiver; true would stop the very painting
        // that is being observed.
        return false;
    }

  private:
    // Not owned; the window has to outlive the watch.
    QWidget* window_;
};

// Identifies a widget in a failure message: by its object name, for an unnamed one by its class
// and its parent's name, and by the bare class when there is no parent.
QString describe(QWidget* widget) {
    QString name = widget->objectName();
    for (QWidget* up = widget->parentWidget(); name.isEmpty() && up != nullptr;
         up = up->parentWidget()) {
        name = QStringLiteral("%1 in %2").arg(widget->metaObject()->className(), up->objectName());
    }
    return name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name;
}

}  // namespace

// QtTest runs the private slots as tests, with init() before and cleanup() after each. A slot
// ending in _data is no test; it fills the table of cases for the test of the same name.
class TestMainWindow : public QObject {
    Q_OBJECT

  private:
    zentavo::Settings settings_;
    // Stands still until a test advances it, so lap times come out exact however slowly the test
    // runs. The window reads this same object, which is why advancing it here changes the laps
    // there.
    zentavo::ManualMonotonicClock clock_;
    zentavo::testing::RecordingClipSlotFactory slotFactory_;
    // Declared after the settings, the clock and the factory it is built with, so it is destroyed
    // before them.
    std::unique_ptr<MainWindow> window_;

    zentavo::LapListBox* list(const char* name) const {
        return control<zentavo::LapListBox>(*window_, name);
    }
    zentavo::ClockDisplay* clock(const char* name) const {
        return control<zentavo::ClockDisplay>(*window_, name);
    }
    QAction* command(const char* name) const { return control<QAction>(*window_, name); }
    QPushButton* trigger() const { return control<QPushButton>(*window_, "Command1"); }
    zentavo::DisplayTick* tick() const { return control<zentavo::DisplayTick>(*window_, "Timer1"); }
    // One timeout of the display tick, as its interval elapsing gives it.
    void tickOnce() const { QMetaObject::invokeMethod(tick(), "timeout"); }

    // The right button is the default because it is the one the window counts as a press; tests
    // pass the others to prove that they do nothing.
    void press(Qt::MouseButton button = Qt::RightButton) { QTest::mouseClick(trigger(), button); }
    void pressAfter(Micros elapsed) {
        // The clock moves first: the press takes the time it finds, so |elapsed| becomes the
        // length of the lap that this press ends.
        clock_.advance(elapsed);
        press();
    }
    // The start press, a while after any earlier press, then one lap of each duration.
    void race(std::initializer_list<Micros> laps) {
        // race({10 s, 11 s}) makes three presses, at 1 s, 11 s and 22 s after the call. The first
        // starts a race only while the timer is waiting; in a running race it would end a lap
        // instead.
        pressAfter(kSecond);
        for (const Micros lap : laps) {
            pressAfter(lap);
        }
    }
    // As the window system delivers it: a click, then the second press as a double-click.
    void doubleClick(QWidget* widget, Qt::MouseButton button, QPoint at = {}) {
        // With a null |at|, QTest clicks the middle of the widget.
        QTest::mouseClick(widget, button, {}, at);
        QTest::mouseDClick(widget, button, {}, at);
    }
    void doubleClickRow(zentavo::LapListBox* list, int row) {
        // A scroll area takes its mouse input on the viewport, and visualRowRect() is in the
        // viewport's coordinates. The row must be scrolled into view, or the click falls outside.
        doubleClick(list->viewport(), Qt::LeftButton, list->visualRowRect(row).center());
    }

    // Runs the event loop as main() does; a program that does not end within 5 s fails.
    static int runUntilQuit() {
        QTimer stuck;
        stuck.setSingleShot(true);
        // exec() returns 0 after a normal quit and 1 when this timer had to end the loop, so
        // callers compare the result with 0. The timer is local and dies with the function, so it
        // cannot end a later loop.
        QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        stuck.start(5000);
        return QApplication::exec();
    }

  private slots:
    void init() {
        // Starting from default settings keeps a value changed by one test out of the next.
        settings_ = {};
        settings_.raceTime = 600;
        settings_.averageLimit = "100";
        // Far from zero, so a lap measured from zero instead of from its start press would read
        // about 40000.
        clock_.set(40'000 * kSecond);
        window_ =
            std::make_unique<zentavo::testing::QuietMainWindow>(settings_, clock_, slotFactory_);
        window_->startUp();
        window_->show();
        // The clicks and pixel reads need the window on the screen. If this check fails, QtTest
        // does not run the test itself.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup() { window_.reset(); }

    void windowIsBuiltAsDesigned() {
        const MainWindow& w = *window_;
        QCOMPARE(w.windowTitle(),
                 QString::fromUtf8("Zentavo\u3000Wyxo Ver.2.2 Type B ----Zentavo Project----"));
        QCOMPARE(clock("Text1")->geometry(), QRect(0, 0, 121, 25));
        QCOMPARE(clock("Text2")->geometry(), QRect(128, 0, 121, 25));
        QCOMPARE(list("List2")->geometry(), QRect(0, 32, 49, 172));
        QCOMPARE(list("List1")->geometry(), QRect(48, 32, 73, 172));
        // List3 lies exactly over List1, as the sort command shows one of them and hides the
        // other.
        QCOMPARE(list("List3")->geometry(), list("List1")->geometry());
        QCOMPARE(figure(w, 4)->geometry(), QRect(128, 96, 113, 17));
        QCOMPARE(trigger()->geometry(), QRect(256, 0, 201, 204));
        QVERIFY(w.centralWidget()->width() >= 462 && w.centralWidget()->height() >= 207);
        const QRect screen = w.screen()->geometry();
        // Integer division, as the window itself must use: a window 463 wide on a screen 1920 wide
        // stands at (1920 - 463) / 2 = 728.
        QCOMPARE(w.pos(),
                 QPoint((screen.width() - w.width()) / 2, (screen.height() - w.height()) / 2));
        QCOMPARE(trigger()->text(), QStringLiteral("Right Mouse Click"));
        QCOMPARE(trigger()->cursor().shape(), Qt::SizeAllCursor);
        // Before the first lap the captions are bare names; once there are laps they carry a colon
        // and a value.
        QCOMPARE(captions(w), QStringList({"Best", "Best2", "Best3", "Worst", "Average"}));
        QCOMPARE(figure(w, 0)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(figure(w, 4)->palette().color(QPalette::WindowText), QColor(192, 64, 0));
        QCOMPARE(list("List3")->palette().color(QPalette::Text), QColor(0, 0, 255));
        QVERIFY(QFontInfo(figure(w, 1)->font()).fixedPitch());
        QVERIFY(clock("Text1")->isReadOnly() && clock("Text2")->isReadOnly());
        QVERIFY(list("List3")->isHidden());
        QVERIFY(list("List1")->isVisible());
        QVERIFY(tick()->isActive());
        QCOMPARE(tick()->interval(), 10);
        QCOMPARE(tick()->timerType(), Qt::PreciseTimer);
        // The clocks follow the race clock: the program wakes only when a frame can show them.
        QCOMPARE(tick()->wakeInterval(), clock("Text2")->frameInterval());
        // interval() still reads 10 although the wake-ups are at least 50 ms apart, so the two
        // must not be taken for each other.
        QVERIFY(tick()->wakeInterval() >= 50);
        QVERIFY(clock("Text1")->text().isEmpty() && clock("Text2")->text().isEmpty());
    }

    void rightPressesListLaps() {
        race({12'349'000, 11 * kSecond});
        // Times are cut to hundredths, not rounded: 12.349 shows as 12.34. Trailing zeros go too,
        // so 11.00 shows as 11.
        QCOMPARE(texts(list("List1")), QStringList({"12.34", "11"}));
        QCOMPARE(texts(list("List2")), QStringList({"1", "2"}));
        // A new lap is selected in List1 and List2, while List3 takes no selection.
        QCOMPARE(selectedRow(list("List1")), 1);
        QCOMPARE(selectedRow(list("List2")), 1);
        QCOMPARE(selectedRow(list("List3")), -1);
        // The average is (12.349 + 11) / 2 = 11.6745, cut to 11.67. With two laps, Best3 still
        // reads 100.
        QCOMPARE(captions(*window_), QStringList({"Best   :11", "Best2  :12.34", "Best3  :100",
                                                  "Worst  :12.34", "Average:11.67"}));
    }

    // Each lap's number stays beside its time (or, sorted, the time of that rank) however either
    // list is scrolled, and a new lap is fully in view in both, with small and large fonts.
    void numbersAndTimesScrollTogether_data() {
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<int>("fontPixels");
        // A font size of 0 leaves the window's font as it is.
        QTest::newRow("lap order") << false << 0;
        QTest::newRow("sorted") << true << 0;
        QTest::newRow("lap order, large font") << false << 20;
        QTest::newRow("sorted, large font") << true << 20;
    }
    void numbersAndTimesScrollTogether() {
        QFETCH(bool, sorted);
        QFETCH(int, fontPixels);
        if (fontPixels > 0) {
            QFont font = window_->font();
            font.setPixelSize(fontPixels);
            window_->setFont(font);
        }
        // The start press needs no wait, as a fresh window has had no earlier press.
        press();
        for (int lap = 0; lap < 30; ++lap) {
            // Laps grow from 10 s in steps of 0.37 s and wrap before 15 s: lap 13 takes 14.81 s
            // and lap 14 takes 10.18 s. So the order by time differs from the order of the laps,
            // and no two times are equal.
            pressAfter(10 * kSecond + (lap * 370'000) % 5'000'000);
        }
        if (sorted) {
            command("M_edit_sort")->trigger();
        }
        zentavo::LapListBox* numbers = list("List2");
        zentavo::LapListBox* times = list(sorted ? "List3" : "List1");
        // What is wrong with the two lists after |step|: rows not side by side, or the newest
        // row not fully in view; empty when nothing is.
        const auto misplaced = [&](const char* step, bool newestInView) {
            // Layout and scrolling may still be queued, so they are let through before the rows
            // are measured.
            QCoreApplication::processEvents();
            QString wrong;
            // Row 0 may lie far above the viewport, with a negative top. Equal tops mean that both
            // lists are scrolled by the same distance.
            if (numbers->visualRowRect(0).top() != times->visualRowRect(0).top()) {
                wrong = QStringLiteral("%1: lap numbers from row %2, times from row %3")
                            .arg(QString::fromLatin1(step))
                            .arg(numbers->rowAt(QPoint(1, 1)))
                            .arg(times->rowAt(QPoint(1, 1)));
            }
            for (const zentavo::LapListBox* shown : {numbers, times}) {
                // In List3 the last row is the slowest lap, since its rows stand by rank; in List1
                // and List2 it is the latest.
                const QRect newest = shown->visualRowRect(shown->count() - 1);
                if (newestInView &&
                    (newest.top() < 0 || newest.bottom() > shown->viewport()->rect().bottom())) {
                    wrong += QStringLiteral(" %1: the newest row of %2 is not fully in view")
                                 .arg(QString::fromLatin1(step), shown->objectName());
                }
            }
            return wrong;
        };
        QCOMPARE(misplaced("the race", true), QString());
        numbers->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
        QCOMPARE(misplaced("a page up on the lap numbers", false), QString());
        // Two lists that both ignored the page step would still agree with each other, so the top
        // row is checked as well.
        QVERIFY(numbers->rowAt(QPoint(1, 1)) < 20);
        times->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        QCOMPARE(misplaced("the times scrolled to the top", false), QString());
        QCOMPARE(numbers->rowAt(QPoint(1, 1)), 0);
        // Both lists stand at the top here, so the new lap has to bring the last row back into
        // view by itself.
        pressAfter(11 * kSecond);
        QCOMPARE(misplaced("a new lap", true), QString());
    }

    // A screen reader names every control: its caption, or what it shows; the lists' rows are
    // list items named by their texts.
    void everyControlHasAnAccessibleName() {
        race({12 * kSecond, 11 * kSecond});
        QStringList unnamed;
        // A std::function, because the lambda has to call itself for the children.
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
            const QAccessible::Role role = node->role();
            // Nodes with the Client role may go without a name. The unnamed ones are gathered
            // instead of failing at the first, so one run reports them all.
            if (role != QAccessible::Client && node->text(QAccessible::Name).isEmpty()) {
                unnamed << QStringLiteral("%1 %2").arg(role).arg(
                    node->object() != nullptr ? node->object()->objectName() : QString());
            }
            for (int i = 0; i < node->childCount(); ++i) {
                walk(node->child(i));
            }
        };
        walk(QAccessible::queryAccessibleInterface(window_.get()));
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
        QAccessibleInterface* times = QAccessible::queryAccessibleInterface(list("List1"));
        QCOMPARE(times->role(), QAccessible::List);
        // Two laps give two children, so a row's index is also its child index; child 1 is the
        // newest lap and therefore the selected one.
        QCOMPARE(times->childCount(), 2);
        QCOMPARE(times->child(1)->text(QAccessible::Name), QStringLiteral("11"));
        QVERIFY(times->child(1)->state().selected);
        QCOMPARE(QAccessible::queryAccessibleInterface(clock("Text2"))->text(QAccessible::Value),
                 clock("Text2")->text());
    }

    // A press repaints the new row and the row that lost the selection in each list, the
    // captions that changed, the clocks and a scroll bar whose handle moved, and nothing behind
    // them, in one update of the window.
    void pressRepaintsOnlyWhatChanged_data() {
        QTest::addColumn<int>("laps");
        QTest::newRow("a few laps") << 3;
        QTest::newRow("scrolling lists") << 40;
        QTest::newRow("a long race") << 400;
    }
    void pressRepaintsOnlyWhatChanged() {
        QFETCH(int, laps);
        press();
        for (int lap = 0; lap < laps; ++lap) {
            // Laps repeat in a cycle of seven from 10 s to 10.78 s, so the 11.11 s lap measured
            // below is the slowest. It changes Worst and leaves the three best times alone.
            pressAfter(10 * kSecond + static_cast<Micros>(lap % 7) * 130'000);
        }
        const QStringList captionsBefore = captions(*window_);
        clock_.advance(11'110'000);
        // Paints still due from the earlier laps are let through first, or they would be counted
        // against the press under test.
        QTest::qWait(50);
        auto watch = std::make_unique<PaintWatch>(window_.get());
        press();
        QTest::qWait(50);
        // The record is copied and the watch removed before the repaints and pixel reads below,
        // which would add paints of their own.
        const std::vector<PaintWatch::Paint> painted = watch->painted;
        watch.reset();
        // The display tick shows the clocks in frames of their own; every other paint of the
        // press is in one update.
        std::set<int> pressFlushes;
        for (const PaintWatch::Paint& paint : painted) {
            if (qobject_cast<zentavo::ClockDisplay*>(paint.widget) == nullptr) {
                // Scroll bars count here too, although their regions are not checked further down.
                pressFlushes.insert(paint.flush);
            }
        }
        QCOMPARE(pressFlushes.size(), std::size_t{1});

        // Where each may paint, in the window's coordinates.
        QRegion allowed;
        for (const char* name : {"List1", "List2"}) {
            zentavo::LapListBox* shown = list(name);
            QWidget* viewport = shown->viewport();
            // The rows of the old and the new selection, and the empty space below them that
            // a scroll uncovers.
            const QRect newest = shown->visualRowRect(shown->count() - 1);
            // Row count() - 2 exists in each case, since the shortest race has four laps by now.
            // The rectangle is cut to the viewport afterwards, as rows may reach past its edge.
            const QRect rows(shown->visualRowRect(shown->count() - 2).topLeft(),
                             QPoint(newest.right(), viewport->height()));
            allowed += rows.intersected(viewport->rect())
                           .translated(viewport->mapTo(window_.get(), QPoint()));
        }
        const QStringList captionsAfter = captions(*window_);
        for (int index = 0; index < 5; ++index) {
            // A caption whose text stayed the same adds nothing to the allowed area, so painting
            // it fails the test.
            if (captionsAfter[index] != captionsBefore[index]) {
                QLabel* label = figure(*window_, index);
                allowed += QRect(label->mapTo(window_.get(), QPoint()), label->size());
            }
        }
        for (const char* name : {"Text1", "Text2"}) {
            allowed += QRect(clock(name)->mapTo(window_.get(), QPoint()), clock(name)->size());
        }
        // Less repainted is no stale pixel left: the screen shows what a whole repaint draws.
        for (const char* name : {"List1", "List2", "Label1(3)", "Label1(4)"}) {
            auto* shown = control<QWidget>(*window_, name);
            // The pixels are taken before the forced repaint. If the press skipped an area that
            // needed painting, the two images differ there.
            const QImage afterPress = shownPixels(*shown);
            shown->repaint();
            QVERIFY2(shownPixels(*shown) == afterPress, name);
        }
        for (const auto& [widget, region, flush] : painted) {
            if (qobject_cast<QScrollBar*>(widget) != nullptr) {
                continue;
            }
            // contains() is already true when the rectangle merely overlaps the allowed area, so
            // it is the subtraction that proves no part lies outside.
            QVERIFY2(allowed.contains(region.boundingRect()) && (region - allowed).isEmpty(),
                     qPrintable(QStringLiteral("%1 painted %2")
                                    .arg(describe(widget), QDebug::toString(region))));
        }
    }

    void otherButtonsChangeNothing() {
        // The idle window comes first, then a running race: a wrong button must neither start a
        // race nor end a lap.
        for (const bool running : {false, true}) {
            if (running) {
                race({10 * kSecond});
            }
            const int lapCount = window_->race().lapTimer().lapCount();
            clock_.advance(5 * kSecond);
            press(Qt::LeftButton);
            press(Qt::MiddleButton);
            doubleClick(trigger(), Qt::LeftButton);
            QCOMPARE(window_->race().lapTimer().lapCount(), lapCount);
            QCOMPARE(window_->race().lapTimer().waiting(), !running);
            QCOMPARE(list("List1")->count(), running ? 1 : 0);
        }
    }

    // A fast sensor's second click comes as a double-click; both clicks are presses.
    void doubleClickOnTheTriggerIsTwoPresses() {
        press();
        pressAfter(5 * kSecond);
        clock_.advance(kSecond / 5);
        // This comes 0.2 s after the previous press. If the double-click event were not handled as
        // a press, List1 would hold the first lap alone.
        QTest::mouseDClick(trigger(), Qt::RightButton);
        QCOMPARE(texts(list("List1")), QStringList({"5", "0.2"}));
    }

    void sortedListShowsTheFastestLapFirst() {
        race({10'500'000, 100'220'000, 9'870'000});
        // The order is by number: sorted as text, 10.5 and 100.22 would come before 9.87. List3 is
        // filled even while it is hidden.
        QCOMPARE(texts(list("List3")), QStringList({"9.87", "10.5", "100.22"}));

        command("M_edit_sort")->trigger();
        QVERIFY(list("List3")->isVisible());
        QVERIFY(list("List1")->isHidden());
        // The 12 s lap goes in at row 2 of List3, between 10.5 and 100.22, but at the end of
        // List1. List2 reads the same in both views: lap numbers beside List1, ranks beside List3.
        pressAfter(12 * kSecond);
        QCOMPARE(texts(list("List3")), QStringList({"9.87", "10.5", "12", "100.22"}));
        QCOMPARE(texts(list("List1")), QStringList({"10.5", "100.22", "9.87", "12"}));
        QCOMPARE(texts(list("List2")), QStringList({"1", "2", "3", "4"}));

        command("M_edit_sort")->trigger();
        QVERIFY(list("List3")->isHidden());
        QVERIFY(list("List1")->isVisible());
    }

    // Without laps the command must not switch the view either, so List1 stays the visible one.
    void sortWithEmptyListsDoesNothing() {
        command("M_edit_sort")->trigger();
        QVERIFY(list("List3")->isHidden());
        QVERIFY(list("List1")->isVisible());
    }

    void clearKeepsTheViewAndTheCaptions() {
        race({10 * kSecond});
        // Gives both clocks a text, so that finding them empty after Clear proves something.
        tickOnce();
        command("M_edit_sort")->trigger();
        const QStringList shown = captions(*window_);

        command("M_clrtime")->trigger();

        QCOMPARE(list("List1")->count() + list("List2")->count() + list("List3")->count(), 0);
        QVERIFY(clock("Text1")->text().isEmpty() && clock("Text2")->text().isEmpty());
        QCOMPARE(captions(*window_), shown);
        QVERIFY(list("List3")->isVisible());
        QVERIFY(window_->race().lapTimer().waiting());
        QVERIFY(tick()->isActive());

        // A race after Clear fills List3 as well as List1, and the old 10 s lap does not come
        // back.
        race({8 * kSecond});
        QCOMPARE(texts(list("List3")), QStringList({"8"}));
        QCOMPARE(texts(list("List1")), QStringList({"8"}));
    }

    void delRemovesTheNewestLapOnceFromListsAndFigures() {
        race({10 * kSecond, 11 * kSecond, 100'220'000});
        // race() leaves the newest lap selected, so Del takes the 100.22 s lap without a click on
        // a list. The average is then (10 + 11) / 2 = 10.5.
        command("M_edit_del")->trigger();
        QCOMPARE(texts(list("List1")), QStringList({"10", "11"}));
        QCOMPARE(texts(list("List2")), QStringList({"1", "2"}));
        QCOMPARE(texts(list("List3")), QStringList({"10", "11"}));
        QCOMPARE(selectedRow(list("List1")), -1);
        QCOMPARE(selectedRow(list("List2")), -1);
        QCOMPARE(captions(*window_), QStringList({"Best   :10", "Best2  :100",
                                                  "Best3  :", "Worst  :11", "Average:10.5"}));

        // The first Del left no row selected, so the second finds nothing to remove and the two
        // together cost one lap.
        command("M_edit_del")->trigger();
        QCOMPARE(list("List1")->count(), 2);
        QCOMPARE(list("List2")->count(), 2);
    }

    void delWithNothingToRemoveDoesNothing() {
        command("M_edit_del")->trigger();
        QCOMPARE(list("List1")->count(), 0);

        race({10 * kSecond, 11 * kSecond});
        // With laps in the lists, the selection alone decides: once it is cleared, Del has no
        // target.
        list("List1")->clearSelection();
        command("M_edit_del")->trigger();
        QCOMPARE(list("List1")->count(), 2);
        QCOMPARE(list("List2")->count(), 2);
    }

    // Del follows List1's selection, hidden or not, and List2 follows it; the lap leaves List3
    // from its own place there.
    void delInTheSortedViewActsOnTheHiddenSelection() {
        race({12 * kSecond, 10 * kSecond, 11 * kSecond});
        command("M_edit_sort")->trigger();
        // Row 0 of List1 is the 12 s lap, which stands at row 2 of List3. Removing row 0 from
        // List3 as well would take the 10 s lap instead. The laps that remain keep their numbers,
        // 2 and 3.
        list("List1")->setCurrentRow(0);
        command("M_edit_del")->trigger();
        QCOMPARE(texts(list("List1")), QStringList({"10", "11"}));
        QCOMPARE(texts(list("List2")), QStringList({"2", "3"}));
        QCOMPARE(texts(list("List3")), QStringList({"10", "11"}));
        QCOMPARE(captions(*window_)[1], QStringLiteral("Best2  :100"));
    }

    void doubleClicksLinkTheSelections() {
        race({10 * kSecond, 11 * kSecond, 12 * kSecond});

        // The race leaves row 2 selected in both lists, so moving to row 0 from one list and to
        // row 1 from the other shows that the link works both ways.
        doubleClickRow(list("List1"), 0);
        QCOMPARE(selectedRow(list("List1")), 0);
        QCOMPARE(selectedRow(list("List2")), 0);

        doubleClickRow(list("List2"), 1);
        QCOMPARE(selectedRow(list("List2")), 1);
        QCOMPARE(selectedRow(list("List1")), 1);

        // A single click selects in the clicked list only.
        QTest::mouseClick(list("List2")->viewport(), Qt::LeftButton, {},
                          list("List2")->visualRowRect(2).center());
        QCOMPARE(selectedRow(list("List2")), 2);
        QCOMPARE(selectedRow(list("List1")), 1);
    }

    // The lap sensor clicks the right button wherever the pointer is; over a list it must not
    // choose the lap that Del removes, nor link the lists.
    void onlyTheLeftButtonSelectsInTheLists() {
        race({10 * kSecond, 11 * kSecond, 12 * kSecond});
        for (zentavo::LapListBox* lapList : {list("List1"), list("List2")}) {
            const QPoint firstRow = lapList->visualRowRect(0).center();
            for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
                QTest::mouseClick(lapList->viewport(), button, {}, firstRow);
                doubleClick(lapList->viewport(), button, firstRow);
                // The drag is tried too, because an item view can also change its selection on a
                // move with a button held down.
                QTest::mousePress(lapList->viewport(), button, {}, firstRow);
                QTest::mouseMove(lapList->viewport(), firstRow + QPoint(0, 1));
                QTest::mouseRelease(lapList->viewport(), button, {}, firstRow);
            }
        }
        // Row 2 is the newest lap, selected by its own press, so Del below still removes 12.
        QCOMPARE(selectedRow(list("List1")), 2);
        QCOMPARE(selectedRow(list("List2")), 2);

        command("M_edit_del")->trigger();
        QCOMPARE(texts(list("List1")), QStringList({"10", "11"}));
    }

    void doubleClickOnListTwoWithListOneEmptyChangesNothing() {
        // The row is put straight into List2, so the double-click points at row 0 of an empty
        // List1.
        list("List2")->addItem(QStringLiteral("7"));
        list("List2")->setCurrentRow(0);
        doubleClickRow(list("List2"), 0);
        QCOMPARE(selectedRow(list("List2")), 0);
        QCOMPARE(list("List1")->count(), 0);
    }

    void stopThenNewRaceAppendsWithLapNumbersFromOne() {
        race({11 * kSecond, 10 * kSecond});
        tickOnce();
        command("M_stop")->trigger();
        // No time passes after the last press, so the frozen race clock is the sum of the laps: 11
        // + 10 = 21.
        QCOMPARE(clock("Text2")->text(), QStringLiteral("21"));
        race({12 * kSecond});
        // The earlier laps stay listed while the numbers begin again at 1. Best begins again as
        // well: it reads 12 although a 10 s lap stands above it in the list.
        QCOMPARE(texts(list("List1")), QStringList({"11", "10", "12"}));
        QCOMPARE(texts(list("List2")), QStringList({"1", "2", "1"}));
        QCOMPARE(captions(*window_).mid(0, 3),
                 QStringList({"Best   :12", "Best2  :100", "Best3  :11"}));
    }

    void ticksRefreshTheClocksWhileRunning() {
        // No race is running yet, so a tick has to leave the clocks empty.
        tickOnce();
        QVERIFY(clock("Text1")->text().isEmpty());

        press();
        // 1.509999 s is cut to 1.50 and shown as 1.5. The next press comes at 2.009999 s and
        // restarts Text1, so 0.25 s later Text1 reads 0.25, while Text2 has gone on to 2.259999
        // and reads 2.25.
        clock_.advance(1'509'999);
        tickOnce();
        QCOMPARE(clock("Text1")->text(), QStringLiteral("1.5"));
        QCOMPARE(clock("Text2")->text(), QStringLiteral("1.5"));

        pressAfter(kSecond / 2);
        clock_.advance(250'000);
        tickOnce();
        QCOMPARE(clock("Text1")->text(), QStringLiteral("0.25"));
        QCOMPARE(clock("Text2")->text(), QStringLiteral("2.25"));
    }

    // A tick of a running race is a frame of both clocks, on the screen when the tick returns,
    // painted without a repaint of the window; the texts Stop freezes reach the screen without
    // a tick.
    void ticksPaintBothClocksInOneFrame() {
        press();
        clock_.advance(1'230'000);
        // Lets the paints of the start press through before the watch begins.
        QTest::qWait(10);
        auto watch = std::make_unique<PaintWatch>(window_.get());
        tickOnce();
        const std::vector<PaintWatch::Paint> painted = watch->painted;
        // The watch ends before grab(), which renders the widget through paint events.
        watch.reset();
        for (const char* name : {"Text1", "Text2"}) {
            zentavo::ClockDisplay* shown = clock(name);
            QCOMPARE(shown->text(), QStringLiteral("1.23"));
            const QImage onScreen = shownPixels(*shown);
            // Images of different formats compare as unequal even with the same pixels, so the
            // grabbed one is converted first.
            QVERIFY2(onScreen == shown->grab().toImage().convertToFormat(onScreen.format()), name);
        }
        // The tick puts the clocks on the screen without a paint event; one arriving here would
        // mean that they went through the window's repaint.
        QVERIFY(std::none_of(painted.begin(), painted.end(), [](const PaintWatch::Paint& paint) {
            return qobject_cast<zentavo::ClockDisplay*>(paint.widget) != nullptr;
        }));

        // The race stands at 1.23 + 3.45 = 4.68 s when Stop freezes it.
        clock_.advance(3'450'000);
        command("M_stop")->trigger();
        zentavo::ClockDisplay* raceClock = clock("Text2");
        QCOMPARE(raceClock->text(), QStringLiteral("4.68"));
        // The stopped text may need the event loop to reach the screen; QTRY_VERIFY keeps the loop
        // running until the pixels agree or its time is up.
        QTRY_VERIFY(shownPixels(*raceClock) ==
                    raceClock->grab().toImage().convertToFormat(shownPixels(*raceClock).format()));
    }

    void tickRunsOnlyWithItsSwitchOn() {
        window_->race().lapTimer().setTickSwitch(false);
        QVERIFY(!tick()->isActive());
        // Restart must not bring the tick back while the switch is off; turning the switch on
        // does, with the interval unchanged.
        command("M_restart")->trigger();
        QVERIFY(!tick()->isActive());
        window_->race().lapTimer().setTickSwitch(true);
        QVERIFY(tick()->isActive());
        QCOMPARE(tick()->interval(), 10);
    }

    void configurationHasItsShortcut() {
        // Shortcuts act in the active window, so a key sent earlier could be lost.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        QSignalSpy configuration(command("M_set_conf"), &QAction::triggered);
        QTest::keyClick(window_.get(), Qt::Key_U, Qt::ControlModifier);
        QCOMPARE(configuration.count(), 1);
        QCOMPARE(command("M_quit")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
    }

    // The calls have their entry between the configuration and the opening screen.
    void setMenuOrder() {
        QStringList entries;
        for (const QAction* action : control<QMenu>(*window_, "M_set")->actions()) {
            // Menu texts may carry & as the mark of a mnemonic, so it is removed before comparing.
            entries << QString(action->text()).remove(QLatin1Char('&'));
        }
        QVERIFY(entries.indexOf(QStringLiteral("Configuration")) <
                entries.indexOf(QStringLiteral("Calls…")));
        QVERIFY(entries.indexOf(QStringLiteral("Calls…")) <
                entries.indexOf(QStringLiteral("Openingform")));
        // indexOf() gives -1 for a missing entry, which would pass as coming first. With
        // Configuration known to be present, the two comparisons above prove that the other
        // entries are present as well.
        QVERIFY(entries.indexOf(QStringLiteral("Configuration")) >= 0);
    }

    void quitShortcutEndsTheProgram() {
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        // Queued to run inside exec(): a quit before the event loop has started would have no
        // effect.
        QTimer::singleShot(0, window_.get(), [this] {
            QTest::keyClick(window_.get(), Qt::Key_Q, Qt::ControlModifier);
        });
        QCOMPARE(runUntilQuit(), 0);
    }

    // Even with another window of the program still open, as the report viewer may be.
    void closingTheWindowEndsTheProgram() {
        // By default Qt ends the program by itself when the last window closes. This widget stays
        // open, so the exit has to come from the main window.
        QWidget viewer;
        viewer.show();
        QTimer::singleShot(0, window_.get(), [this] { window_->close(); });
        QCOMPARE(runUntilQuit(), 0);
    }
};

// The class uses Q_OBJECT and is declared in a .cpp, so its moc output has to be included after
// it.
QTEST_MAIN(TestMainWindow)
#include "main_window_test.moc"
