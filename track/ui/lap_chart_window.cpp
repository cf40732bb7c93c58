#include "track/ui/lap_chart_window.h"

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "common/ui/keyboard_manners.h"

namespace zentavo {
namespace {

constexpr std::size_t kMarkedLaps = 200;

QList<QPointF> pointsOf(const std::vector<LapChartPoint>& points) {
    QList<QPointF> result;
    result.reserve(static_cast<qsizetype>(points.size()));
    for (const LapChartPoint& point : points) {
        result.append(QPointF(point.position, point.seconds));
    }
    return result;
}

// A level line across the whole lap axis; none when the value is not set.
QList<QPointF> levelLine(const std::optional<float>& value, double from, double to) {
    if (!value) {
        return {};
    }
    return {QPointF(from, *value), QPointF(to, *value)};
}

// Whole laps on the axis in steps of 1, 2 or 5 times a power of ten, ten ticks at most.
double lapTickInterval(int laps) {
    for (double power = 1;; power *= 10) {
        for (const double step : {1.0, 2.0, 5.0}) {
            if (laps <= 10 * power * step) {
                return power * step;
            }
        }
    }
}

}  // namespace

LapChartWindow::LapChartWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      chart_(new QChart),
      view_(new QChartView(chart_, this)),
      counted_(new QLineSeries),
      excluded_(new QScatterSeries),
      best_(new QScatterSeries),
      target_(new QLineSeries),
      average_(new QLineSeries),
      lapAxis_(new QValueAxis),
      timeAxis_(new QValueAxis) {
    setObjectName(QStringLiteral("LapChart"));
    setWindowTitle(QStringLiteral("Zentavo Lap Chart"));
    closeOnEscape(*this);
    view_->setObjectName(QStringLiteral("LapChartView"));
    view_->setRenderHint(QPainter::Antialiasing);
    chart_->setAnimationOptions(QChart::NoAnimation);

    counted_->setName(QStringLiteral("Lap time"));
    counted_->setPointsVisible(true);
    counted_->setPen(QPen(QColor(30, 90, 200), 2));
    excluded_->setName(QStringLiteral("Not in the average"));
    excluded_->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    excluded_->setMarkerSize(9);
    excluded_->setColor(QColor(150, 150, 150));
    best_->setName(QStringLiteral("Best lap"));
    best_->setMarkerSize(16);
    best_->setColor(QColor(255, 0, 0));
    target_->setName(QStringLiteral("Target"));
    target_->setPen(QPen(QColor(0, 150, 60), 2, Qt::DashLine));
    average_->setName(QStringLiteral("Average"));
    average_->setPen(QPen(QColor(192, 64, 0), 2, Qt::DotLine));
    const QList<QObject*> named = {counted_, excluded_, best_, target_, average_};
    const QStringList objectNames = {QStringLiteral("LapTimes"), QStringLiteral("ExcludedLaps"),
                                     QStringLiteral("BestLap"), QStringLiteral("TargetLine"),
                                     QStringLiteral("AverageLine")};
    for (qsizetype i = 0; i < named.size(); ++i) {
        named[i]->setObjectName(objectNames[i]);
    }

    lapAxis_->setTitleText(QStringLiteral("Lap"));
    lapAxis_->setLabelFormat(QStringLiteral("%d"));
    lapAxis_->setTickType(QValueAxis::TicksDynamic);
    lapAxis_->setTickAnchor(1);
    timeAxis_->setTitleText(QStringLiteral("Lap time (s)"));
    timeAxis_->setLabelFormat(QStringLiteral("%.2f"));
    chart_->addAxis(lapAxis_, Qt::AlignBottom);
    chart_->addAxis(timeAxis_, Qt::AlignLeft);
    for (QAbstractSeries* series :
         std::initializer_list<QAbstractSeries*>{target_, average_, counted_, excluded_, best_}) {
        addSeries(series);
    }
    chart_->legend()->setAlignment(Qt::AlignBottom);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    resize(720, 440);
}

void LapChartWindow::addSeries(QAbstractSeries* series) {
    chart_->addSeries(series);
    series->attachAxis(lapAxis_);
    series->attachAxis(timeAxis_);
}

void LapChartWindow::showChart(const LapChartData& data, const QString& source) {
    chart_->setTitle(source);
    const double firstLap = 0.5;
    const double lastLap = std::max(data.lapCount, 1) + 0.5;
    // Markers help to count a short race's laps; in a long one they merge into a band that
    // costs more to paint than the line.
    counted_->setPointsVisible(data.counted.size() <= kMarkedLaps);
    showPoints(counted_, pointsOf(data.counted));
    showPoints(excluded_, pointsOf(data.excluded));
    showPoints(best_, data.best ? QList<QPointF>{QPointF(data.best->position, data.best->seconds)}
                                : QList<QPointF>{});
    showPoints(target_, levelLine(data.target, firstLap, lastLap));
    showPoints(average_, levelLine(data.average, firstLap, lastLap));
    // An axis lays out its ticks anew at every change: the interval goes first, so a long race
    // never gets a tick per lap, and an unchanged range is left alone.
    lapAxis_->setTickInterval(lapTickInterval(data.lapCount));
    if (lapAxis_->min() != firstLap || lapAxis_->max() != lastLap) {
        lapAxis_->setRange(firstLap, lastLap);
    }
    if (shownTimes_ != std::pair(data.lowest, data.highest)) {
        shownTimes_ = {data.lowest, data.highest};
        timeAxis_->setRange(data.lowest, data.highest);
        timeAxis_->applyNiceNumbers();
    }
}

// A lap added at the end is appended; anything else replaces the series' points.
void LapChartWindow::showPoints(QXYSeries* series, const QList<QPointF>& points) {
    const QList<QPointF> shown = series->points();
    if (shown == points) {
        return;
    }
    if (points.size() == shown.size() + 1 &&
        std::equal(shown.begin(), shown.end(), points.begin())) {
        series->append(points.last());
    } else {
        series->replace(points);
    }
}
}  // namespace zentavo
