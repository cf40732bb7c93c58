/*
 * Drives a whole main window through simulated races and checks that the track display, the lap
 * chart and the CSV export agree with the main window's own lists and labels. Time is a manual
 * clock: the helpers step it and emit the display tick's signal by hand, so a race of minutes runs
 * without waiting for them. A test presses the trigger or a menu action, lets pending events run,
 * then reads texts and chart points back from widgets found by object name. The chart lags behind
 * the race, so tests wait for its drawing interval or poll before they look at it. Modal dialogs
 * block the action that opens them, so their answers are set up beforehand.
 */
#include "track/ui/track_windows.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScatterSeries>
#include <QTimer>
#include <QXYSeries>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "app/ui/clock_display.h"
#include "app/ui/display_tick.h"
#include "app/ui/lap_list_box.h"
#include "app/ui/main_window.h"
#include "common/monotonic_clock.h"
#include "report/report_writer.h"
#include "settings/settings.h"
#include "support/comma_decimal_locale.h"
#include "support/control.h"
#include "support/modal_answer.h"
#include "support/quiet_main_window.h"
#include "support/recording_clip_slot.h"
#include "support/temporary_folder.h"
#include "track/ui/csv_file_dialog.h"
#include "track/ui/track_figure.h"

using zentavo::Micros;
using zentavo::testing::answerModal;
using zentavo::testing::control;

