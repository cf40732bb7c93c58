/*
 * Builds real windows under a light or a dark palette and judges their colours by the pixels they
 * draw. A test sets the application palette first; openWindowWithLaps then builds the window and
 * times eight laps, and the grabbed images go to holdsColour, textContrast or a single pixel
 * check. The palette belongs to the whole application, so cleanup puts the style's standard one
 * back after each test. A main of its own stands in for QTEST_MAIN, because the style and the menu
 * manners have to be set before the tests run.
 */
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <QtTest>
#include <memory>

#include "app/ui/lap_list_box.h"
#include "common/colour_contrast.h"
#include "common/monotonic_clock.h"
#include "common/ui/keyboard_manners.h"
#include "settings/settings.h"
#include "support/control.h"
#include "support/quiet_main_window.h"
#include "support/recording_clip_slot.h"

using zentavo::testing::control;

namespace {

zentavo::Rgb rgbOf(QRgb pixel) { return {qRed(pixel), qGreen(pixel), qBlue(pixel)}; }

// The best contrast any pixel of |image| makes against |background|: that of the text's core.
double textContrast(const QImage& image, const QColor& background) {
    const zentavo::Rgb behind{background.red(), background.green(), background.blue()};
    // An image without pixels returns this 1, which is also the ratio of a colour to itself.
    double best = 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Smoothed glyph edges blend into the background and score low, so the highest ratio
            // counts, not an average.
            best = std::max(best, zentavo::contrastRatio(rgbOf(image.pixel(x, y)), behind));
        }
    }
    return best;
}

// Whether some pixel of |image| is |colour| (within the rounding of text rendering).
bool holdsColour(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // The differences of the three channels are added up. Against (255, 0, 0) a pixel of
            // (250, 4, 3) is off by 5 + 4 + 3 = 12 and still matches; (250, 4, 4) is off by 13 and
            // does not.
            if (std::abs(qRed(pixel) - colour.red()) + std::abs(qGreen(pixel) - colour.green()) +
                    std::abs(qBlue(pixel) - colour.blue()) <=
                12) {
                return true;
            }
        }
    }
    return false;
}

QPalette darkPalette() {
    // setColor without a colour group sets the active, inactive and disabled colours alike, so the
    // theme stays dark when the window has no focus.
    QPalette palette;
    const QColor window(50, 50, 50);  // #323232
    const QColor base(36, 36, 36);    // #242424
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    return palette;
}

}  // namespace

// The designed colours of the figures and the sorted list on a light desktop theme, readable
// ones of the same hue on a dark theme, measured on the drawn pixels.
class TestTheme : public QObject {
    Q_OBJECT

  private:
    zentavo::Settings settings_;
    zentavo::ManualMonotonicClock clock_;
    zentavo::testing::RecordingClipSlotFactory slotFactory_;
    // Declared last, so it is destroyed before the clock and the slot factory it was built with.
    std::unique_ptr<zentavo::MainWindow> window_;

    // The palette under test must be in place before this call, as the window is built, shown and
    // filled here.
    void openWindowWithLaps() {
        settings_.averageLimit = "20";
        // The laps below fall on both sides of this target: 9, 9, 10 and 10 seconds are under it,
        // 11, 12, 12 and 13 over it.
        settings_.targetLapTime = 10.5F;
        window_ =
            std::make_unique<zentavo::testing::QuietMainWindow>(settings_, clock_, slotFactory_);
        window_->startUp();
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        auto* trigger = control<QPushButton>(*window_, "Command1");
        // The first press starts the race and the eight in the loop each end a lap, so nine
        // presses give eight laps.
        QTest::mouseClick(trigger, Qt::RightButton);
        for (const int seconds : {12, 9, 11, 10, 13, 9, 10, 12}) {
            // Only the manual clock moves, so the 86 seconds of racing take no real time.
            // Micros{seconds} makes the product a Micros value: 12 becomes 12,000,000.
            clock_.advance(zentavo::Micros{seconds} * 1'000'000);
            QTest::mouseClick(trigger, Qt::RightButton);
        }
        window_->menuBar()->findChild<QAction*>("M_edit_sort")->trigger();
        // Delivers what the sort has posted, so that a grab shows the finished state.
        QCoreApplication::processEvents();
    }
    // With ZENTAVO_PICTURES set to a folder, the windows as drawn go there for the documentation.
    static void keepPicture(QWidget& window, const char* name) {
        const QString folder = qEnvironmentVariable("ZENTAVO_PICTURES");
        // With the variable unset or empty nothing is written; once a folder is given, a picture
        // that can't be saved fails the test.
        if (!folder.isEmpty()) QVERIFY(window.grab().save(folder + "/" + name));
    }
    QImage grabbed(const char* name) const {
        auto* widget = control<QWidget>(*window_, name);
        auto* list = qobject_cast<zentavo::LapListBox*>(widget);
        // A list draws its rows on its viewport, so grabbing that leaves out the frame and scroll
        // bars, whose colours would otherwise be measured too.
        return (list != nullptr ? list->viewport() : widget)->grab().toImage();
    }

