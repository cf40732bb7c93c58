/*
 * Stores the places of the open windows with one main window and restores them into another, which
 * stands for the next run of the program. The place file carries them across, either written by
 * keep or put there by hand to hold places off the screen or text that is no place at all. Each
 * test gets a temporary folder of its own, so no file passes from one test to the next.
 */
#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QScreen>
#include <QtTest>
#include <fstream>
#include <memory>

#include "app/ui/window_places_keeper.h"
#include "common/monotonic_clock.h"
#include "settings/settings.h"
#include "support/quiet_main_window.h"
#include "support/recording_clip_slot.h"
#include "support/temporary_folder.h"

// The windows come back where they stood at the last end of the program.
class TestWindowPlaces : public QObject {
    Q_OBJECT

  private:
    zentavo::Settings settings_;
    zentavo::ManualMonotonicClock clock_;
    zentavo::testing::RecordingClipSlotFactory slotFactory_;
    std::unique_ptr<zentavo::testing::TemporaryFolder> folder_;

    // Builds the path and creates nothing, so a test that writes the file by hand first makes its
    // parent folder.
    std::filesystem::path file() const {
        return folder_->path() / "zentavo" / "window-places.conf";
    }
    // The window is started but not shown, which lets a caller restore the places before show().
    std::unique_ptr<zentavo::MainWindow> startedWindow() {
        auto window =
            std::make_unique<zentavo::testing::QuietMainWindow>(settings_, clock_, slotFactory_);
        window->startUp();
        return window;
    }
    // Null when the window has no child of that name, hence the null checks before its visibility
    // or geometry is read.
    QWidget* chartOf(const zentavo::MainWindow& window) const {
        return window.findChild<QWidget*>("LapChart");
    }

  private slots:
    void init() { folder_ = std::make_unique<zentavo::testing::TemporaryFolder>(); }
    void cleanup() { folder_.reset(); }

    void theMainWindowAndAnOpenChartComeBack() {
        const zentavo::WindowPlacesKeeper keeper(file());
        const QRect mainPlace(60, 70, 470, 280);
        const QRect chartPlace(200, 150, 500, 320);
        {
            const auto window = startedWindow();
            window->show();
            window->setGeometry(mainPlace);
            window->menuBar()->findChild<QAction*>("M_view_chart")->trigger();
            chartOf(*window)->setGeometry(chartPlace);
            // keep reads the live windows, so it comes before the end of this block, which
            // destroys them.
            keeper.keep(*window);
        }
        const auto window = startedWindow();
        keeper.restore(*window);
        window->show();
        QCOMPARE(window->geometry(), mainPlace);
        // Nobody chose the chart from this window's menu, so a visible chart can only come from
        // restore.
        QVERIFY(chartOf(*window) != nullptr && chartOf(*window)->isVisible());
        QCOMPARE(chartOf(*window)->geometry(), chartPlace);
        // The track display was not open, so it stays closed.
        QVERIFY(window->findChild<QWidget*>("TrackDisplay") == nullptr);
    }

    void aClosedWindowStaysClosed() {
        const zentavo::WindowPlacesKeeper keeper(file());
        {
            const auto window = startedWindow();
            window->show();
            window->menuBar()->findChild<QAction*>("M_view_chart")->trigger();
            // This first keep records the chart as open. The second one has to replace that
            // record, or the chart would come back.
            keeper.keep(*window);
            chartOf(*window)->close();
            QCoreApplication::processEvents();
            // processEvents leaves DeferredDelete events waiting, so a chart that closes through
            // deleteLater would still be found as a child without this call.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            keeper.keep(*window);
        }
        const auto window = startedWindow();
        keeper.restore(*window);
        QVERIFY(chartOf(*window) == nullptr || !chartOf(*window)->isVisible());
    }

    void aPlaceOnAScreenThatIsGoneIsPassedOver() {
        std::filesystem::create_directories(file().parent_path());
        // Both places are far off: the main window's would end at x = -4000 + 470 = -3530 and y =
        // -3000 + 280 = -2720, and the chart's begins at x = 9000.
        std::ofstream(file()) << "Form1 -4000 -3000 470 280 1 0\nLapChart 9000 100 500 320 1 0\n";
        // Started without a restore, this window shows where one opens by default.
        const auto centred = startedWindow();
        const QRect centredPlace = centred->geometry();
        const auto window = startedWindow();
        zentavo::WindowPlacesKeeper(file()).restore(*window);
        QCOMPARE(window->geometry(), centredPlace);
        // Open as it was, where a new one opens.
        QVERIFY(chartOf(*window) != nullptr);
        // Any overlap with the screen will do, as the test does not fix the exact default place of
        // a chart.
        QVERIFY(
            QGuiApplication::primaryScreen()->geometry().intersects(chartOf(*window)->geometry()));
    }

    void aMissingOrBrokenFileChangesNothing() {
        const auto centred = startedWindow();
        std::filesystem::create_directories(file().parent_path());
        // The length is given because the text begins with a null character; without it the string
        // would end there and the file would be empty.
        std::ofstream(file()) << std::string("\0\xff\n\n not a place", 15);
        const auto window = startedWindow();
        zentavo::WindowPlacesKeeper(file()).restore(*window);
        // Neither this file nor its folder exists. Both restores act on the same window, so the
        // one comparison below covers the broken and the missing file.
        zentavo::WindowPlacesKeeper(folder_->path() / "none" / "window-places.conf")
            .restore(*window);
        QCOMPARE(window->geometry(), centred->geometry());
    }
};

QTEST_MAIN(TestWindowPlaces)
#include "window_places_test.moc"