namespace {

// The clock counts microseconds, so a lap of 11.5 s is written 11 * kSecond + 50 * kTick.
constexpr Micros kSecond = 1'000'000;
constexpr Micros kTick = 10'000;

QStringList texts(const zentavo::LapListBox* list) {
    QStringList result;
    for (int row = 0; row < list->count(); ++row) {
        result << list->text(row);
    }
    return result;
}

// The list must hold at least one row; for an empty one this would ask for row -1.
// verifySameAsMainWindow tests the count before it calls this.
QString lastText(const zentavo::LapListBox* list) { return list->text(list->count() - 1); }

// Searches by object name, not by the visible text, so mnemonics and wording may change freely. An
// unknown name gives null, which trigger does not check for.
QAction* menuAction(const QMenuBar* bar, const QString& objectName) {
    return bar->findChild<QAction*>(objectName);
}

// The points of a chart series, as (lap position, lap time).
QList<QPointF> seriesPoints(const QChartView* view, const QString& objectName) {
    // A series that does not exist and one without points both give an empty list. Tests that
    // expect emptiness therefore lean on other checks that find points under the same name.
    for (QAbstractSeries* series : view->chart()->series()) {
        if (series->objectName() == objectName) {
            // The cast is unchecked: the names asked for must belong to line or scatter series,
            // which both derive from QXYSeries.
            return static_cast<QXYSeries*>(series)->points();
        }
    }
    return {};
}

std::string fileBytes(const std::filesystem::path& file) {
    // Binary mode keeps the carriage returns, so the comparison with the expected \r\n line ends
    // holds on every platform.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

// Qt Test uses one object of this class for all its test functions, so whatever init does not set
// anew would carry over from one test to the next.
class TestTrackWindows : public QObject {
    Q_OBJECT

  private:
    // The window is built on this very object and not on a snapshot: a test changes raceTime here
    // later and expects the open display to follow.
    zentavo::Settings settings_;
    zentavo::ManualMonotonicClock clock_;
    zentavo::testing::RecordingClipSlotFactory slotFactory_;
    // Declared after the settings, clock and slot factory it is given, so it is destroyed before
    // them even if cleanup has not run.
    std::unique_ptr<zentavo::MainWindow> window_;

    // The trigger answers to the right button, hence the default. Events are processed afterwards
    // so that queued updates have arrived before the caller compares anything.
    void press(Qt::MouseButton button = Qt::RightButton) {
        QTest::mouseClick(control<QPushButton>(*window_, "Command1"), button);
        QCoreApplication::processEvents();
    }
    // Moves the clock on tick by tick, as the display tick does.
    void run(Micros elapsed) {
        // Emits the timer's signal directly once per step, so 12 s are 1200 ticks with no real
        // waiting. A time that is not a multiple of kTick is rounded up to the next one.
        for (Micros done = 0; done < elapsed; done += kTick) {
            clock_.advance(kTick);
            QMetaObject::invokeMethod(control<zentavo::DisplayTick>(*window_, "Timer1"), "timeout");
        }
        QCoreApplication::processEvents();
    }
    // The first press starts the race and each further one ends a lap, so three laps take four
    // presses. The race is left running: a later run followed by a press adds another lap.
    void race(std::initializer_list<Micros> laps) {
        press();
        for (const Micros lap : laps) {
            run(lap);
            press();
        }
    }
    void trigger(QAction* action) {
        action->trigger();
        QCoreApplication::processEvents();
    }
    // Gives null if no display appeared. The display is a child of the main window, so resetting
    // window_ takes it away too.
    QWidget* openTrackDisplay() {
        trigger(menuAction(window_->menuBar(), "M_view_track"));
        return window_->findChild<QWidget*>("TrackDisplay");
    }
    QChartView* openLapChart() {
        trigger(menuAction(window_->menuBar(), "M_view_chart"));
        return window_->findChild<QChartView*>("LapChartView");
    }
    // The chart draws at most every kChartIntervalMilliseconds; the last change always shows.
    static void waitForChart() {
        // Two intervals leave room for a drawing that was put off by a full interval. This is real
        // time, since the manual clock does not move Qt's timers.
        QTest::qWait(2 * zentavo::TrackWindows::kChartIntervalMilliseconds);
    }
    // The field must exist in the display; the found figure is used without a null check.
    QString shown(const QWidget* display, const char* field) const {
        return display->findChild<zentavo::TrackFigure*>(field)->text();
    }
    // The track display shows the newest row of the main window's lists and its Best figure.
    void verifySameAsMainWindow(const QWidget* display) {
        // A failed QCOMPARE returns from this helper but not from its caller, so a test goes on
        // after a failure here and may report more than one.
        const QString none = QString::fromUtf8("\u2014");
        const bool empty = control<zentavo::LapListBox>(*window_, "List1")->count() == 0;
        QCOMPARE(shown(display, "LapNumber"),
                 empty ? none : lastText(control<zentavo::LapListBox>(*window_, "List2")));
        QCOMPARE(shown(display, "LastLap"),
                 empty ? none : lastText(control<zentavo::LapListBox>(*window_, "List1")));
        if (!empty) {
            // The label carries its caption in the first eight characters: "Best   :13" without
            // them is "13". With no laps the best figure is not compared at all.
            QCOMPARE(shown(display, "Best"), control<QLabel>(*window_, "Label1(0)")->text().mid(8));
        }
    }
    // The chart holds every lap of List1 in its order, one point each.
    void verifyChartHoldsListedLaps(const QChartView* chart) {
        // Laps that count and laps that are excluded are drawn as separate series. Sorting the
        // joined points by lap position restores the order of the list: 12, 11, 13 and the
        // excluded 40 at position 2 become 12, 40, 11, 13.
        QList<QPointF> points =
            seriesPoints(chart, "LapTimes") + seriesPoints(chart, "ExcludedLaps");
        std::sort(points.begin(), points.end(),
                  [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        QStringList charted;
        for (const QPointF& point : points) {
            // Seven significant digits without trailing zeros match the list's way of writing a
            // lap: 11.5 gives "11.5" and 40 gives "40".
            charted << QString::number(point.y(), 'g', 7);
        }
        QCOMPARE(charted, texts(control<zentavo::LapListBox>(*window_, "List1")));
    }

  private slots:
    void init() {
        // Starts from default settings, because a test may have changed them: one sets raceTime to
        // 450.
        settings_ = {};
        settings_.raceTime = 60;
        // The laps of 40 s in these tests are over this limit and are expected among the excluded
        // ones; the other laps they check on the chart are below it.
        settings_.averageLimit = "30";
        settings_.targetLapTime = 12;
        // The comma is there for the CSV tests: a comma-separated file must put this name in
        // quotes.
        settings_.circuitName = "Hill Track, East";
        settings_.driverName = "Marvask";
        clock_.set(40'000 * kSecond);
        window_ =
            std::make_unique<zentavo::testing::QuietMainWindow>(settings_, clock_, slotFactory_);
        window_->startUp();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup() { window_.reset(); }

    void viewMenuFollowsSetWithItsCommands() {
        QStringList bar;
        for (const QAction* action : window_->menuBar()->actions()) {
            bar << action->text();
        }
        QCOMPARE(bar,
                 QStringList({"&File", "&Restart", "&Stop", "&Clear", "&Edit", "Se&t", "&View"}));
        const QMenu* view = window_->menuBar()->actions().last()->menu();
        QVERIFY(view != nullptr);
        QStringList items;
        for (const QAction* action : view->actions()) {
            items << action->text();
        }
        QCOMPARE(items,
                 QStringList({"&Track display", "&Lap chart", QString::fromUtf8("&History\u2026"),
                              QString::fromUtf8("&Web display\u2026"),
                              QString::fromUtf8("&Export CSV\u2026")}));
        QCOMPARE(view->actions().first()->shortcut(), QKeySequence(Qt::Key_F11));
    }

    // Follows one race through every command that changes the lists, comparing the display with
    // the main window after each, so a command that forgets to update the display is found at its
    // own step.
    void trackDisplayFollowsTheRaceThroughDelClearSortAndStop() {
        QWidget* display = openTrackDisplay();
        QVERIFY(display != nullptr);
        QVERIFY(display->isFullScreen());
        QCOMPARE(shown(display, "Remaining"), QStringLiteral("1:00"));

        // The laps add up to 36.5 s of a race of 60 s. The display shows whole seconds, 0:36 gone
        // and 0:24 left, so that its two clocks still add up to the race time.
        race({12 * kSecond, 11 * kSecond + 50 * kTick, 13 * kSecond});
        verifySameAsMainWindow(display);
        QCOMPARE(shown(display, "LastLap"), QStringLiteral("13"));
        QCOMPARE(shown(display, "Best"), QStringLiteral("11.5"));
        QCOMPARE(control<zentavo::ClockDisplay>(*window_, "Text2")->text(), QStringLiteral("36.5"));
        QCOMPARE(shown(display, "RaceClock"), QStringLiteral("0:36"));
        QCOMPARE(shown(display, "Remaining"), QStringLiteral("0:24"));

        // Row 1 is the 11.5 lap, which leaves 12 and 13. The second Del has no selection and must
        // remove nothing; then row 1 is the 13, and the newest lap becomes 12.
        control<zentavo::LapListBox>(*window_, "List1")->setCurrentRow(1);
        trigger(control<QAction>(*window_, "M_edit_del"));
        verifySameAsMainWindow(display);
        trigger(control<QAction>(*window_, "M_edit_del"));  // nothing is selected after a Del
        verifySameAsMainWindow(display);
        control<zentavo::LapListBox>(*window_, "List1")->setCurrentRow(1);
        trigger(control<QAction>(*window_, "M_edit_del"));
        verifySameAsMainWindow(display);
        QCOMPARE(shown(display, "LastLap"), QStringLiteral("12"));

        trigger(control<QAction>(*window_, "M_edit_sort"));
        verifySameAsMainWindow(display);
        // The race stands at 36.5 s, so 30 s more take it to 66.5 s, past its 60 s.
        run(30 * kSecond);
        QCOMPARE(shown(display, "Remaining"), QStringLiteral("Finish"));
        press();
        verifySameAsMainWindow(display);
        // A press after the finish still counts as a lap. It is number 4 although two laps were
        // deleted, so numbers of deleted laps are not given out again.
        QCOMPARE(shown(display, "LapNumber"), QStringLiteral("4"));
        trigger(control<QAction>(*window_, "M_stop"));
        verifySameAsMainWindow(display);
        QCOMPARE(shown(display, "Remaining"), QStringLiteral("Finish"));

        trigger(control<QAction>(*window_, "M_clrtime"));
        verifySameAsMainWindow(display);
        QCOMPARE(shown(display, "RaceClock"), QStringLiteral("0:00"));
        QCOMPARE(shown(display, "Remaining"), QStringLiteral("1:00"));
    }

    // The settings object sends no signal when it changes; the display picks the new time up when
    // the main window is activated. 450 s are 7 minutes and 30 seconds. Activation goes through
    // the window system, so the check polls.
    void aRaceTimeChangedInADialogShowsOnceTheFocusComesBack() {
        QWidget* display = openTrackDisplay();
        QCOMPARE(shown(display, "Remaining"), QStringLiteral("1:00"));
        settings_.raceTime = 450;
        window_->activateWindow();
        QTRY_COMPARE(shown(display, "Remaining"), QStringLiteral("7:30"));
    }

    void aRightPressOnTheTrackDisplayIsAPressOfTheTrigger() {
        QWidget* display = openTrackDisplay();
        // The count before the presses; the check at the end needs just a longer log, whatever was
        // announced on start-up.
        const std::size_t calls = slotFactory_.log.size();
        QTest::mouseClick(display, Qt::LeftButton);
        QTest::mouseClick(display, Qt::MiddleButton);
        QVERIFY(window_->race().lapTimer().waiting());
        QTest::mouseClick(display, Qt::RightButton);
        QVERIFY(!window_->race().lapTimer().waiting());
        run(12 * kSecond);
        // The click lands on a figure inside the display, so this also checks that the figures do
        // not swallow the press.
        QTest::mouseClick(display->findChild<QWidget*>("LastLap"), Qt::RightButton);
        // A quick second press arrives as a double-click and is a lap all the same.
        run(5 * kSecond);
        QTest::mouseDClick(display, Qt::RightButton);
        QCoreApplication::processEvents();
        // The double-click must give exactly one lap: a second one would add a row after the 5.
        QCOMPARE(texts(control<zentavo::LapListBox>(*window_, "List1")), QStringList({"12", "5"}));
        verifySameAsMainWindow(display);
        // The laps were announced as the trigger's are.
        QVERIFY(slotFactory_.log.size() > calls);
    }

    void f11AndEscapeTakeTheDisplayInAndOutOfFullScreen() {
        QWidget* display = openTrackDisplay();
        QVERIFY(display->isFullScreen());
        QTest::keyClick(display, Qt::Key_Escape);
        QVERIFY(!display->isFullScreen());
        QVERIFY(display->isVisible());
        // Escape leaves full screen but must not close the display, also when it is pressed again
        // in a normal window.
        QTest::keyClick(display, Qt::Key_Escape);
        QVERIFY(display->isVisible());
        QTest::keyClick(display, Qt::Key_F11);
        QVERIFY(display->isFullScreen());
        QTest::keyClick(display, Qt::Key_F11);
        QVERIFY(!display->isFullScreen());
    }

    void lastLapDigitsAreAtLeast120PixelsAt1920By1080() {
        QWidget* display = openTrackDisplay();
        // Leaves full screen first so that the sizes set below can take effect.
        QTest::keyClick(display, Qt::Key_Escape);
        // A lap of six characters, so the digits must be large and the text must still fit the
        // width.
        race({112 * kSecond + 34 * kTick});
        for (const QSize size : {QSize(1920, 1080), QSize(1280, 720), QSize(640, 360)}) {
            display->resize(size);
            QCoreApplication::processEvents();
            const auto* lastLap = display->findChild<zentavo::TrackFigure*>("LastLap");
            QCOMPARE(lastLap->text(), QStringLiteral("112.34"));
            const QFontMetrics metrics(lastLap->font());
            const int digitHeight = metrics.tightBoundingRect(QStringLiteral("0")).height();
            // A ninth of the window's height: 120 pixels at 1080, 80 at 720 and 40 at 360.
            QVERIFY2(digitHeight >= size.height() / 9, qPrintable(QString::number(digitHeight)));
            // The display must really have the size asked for; a font that forced a larger minimum
            // size would make the other checks meaningless.
            QCOMPARE(display->size(), size);
            QVERIFY(metrics.horizontalAdvance(lastLap->text()) <= lastLap->width());
            QVERIFY(metrics.height() <= lastLap->height());
            if (size.width() == 1920) {
                QVERIFY2(digitHeight >= 120, qPrintable(QString::number(digitHeight)));
            }
        }
    }

    void lapChartFollowsLapsDelAndClear() {
        QChartView* chart = openLapChart();
        QVERIFY(chart != nullptr);
        // With the limit of 30 the second lap is excluded, and the best is the 11 at position 3.
        // Positions count excluded laps too, so the counted series has a gap at 2.
        race({12 * kSecond, 40 * kSecond, 11 * kSecond, 13 * kSecond});
        waitForChart();
        verifyChartHoldsListedLaps(chart);
        QCOMPARE(seriesPoints(chart, "ExcludedLaps"), QList<QPointF>({QPointF(2, 40)}));
        QCOMPARE(seriesPoints(chart, "BestLap"), QList<QPointF>({QPointF(3, 11)}));
        // Target and average are level lines, each drawn from two points; the height of the first
        // is enough to check.
        const QList<QPointF> target = seriesPoints(chart, "TargetLine");
        QCOMPARE(target.size(), 2);
        QCOMPARE(target.first().y(), 12.0);
        const QList<QPointF> average = seriesPoints(chart, "AverageLine");
        QCOMPARE(average.size(), 2);
        QCOMPARE(QString::number(average.first().y(), 'g', 7),
                 control<QLabel>(*window_, "Label1(4)")->text().mid(8));

        // Row 1 is the 40 s lap, the one excluded lap, so that series must become empty.
        control<zentavo::LapListBox>(*window_, "List1")->setCurrentRow(1);
        trigger(control<QAction>(*window_, "M_edit_del"));
        waitForChart();
        verifyChartHoldsListedLaps(chart);
        QVERIFY(seriesPoints(chart, "ExcludedLaps").isEmpty());

        trigger(control<QAction>(*window_, "M_clrtime"));
        waitForChart();
        verifyChartHoldsListedLaps(chart);
        QVERIFY(seriesPoints(chart, "LapTimes").isEmpty());
        QVERIFY(seriesPoints(chart, "BestLap").isEmpty());
        QVERIFY(seriesPoints(chart, "AverageLine").isEmpty());
    }

    void lapChartShowsTheReportLastOpenedWhileTheRaceListsNoLap() {
        const zentavo::testing::TemporaryFolder folder;
        const auto report = folder.path() / "saved.txt";
        const std::vector<zentavo::LapRow> laps = {{"1", "12.5"}, {"2", "40"}, {"3", "11.25"}};
        std::ofstream(report, std::ios::binary)
            << zentavo::reportText({"Kestrow Park", "Marvask", ""}, laps);
        // Set up before the action is triggered, because the action does not return until its
        // dialog is closed.
        answerModal<QFileDialog>([&](QFileDialog* dialog) {
            dialog->selectFile(QString::fromStdString(report.string()));
            // QFileDialog declares accept as protected while QDialog has it public. The call is
            // virtual, so the file dialog's own handling still runs.
            static_cast<QDialog*>(dialog)->accept();
        });
        trigger(control<QAction>(*window_, "M_open"));
        QChartView* chart = openLapChart();
        QTRY_COMPARE(chart->chart()->title(), QString::fromStdString(report.string()));
        QCOMPARE(seriesPoints(chart, "LapTimes"),
                 QList<QPointF>({QPointF(1, 12.5), QPointF(3, 11.25)}));
        QCOMPARE(seriesPoints(chart, "ExcludedLaps"), QList<QPointF>({QPointF(2, 40)}));
        QCOMPARE(seriesPoints(chart, "BestLap"), QList<QPointF>({QPointF(3, 11.25)}));

        // One listed lap is enough for the race to take the chart from the report; clearing the
        // laps hands it back without opening the file again.
        race({13 * kSecond});
        waitForChart();
        QCOMPARE(chart->chart()->title(), QStringLiteral("This race"));
        verifyChartHoldsListedLaps(chart);
        trigger(control<QAction>(*window_, "M_clrtime"));
        waitForChart();
        QCOMPARE(chart->chart()->title(), QString::fromStdString(report.string()));
    }

    // After Stop, the next start press begins the chart again with the new race alone.
    void lapChartShowsTheRaceInProgressOnly() {
        QChartView* chart = openLapChart();
        race({12 * kSecond, 11 * kSecond});
        trigger(control<QAction>(*window_, "M_stop"));
        waitForChart();
        QCOMPARE(seriesPoints(chart, "LapTimes"), QList<QPointF>({QPointF(1, 12), QPointF(2, 11)}));
        // The next start press comes a while after the last lap's, beyond its bounce time.
        run(kSecond);
        press();
        waitForChart();
        QVERIFY(seriesPoints(chart, "LapTimes").isEmpty());
        QVERIFY(seriesPoints(chart, "BestLap").isEmpty());
        run(13 * kSecond);
        press();
        waitForChart();
        QCOMPARE(seriesPoints(chart, "LapTimes"), QList<QPointF>({QPointF(1, 13)}));
        // The new race's best is its own 13, not the 11 of the race before.
        QCOMPARE(seriesPoints(chart, "BestLap"), QList<QPointF>({QPointF(1, 13)}));
        QCOMPARE(control<QLabel>(*window_, "Label1(0)")->text(), QStringLiteral("Best   :13"));
    }

    // Presses quicker than ten a second are drawn together; the last always shows.
    void lapChartDrawsAtMostTenTimesASecond() {
        QChartView* chart = openLapChart();
        press();
        // Lets the drawing caused by the start press happen before the counting begins.
        waitForChart();
        QXYSeries* laps = nullptr;
        for (QAbstractSeries* series : chart->chart()->series()) {
            if (series->objectName() == "LapTimes") {
                laps = static_cast<QXYSeries*>(series);
            }
        }
        QVERIFY(laps != nullptr);
        int drawings = 0;
        // A drawing may either append a point or replace them all, so both signals are counted.
        connect(laps, &QXYSeries::pointAdded, this, [&] { ++drawings; });
        connect(laps, &QXYSeries::pointsReplaced, this, [&] { ++drawings; });
        QElapsedTimer burst;
        burst.start();
        constexpr int kPresses = 30;
        for (int i = 0; i < kPresses; ++i) {
            run(12 * kSecond);
            press();
        }
        const qint64 took = burst.elapsed();
        QTRY_COMPARE(laps->points().size(), kPresses);
        QCOMPARE(laps->points().constLast(), QPointF(kPresses, 12));
        // One drawing may come at the start of the burst and one after its end, with one per
        // interval between. If the interval is 100 ms, a burst of 450 ms allows 2 + 4 = 6 drawings
        // for 30 laps.
        QVERIFY2(drawings <= 2 + took / zentavo::TrackWindows::kChartIntervalMilliseconds,
                 qPrintable(QStringLiteral("%1 drawings in %2 ms").arg(drawings).arg(took)));
    }

    // The chart of a report is read away from the window's thread: the command returns before
    // it is built, and it shows once it is.
    void aReportsChartIsBuiltAwayFromTheWindowsThread() {
        QChartView* chart = openLapChart();
        auto* trackWindows = window_->findChild<zentavo::TrackWindows*>();
        QVERIFY(trackWindows != nullptr);
        std::vector<zentavo::LapRow> rows;
        for (int lap = 1; lap <= 20'000; ++lap) {
            // Every third lap is excluded, which leaves 13,334 counted laps, far more than the
            // plot has room for.
            rows.push_back({std::to_string(lap), lap % 3 == 0 ? "40" : "12.5"});
        }
        const std::string report = zentavo::reportText({"Kestrow Park", "Marvask", ""}, rows);
        trackWindows->setOpenedFile(report, QStringLiteral("long.txt"));
        // No events have been processed since the call, so a finished chart could not have been
        // handed to the window yet.
        QVERIFY(chart->chart()->title() != QStringLiteral("long.txt"));
        // Reading twenty thousand laps takes a while on a slowed (sanitized) build.
        QTRY_COMPARE_WITH_TIMEOUT(chart->chart()->title(), QStringLiteral("long.txt"), 120'000);
        const QList<QPointF> counted = seriesPoints(chart, "LapTimes");
        QVERIFY(!counted.isEmpty());
        // A long race is thinned to at most two points for each pixel of the plot's width.
        QVERIFY(counted.size() <= 2 * chart->chart()->plotArea().width());
        // All counted laps tie at 12.5; the first of them is marked as the best.
        QCOMPARE(seriesPoints(chart, "BestLap"), QList<QPointF>({QPointF(1, 12.5)}));

        // A report opened while another is read replaces it; a text that is no report charts
        // nothing and leaves the race on the chart.
        trackWindows->setOpenedFile(report, QStringLiteral("first.txt"));
        const std::vector<zentavo::LapRow> oneLap = {{"1", "20"}};
        trackWindows->setOpenedFile(zentavo::reportText({"C", "D", ""}, oneLap),
                                    QStringLiteral("second.txt"));
        QTRY_COMPARE(chart->chart()->title(), QStringLiteral("second.txt"));
        QCOMPARE(seriesPoints(chart, "LapTimes"), QList<QPointF>({QPointF(1, 20)}));
        trackWindows->setOpenedFile("just a note", QStringLiteral("note.txt"));
        QTRY_COMPARE(chart->chart()->title(), QStringLiteral("This race"));
    }

    // Races chosen elsewhere stay on the chart while the race goes on, until View > Lap chart.
    void chosenRacesStayOnTheChartUntilLapChartIsChosen() {
        auto* trackWindows = window_->findChild<zentavo::TrackWindows*>();
        std::vector<zentavo::ChartRace> races(2);
        races[0].name = "first";
        races[1].name = "second";
        const std::vector<zentavo::ListedLap> laps = {{"1", "12", 12, true, 12.0F, 0}};
        // Both races share the same data, as the test is about which races are shown and not about
        // their points.
        races[0].data = races[1].data = zentavo::lapChartData(laps, 12.0F, 12.0F, 12);
        // This call must open the chart window by itself; no menu command has been used before the
        // visibility check.
        trackWindows->showRacesOnLapChart(races, QStringLiteral("Two races"));
        QChartView* chart = window_->findChild<QChartView*>("LapChartView");
        QVERIFY(chart != nullptr && chart->isVisible());
        race({13 * kSecond});
        waitForChart();
        QCOMPARE(chart->chart()->title(), QStringLiteral("Two races"));
        QVERIFY(seriesPoints(chart, "LapTimes").isEmpty());
        openLapChart();
        // Checked without waiting: choosing the command redraws the chart at once, including the
        // lap of 13 s run while the other races were shown.
        QCOMPARE(chart->chart()->title(), QStringLiteral("This race"));
        QCOMPARE(seriesPoints(chart, "LapTimes"), QList<QPointF>({QPointF(1, 13)}));
    }

    void exportCsvWritesTheListedLaps() {
        const zentavo::testing::TemporaryFolder folder;
        race({12 * kSecond + 30 * kTick, 40 * kSecond, 9 * kSecond + 87 * kTick});
        control<zentavo::LapListBox>(*window_, "List1")->setCurrentRow(0);
        trigger(control<QAction>(*window_, "M_edit_del"));
        // Chosen without an extension; the export adds .csv, as the name read back shows.
        const QString chosen = QString::fromStdString((folder.path() / "race").string());
        answerModal<QFileDialog>([&](QFileDialog* dialog) {
            QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
            dialog->selectFile(chosen);
            static_cast<QDialog*>(dialog)->accept();
        });
        trigger(menuAction(window_->menuBar(), "M_view_csv"));
        // Lap numbers stay as they were after the first lap is deleted, but the best so far is
        // worked out from the laps left: 40.00 and not 12.30. A lap that does not count in the
        // average can still be the best so far.
        QCOMPARE(fileBytes(folder.path() / "race.csv"),
                 std::string("Lap,Lap time (s),Best so far (s),Counts in average,Circuit,Driver\r\n"
                             "2,40.00,40.00,no,\"Hill Track, East\",Marvask\r\n"
                             "3,9.87,9.87,yes,\"Hill Track, East\",Marvask\r\n"));
    }

    // In a language that writes a decimal comma, the second kind of the type list is what its
    // spreadsheets read as numbers; the first stays as it always was.
    void exportCsvOffersTheKindOfThisLanguagesSpreadsheets() {
        const zentavo::testing::CommaDecimalLocale comma;
        QVERIFY2(comma.failure().empty(), comma.failure().c_str());
        const zentavo::testing::TemporaryFolder folder;
        race({12 * kSecond + 30 * kTick, 9 * kSecond + 87 * kTick});
        const auto nameOf = [](const char* filter) {
            // Compares addresses and not characters, which works because the loop takes its values
            // from the same two constants.
            return std::string(filter == zentavo::kThisLanguageFilter ? "language" : "point");
        };
        for (const char* filter : {zentavo::kThisLanguageFilter, zentavo::kCommaAndPointFilter}) {
            answerModal<QFileDialog>([&](QFileDialog* dialog) {
                QCOMPARE(dialog->nameFilters().mid(0, 2),
                         QStringList({"CSV (comma, decimal point) (*.csv)",
                                      "CSV for this language's spreadsheets (*.csv)"}));
                dialog->selectNameFilter(QString::fromUtf8(filter));
                dialog->selectFile(
                    QString::fromStdString((folder.path() / nameOf(filter)).string()));
                static_cast<QDialog*>(dialog)->accept();
            });
            trigger(menuAction(window_->menuBar(), "M_view_csv"));
            // With a decimal comma the separator becomes a semicolon, and the circuit's comma then
            // needs no quotes.
            const std::string expected =
                filter == zentavo::kThisLanguageFilter
                    ? "Lap;Lap time (s);Best so far (s);Counts in average;Circuit;Driver\r\n"
                      "1;12,30;12,30;yes;Hill Track, East;Marvask\r\n"
                      "2;9,87;9,87;yes;Hill Track, East;Marvask\r\n"
                    : "Lap,Lap time (s),Best so far (s),Counts in average,Circuit,Driver\r\n"
                      "1,12.30,12.30,yes,\"Hill Track, East\",Marvask\r\n"
                      "2,9.87,9.87,yes,\"Hill Track, East\",Marvask\r\n";
            QCOMPARE(fileBytes(folder.path() / (nameOf(filter) + ".csv")), expected);
        }
    }

    void aFailedExportIsReportedWithTheReportsWarning() {
        zentavo::testing::TemporaryFolder folder;
        race({12 * kSecond});
        const auto target = folder.path() / "race.csv";
        QVERIFY(folder.makeUnwritable());
        QString warning;
        answerModal<QFileDialog>([&](QFileDialog* dialog) {
            // The warning box opens while the file dialog's action is still running, so its answer
            // is set up from inside the first handler, before the dialog is accepted.
            answerModal<QMessageBox>([&](QMessageBox* box) {
                warning = box->windowTitle() + "|" + box->text();
                box->accept();
            });
            dialog->selectFile(QString::fromStdString(target.string()));
            static_cast<QDialog*>(dialog)->accept();
        });
        trigger(menuAction(window_->menuBar(), "M_view_csv"));
        // Made writable again before the checks, since a failing check returns from the test at
        // once.
        folder.makeWritable();
        QVERIFY2(warning.startsWith("Zentavo File Save|The laps could not be saved to " +
                                    QString::fromStdString(target.string())),
                 qPrintable(warning));
        QVERIFY(!std::filesystem::exists(target));
    }
};

QTEST_MAIN(TestTrackWindows)
#include "track_windows_test.moc"