  private slots:
    void cleanup() {
        // The window goes first, so the palette change does not reach a window that is about to be
        // closed.
        window_.reset();
        QApplication::setPalette(QApplication::style()->standardPalette());
    }

    void aLightThemeShowsTheDesignedColours() {
        // No cleanup has run before the first test, so the palette is set here and not taken for
        // granted.
        QApplication::setPalette(QApplication::style()->standardPalette());
        openWindowWithLaps();
        QVERIFY(holdsColour(grabbed("Label1(0)"), QColor(255, 0, 0)));
        QVERIFY(holdsColour(grabbed("Label1(4)"), QColor(192, 64, 0)));
        QVERIFY(holdsColour(grabbed("List3"), QColor(0, 0, 255)));
    }

    void aDarkThemeReadsAtFourAndAHalfToOne() {
        const QPalette dark = darkPalette();
        QApplication::setPalette(dark);
        openWindowWithLaps();
        const struct {
            const char* name;
            QColor background;
        } texts[] = {{"Label1(0)", dark.color(QPalette::Window)},
                     {"Label1(4)", dark.color(QPalette::Window)},
                     {"List3", dark.color(QPalette::Base)}};
        for (const auto& text : texts) {
            // Each text is measured against the role it is drawn on, Window for the labels and
            // Base for the list. The wrong role would give a ratio to a colour that is not behind
            // the text.
            const double contrast = textContrast(grabbed(text.name), text.background);
            QVERIFY2(contrast >= zentavo::kReadableContrast,
                     qPrintable(QStringLiteral("%1 reads at %2:1").arg(text.name).arg(contrast)));
        }
        window_->menuBar()->findChild<QAction*>("M_edit_sort")->trigger();
        keepPicture(*window_, "main-window-dark.png");
    }

    void theChartFollowsADarkTheme() {
        QApplication::setPalette(darkPalette());
        openWindowWithLaps();
        window_->menuBar()->findChild<QAction*>("M_view_chart")->trigger();
        auto* chart = window_->findChild<QChartView*>("LapChartView");
        QVERIFY(chart != nullptr);
        const QImage picture = chart->grab().toImage();
        // Inside the plot, clear of its lines and points.
        const QPoint inside = chart->mapFromScene(
            chart->chart()->mapToScene(chart->chart()->plotArea().topLeft() + QPointF(3, 3)));
        // The point lies 3 to the right of and 3 below the plot's top left corner. It is mapped
        // from the chart to the scene and from there to the view, since plotArea uses the chart's
        // own coordinates.
        const QRgb corner = picture.pixel(inside);
        QVERIFY2(zentavo::isDarkBackground(rgbOf(corner)),
                 qPrintable(QColor(corner).name() + " behind the chart"));
        keepPicture(*chart->window(), "lap-chart-dark.png");
    }
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // One style for both themes, so that only the palette differs.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // As the program draws its menus: their letters underlined only while Alt is held.
    zentavo::underlineMnemonicsWhileAltIsHeld();
    // Made after the application and so destroyed before it; a widget must not outlive its
    // QApplication.
    TestTheme test;
    return QTest::qExec(&test, argc, argv);
}

#include "theme_test.moc"
