/*
 * Shows lap data in the lap chart window and reads back what the chart then holds. The tests build
 * laps from plain seconds, turn them into chart data with lapChartData and pass that to showChart
 * or showRaces. After the pending events have run, they look up series by object name and check
 * points, axes, title and legend. Each test gets a new, exposed window, since the number of points
 * depends on the real width of the plot.
 */
#include "track/ui/lap_chart_window.h"

#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QValueAxis>
#include <QXYSeries>
#include <QtTest>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "track/lap_chart_data.h"

namespace {

// Series come back in the order the chart holds them, so entry i can be matched to race i. The
// cast is unchecked: pass only names that belong to line or scatter series.
QList<QXYSeries*> seriesNamed(const QChart* chart, const QString& objectName) {
    QList<QXYSeries*> found;
    for (QAbstractSeries* series : chart->series()) {
        if (series->objectName() == objectName) {
            found << static_cast<QXYSeries*>(series);
        }
    }
    return found;
}

// A missing series and an empty one both give an empty list, so a test that needs the series to be
// there must also check that it has points.
QList<QPointF> pointsOf(const QChart* chart, const QString& objectName) {
    const QList<QXYSeries*> found = seriesNamed(chart, objectName);
    return found.isEmpty() ? QList<QPointF>{} : found.first()->points();
}

QValueAxis* timeAxis(const QChart* chart) {
    // The chart must already have a vertical value axis: constFirst() needs a non-empty list and
    // the cast is unchecked.
    return static_cast<QValueAxis*>(chart->axes(Qt::Vertical).constFirst());
}

QValueAxis* lapAxis(const QChart* chart) {
    return static_cast<QValueAxis*>(chart->axes(Qt::Horizontal).constFirst());
}

// Laps as a report lists them: lap numbers up from 1, each with its time.
std::vector<zentavo::ListedLap> laps(const std::vector<float>& seconds, float averageLimit) {
    std::vector<zentavo::ListedLap> result;
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        // The comparison is strict, so a lap exactly at the limit is marked as not in the average.
        result.push_back(
            {std::to_string(i + 1), "", seconds[i], seconds[i] < averageLimit, std::nullopt, 0});
    }
    return result;
}

}  // namespace

class TestLapChartWindow : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<zentavo::LapChartWindow> window_;

    // Looked up by object name at each call; the view must exist, as the result is used without a
    // null check.
    QChart* chart() const { return window_->findChild<QChartView*>("LapChartView")->chart(); }

  private slots:
    void init() {
        window_ = std::make_unique<zentavo::LapChartWindow>();
        window_->show();
        // Until the window is exposed the plot may have no real size, and the tests below measure
        // its width.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup() { window_.reset(); }

    // A long report whose laps are mostly over the average limit: every series, the excluded
    // laps' markers too, holds at most two points per pixel column of the plot.
    void everySeriesHoldsAtMostTwoPointsPerColumn() {
        constexpr int kLaps = 50'000;
        std::vector<float> seconds;
        seconds.reserve(kLaps);
        for (int i = 0; i < kLaps; ++i) {
            // Every tenth lap takes 12.0 to 12.6 s and the others 40 to 44 s. With the limit of 30
            // s that makes 5,000 laps in the average and 45,000 outside it.
            seconds.push_back(i % 10 == 0 ? 12.0F + static_cast<float>(i % 7) / 10
                                          : 40.0F + static_cast<float>(i % 5));
        }
        const auto listed = laps(seconds, 30);
        window_->showChart(zentavo::lapChartData(listed, 12.0F, 12.3F, 15),
                           QStringLiteral("long.txt"));
        QCoreApplication::processEvents();
        const qreal columns = chart()->plotArea().width();
        // Guards the check below: a plot not yet laid out would give a width, and so a limit, that
        // means nothing.
        QVERIFY(columns > 100);
        for (const char* name : {"LapTimes", "ExcludedLaps", "BestLap", "TargetLine"}) {
            const QList<QPointF> points = pointsOf(chart(), name);
            // A plot 600 pixels wide, for example, may hold 1,200 points in a series, far fewer
            // than the 50,000 laps.
            QVERIFY2(points.size() <= 2 * columns, name);
            QVERIFY2(!points.isEmpty(), name);
        }
        // The shortest and the longest lap are still drawn.
        double shortest = 1e9;
        double longest = 0;
        // Both series are needed: the 12.0 s laps are in the average and the 44.0 s laps are not.
        // Thinning that merely skipped laps could lose either extreme.
        for (const QPointF& point :
             pointsOf(chart(), "LapTimes") + pointsOf(chart(), "ExcludedLaps")) {
            shortest = std::min(shortest, point.y());
            longest = std::max(longest, point.y());
        }
        QCOMPARE(shortest, 12.0);
        QCOMPARE(longest, 44.0);

        // A narrower plot groups more laps into each column.
        window_->resize(360, 300);
        // A resize may take effect later, so this waits for the narrower plot first and then for
        // the points to follow. The limit is worked out anew from the current width at each try.
        QTRY_VERIFY(chart()->plotArea().width() < columns);
        QTRY_VERIFY(pointsOf(chart(), "ExcludedLaps").size() <= 2 * chart()->plotArea().width());
    }

    // A lap of 3.1e38 s or 1e38 s stays off an axis that frames the other laps, and the title
    // says so.
    void absurdLapsStayOffAFiniteAxis_data() {
        QTest::addColumn<float>("absurd");
        // Any sizeable margin added to this value in float overflows to infinity, which no axis
        // can show.
        QTest::newRow("largest single") << 3.4028235e38F;
        QTest::newRow("3.1e38") << 3.1e38F;
        QTest::newRow("1e38") << 1e38F;
    }
    void absurdLapsStayOffAFiniteAxis() {
        QFETCH(float, absurd);
        // The absurd lap sits between two ordinary ones, so the line must keep lap numbers 1 and 3
        // and not close the gap.
        const auto listed = laps({12.0F, absurd, 13.0F}, 30);
        window_->showChart(zentavo::lapChartData(listed, 12.0F, 12.5F, 15),
                           QStringLiteral("odd.txt"));
        QCoreApplication::processEvents();
        const QValueAxis* axis = timeAxis(chart());
        // The limits checked next would let a minimum of minus infinity through, so both ends are
        // tested for being finite.
        QVERIFY(std::isfinite(axis->max()) && std::isfinite(axis->min()));
        QVERIFY2(axis->max() <= 20 && axis->min() <= 12, qPrintable(QString::number(axis->max())));
        QCOMPARE(pointsOf(chart(), "LapTimes"), QList<QPointF>({QPointF(1, 12), QPointF(3, 13)}));
        // At over 30 s the lap would belong among the excluded markers, but a point there would
        // lie far off the axis, so it is left out and counted in the title.
        QVERIFY(pointsOf(chart(), "ExcludedLaps").isEmpty());
        QVERIFY2(chart()->title().startsWith(QStringLiteral("odd.txt")) &&
                     chart()->title().contains(QStringLiteral("1 lap over")) &&
                     chart()->title().contains(QStringLiteral("left off the axis")),
                 qPrintable(chart()->title()));
    }

    // The lap axis ends on the first tick at or after the last lap, and keeps its range and
    // ticks while laps are added within its last step; the lines span it whole.
    void theLapAxisEndsOnATickAtOrAfterTheLastLap() {
        // The same window is used for all the counts, so the axis has to adjust from one chart to
        // the next.
        const auto showLaps = [this](int count) {
            window_->showChart(
                zentavo::lapChartData(laps(std::vector<float>(count, 12.0F), 30), 12, 12, 15),
                QStringLiteral("This race"));
            QCoreApplication::processEvents();
        };
        // Each row is a lap count, the expected axis end and the tick step. The ends fit steps
        // counted from lap 1 plus half a lap: for 12 laps in steps of 2 the first step at or after
        // 12 is 13, giving 13.5, and 13 laps end there too. For 190 laps in steps of 20 it is 201,
        // giving 201.5.
        for (const auto& [count, last, interval] : std::vector<std::tuple<int, double, double>>{
                 {3, 3.5, 1}, {12, 13.5, 2}, {13, 13.5, 2}, {190, 201.5, 20}}) {
            showLaps(count);
            QCOMPARE(lapAxis(chart())->min(), 0.5);
            QCOMPARE(lapAxis(chart())->max(), last);
            QCOMPARE(lapAxis(chart())->tickInterval(), interval);
            QCOMPARE(pointsOf(chart(), "LapTimes").size(), count);
            // The target line runs to the end of the axis, not just to the last lap.
            QCOMPARE(pointsOf(chart(), "TargetLine").constLast().x(), last);
        }
    }

    // Races chosen together: each its own line in its own colour, named in the legend; one race
    // shown after them leaves none of theirs behind.
    void severalRacesShowTogetherWithALegend() {
        std::vector<zentavo::ChartRace> races(2);
        races[0].name = "2026-12-20 14:05 Kestrow Park";
        // 40 s is over the limit of 30, so the best of 11 and the average of 11.5 come from the
        // first two laps.
        races[0].data = zentavo::lapChartData(laps({12, 11, 40}, 30), 11.0F, 11.5F, 15);
        races[1].name = "2026-12-22 10:30 Kestrow Park";
        races[1].data = zentavo::lapChartData(laps({13, 12.5F}, 30), 12.5F, 12.75F, 15);
        window_->showRaces(races, QStringLiteral("Two races"));
        QCoreApplication::processEvents();
        QCOMPARE(chart()->title(), QStringLiteral("Two races"));
        const QList<QXYSeries*> lines = seriesNamed(chart(), "RaceLapTimes");
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0]->points(), QList<QPointF>({QPointF(1, 12), QPointF(2, 11)}));
        QCOMPARE(lines[1]->points(), QList<QPointF>({QPointF(1, 13), QPointF(2, 12.5)}));
        // The legend names the races, and only a difference in colour ties a name to its line.
        QVERIFY(lines[0]->color() != lines[1]->color());
        QCOMPARE(seriesNamed(chart(), "RaceExcludedLaps")[0]->points(),
                 QList<QPointF>({QPointF(3, 40)}));
        // Index 1 is the second race, whose best is lap 2.
        QCOMPARE(seriesNamed(chart(), "RaceBestLap")[1]->points(),
                 QList<QPointF>({QPointF(2, 12.5)}));
        QStringList legend;
        for (const QLegendMarker* marker : chart()->legend()->markers()) {
            // The legend also keeps markers for series it does not show; those are skipped.
            if (marker->isVisible()) {
                legend << marker->label();
            }
        }
        // The target appears once for both races, and neither excluded laps nor best laps get
        // entries of their own here.
        QCOMPARE(legend, QStringList({"Target", QString::fromStdString(races[0].name),
                                      QString::fromStdString(races[1].name)}));
        QVERIFY(pointsOf(chart(), "LapTimes").isEmpty());

        window_->showChart(zentavo::lapChartData(laps({14}, 30), 14.0F, 14.0F, 15),
                           QStringLiteral("This race"));
        QCoreApplication::processEvents();
        // The lines of the earlier races may stay in the chart as long as they hold no points.
        for (const QXYSeries* line : seriesNamed(chart(), "RaceLapTimes")) {
            QVERIFY(line->points().isEmpty());
        }
        QCOMPARE(pointsOf(chart(), "LapTimes"), QList<QPointF>({QPointF(1, 14)}));
        legend.clear();
        for (const QLegendMarker* marker : chart()->legend()->markers()) {
            if (marker->isVisible()) {
                legend << marker->label();
            }
        }
        // The entries of a single race are back in full, "Not in the average" included, although
        // the one lap shown is under the limit.
        QCOMPARE(legend,
                 QStringList({"Target", "Average", "Lap time", "Not in the average", "Best lap"}));
    }
};

QTEST_MAIN(TestLapChartWindow)
#include "lap_chart_window_test.moc"
