#include "track/ui/lap_chart_window.h"

#include <QChart>
#include <QChartView>
#include <QLegendMarker>
#include <QLineSeries>
#include <QList>
#include <QMouseEvent>
#include <QPen>
#include <QPointF>
#include <QScatterSeries>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <array>

#include "common/ui/keyboard_manners.h"
#include "common/ui/theme_colours.h"

namespace zentavo {

struct LapChartWindow::RaceSeries {
    QLineSeries* counted;
    QScatterSeries* excluded;
    QScatterSeries* best;
};

namespace {

constexpr std::size_t kMarkedLaps = 200;
// Until the plot is laid out, a width it will have at least.
constexpr int kFallbackColumns = 600;

const std::array<QColor, 6> kRaceColours = {QColor(30, 90, 200), QColor(220, 110, 0),
                                            QColor(40, 150, 60), QColor(150, 50, 170),
                                            QColor(0, 150, 170), QColor(120, 90, 40)};

QList<QPointF> pointsOf(const std::vector<ChartPoint>& points) {
    QList<QPointF> result;
    result.reserve(static_cast<qsizetype>(points.size()));
    for (const ChartPoint& point : points) {
        result.append(QPointF(point.position, point.seconds));
    }
    return result;
}

QList<QPointF> thinnedPointsOf(const std::vector<ChartPoint>& points, int lapCount, int columns) {
    return pointsOf(thinnedToColumns(points, lapCount, columns));
}

QList<QPointF> bestPointOf(const LapChartData& data) {
    return data.best ? QList<QPointF>{QPointF(data.best->position, data.best->seconds)}
                     : QList<QPointF>{};
}

// A level line across the whole lap axis; none when the value is not set.
QList<QPointF> levelLine(const std::optional<float>& value, double from, double to) {
    if (!value) {
        return {};
    }
    return {QPointF(from, *value), QPointF(to, *value)};
}

// The source, and the laps left off the axis, which would flatten the others.
QString titleOf(const QString& source, int offAxis, float above) {
    if (offAxis == 0) {
        return source;
    }
    return LapChartWindow::tr("%1 — %2 over %3 s left off the axis")
        .arg(
            source,
            offAxis == 1 ? LapChartWindow::tr("1 lap") : LapChartWindow::tr("%1 laps").arg(offAxis),
            QString::number(static_cast<double>(above), 'g', 7));
}

QScatterSeries* bestMarker(const QColor& colour) {
    auto* best = new QScatterSeries;
    best->setMarkerSize(16);
    best->setColor(colour);
    return best;
}

}  // namespace

LapChartWindow::LapChartWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      chart_(new QChart),
      view_(new QChartView(chart_, this)),
      counted_(new QLineSeries),
      excluded_(new QScatterSeries),
      best_(bestMarker(QColor(255, 0, 0))),
      target_(new QLineSeries),
      average_(new QLineSeries),
      lapAxis_(new QValueAxis),
      timeAxis_(new QValueAxis) {
    setObjectName(QStringLiteral("LapChart"));
    setWindowTitle(tr("Zentavo Lap Chart"));
    closeOnEscape(*this);
    view_->setObjectName(QStringLiteral("LapChartView"));
    view_->setToolTip(
        tr("Every listed lap in lap order, the best marked; the lines are the target "
           "lap time and the average, and the laps the average leaves out stand apart"));
    view_->setRenderHint(QPainter::Antialiasing);
    view_->viewport()->installEventFilter(this);
    chart_->setAnimationOptions(QChart::NoAnimation);
    // The chart follows the desktop's theme; its theme goes before the series' colours.
    if (darkThemeInUse()) chart_->setTheme(QChart::ChartThemeDark);
    const QColor background = chart_->backgroundBrush().color();
    const auto colour = [&background](int red, int green, int blue) {
        return themedColour(QColor(red, green, blue), background);
    };

    counted_->setName(tr("Lap time"));
    counted_->setPointsVisible(true);
    counted_->setPen(QPen(colour(30, 90, 200), 2));
    excluded_->setName(tr("Not in the average"));
    excluded_->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    excluded_->setMarkerSize(9);
    excluded_->setColor(colour(150, 150, 150));
    // Markers that touch, as in a long race, merge into a band instead of a white lattice.
    excluded_->setBorderColor(colour(150, 150, 150));
    best_->setName(tr("Best lap"));
    best_->setColor(colour(255, 0, 0));
    target_->setName(tr("Target"));
    target_->setPen(QPen(colour(0, 150, 60), 2, Qt::DashLine));
    average_->setName(tr("Average"));
    average_->setPen(QPen(colour(192, 64, 0), 2, Qt::DotLine));
    const QList<QObject*> named = {counted_, excluded_, best_, target_, average_};
    const QStringList objectNames = {QStringLiteral("LapTimes"), QStringLiteral("ExcludedLaps"),
                                     QStringLiteral("BestLap"), QStringLiteral("TargetLine"),
                                     QStringLiteral("AverageLine")};
    for (qsizetype i = 0; i < named.size(); ++i) {
        named[i]->setObjectName(objectNames[i]);
    }

    lapAxis_->setTitleText(tr("Lap"));
    lapAxis_->setLabelFormat(QStringLiteral("%d"));
    lapAxis_->setTickType(QValueAxis::TicksDynamic);
    lapAxis_->setTickAnchor(1);
    timeAxis_->setTitleText(tr("Lap time (s)"));
    timeAxis_->setLabelFormat(QStringLiteral("%.2f"));
    chart_->addAxis(lapAxis_, Qt::AlignBottom);
    chart_->addAxis(timeAxis_, Qt::AlignLeft);
    for (QAbstractSeries* series :
         std::initializer_list<QAbstractSeries*>{target_, average_, counted_, excluded_, best_}) {
        addSeries(series);
    }
    chart_->legend()->setAlignment(Qt::AlignBottom);
    connect(chart_, &QChart::plotAreaChanged, this, &LapChartWindow::plotAreaChanged);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    resize(720, 440);
}

LapChartWindow::~LapChartWindow() = default;

void LapChartWindow::addSeries(QAbstractSeries* series) {
    chart_->addSeries(series);
    series->attachAxis(lapAxis_);
    series->attachAxis(timeAxis_);
}

int LapChartWindow::plotColumns() const {
    const int width = static_cast<int>(chart_->plotArea().width());
    return width > 0 ? width : kFallbackColumns;
}

// A plot of another width groups the laps anew once the laps per column change.
void LapChartWindow::plotAreaChanged() {
    const int lapCount = showingRaces_ ? chartRacesAxes(races_).lapCount : data_.lapCount;
    if (lapsPerColumn(lapAxisFor(lapCount).lastTick, plotColumns()) == drawnGroup_) {
        return;
    }
    if (showingRaces_) {
        drawRaces();
    } else {
        drawChart();
    }
}

// Nothing in the chart takes a right press: it is a pass, which the window took already, and
// the scene need not be searched for the items under it, twice (the press, then its context
// menu).
bool LapChartWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ContextMenu) {
        return true;
    }
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
         type == QEvent::MouseButtonRelease) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LapChartWindow::showChart(LapChartData data, const QString& source) {
    data_ = std::move(data);
    source_ = source;
    if (showingRaces_) {
        showingRaces_ = false;
        races_.clear();
        clearRaceSeries();
    }
    drawChart();
}

void LapChartWindow::drawChart() {
    setTitle(titleOf(source_, data_.offAxis, data_.offAxisAbove));
    for (QAbstractSeries* own :
         std::initializer_list<QAbstractSeries*>{counted_, excluded_, best_, target_, average_}) {
        showInLegend(own, true);
    }
    const int columns = plotColumns();
    const LapAxis axis = lapAxisFor(data_.lapCount);
    drawnGroup_ = lapsPerColumn(axis.lastTick, columns);
    setAxes(axis, data_.lowest, data_.highest, {counted_, excluded_, best_, target_, average_});
    const QList<QPointF> counted = thinnedPointsOf(data_.counted, axis.lastTick, columns);
    // Markers help to count a short race's laps; in a long one they merge into a band that
    // costs more to paint than the line.
    counted_->setPointsVisible(static_cast<std::size_t>(counted.size()) <= kMarkedLaps);
    showPoints(counted_, counted);
    showPoints(excluded_, thinnedPointsOf(data_.excluded, axis.lastTick, columns));
    showPoints(best_, bestPointOf(data_));
    showPoints(target_, levelLine(data_.target, axis.first(), axis.last()));
    showPoints(average_, levelLine(data_.average, axis.first(), axis.last()));
}

void LapChartWindow::showRaces(std::vector<ChartRace> races, const QString& title) {
    races_ = std::move(races);
    source_ = title;
    showingRaces_ = true;
    for (QXYSeries* series :
         std::initializer_list<QXYSeries*>{counted_, excluded_, best_, average_}) {
        series->clear();
    }
    drawRaces();
}

// The races' series stay in the chart, empty and out of the legend, until races are shown again.
void LapChartWindow::clearRaceSeries() {
    for (const RaceSeries& series : raceSeries_) {
        for (QXYSeries* each :
             std::initializer_list<QXYSeries*>{series.counted, series.excluded, series.best}) {
            each->clear();
            showInLegend(each, false);
        }
    }
}

// The chart lays itself out again at every title it is given, the same one too.
void LapChartWindow::setTitle(const QString& title) {
    if (chart_->title() != title) {
        chart_->setTitle(title);
    }
}

void LapChartWindow::showInLegend(QAbstractSeries* series, bool shown) {
    for (QLegendMarker* marker : chart_->legend()->markers(series)) {
        marker->setVisible(shown);
    }
}

LapChartWindow::RaceSeries& LapChartWindow::raceSeries(std::size_t index) {
    while (raceSeries_.size() <= index) {
        const QColor colour =
            themedColour(kRaceColours.at(raceSeries_.size() % kRaceColours.size()),
                         chart_->backgroundBrush().color());
        RaceSeries series{new QLineSeries, new QScatterSeries, bestMarker(colour.darker(130))};
        series.counted->setObjectName(QStringLiteral("RaceLapTimes"));
        series.counted->setPen(QPen(colour, 2));
        series.excluded->setObjectName(QStringLiteral("RaceExcludedLaps"));
        series.excluded->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        series.excluded->setMarkerSize(9);
        series.excluded->setColor(colour.lighter(150));
        series.excluded->setBorderColor(colour.lighter(150));
        series.best->setObjectName(QStringLiteral("RaceBestLap"));
        for (QAbstractSeries* each : std::initializer_list<QAbstractSeries*>{
                 series.counted, series.excluded, series.best}) {
            addSeries(each);
        }
        raceSeries_.push_back(series);
    }
    return raceSeries_[index];
}

// Each race in its own colour: its laps as a line, those the average leaves out as squares and
// its best lap as a larger dot; the legend names each race once, by its line.
void LapChartWindow::drawRaces() {
    const ChartRacesAxes axes = chartRacesAxes(races_);
    int offAxis = 0;
    float above = LapChartData::kLongestChartedLap;
    for (const ChartRace& race : races_) {
        offAxis += race.data.offAxis;
        if (race.data.offAxis > 0) {
            above = std::min(above, race.data.offAxisAbove);
        }
    }
    setTitle(titleOf(source_, offAxis, above));
    const int columns = plotColumns();
    const LapAxis axis = lapAxisFor(axes.lapCount);
    drawnGroup_ = lapsPerColumn(axis.lastTick, columns);
    const std::optional<float> target = races_.empty() ? std::nullopt : races_.front().data.target;
    clearRaceSeries();
    setAxes(axis, axes.lowest, axes.highest, {target_});
    showPoints(target_, levelLine(target, axis.first(), axis.last()));
    for (std::size_t i = 0; i < races_.size(); ++i) {
        const LapChartData& data = races_[i].data;
        RaceSeries& series = raceSeries(i);
        series.counted->setName(QString::fromStdString(races_[i].name));
        const QList<QPointF> counted = thinnedPointsOf(data.counted, axis.lastTick, columns);
        series.counted->setPointsVisible(static_cast<std::size_t>(counted.size()) <= kMarkedLaps);
        series.counted->replace(counted);
        series.excluded->replace(thinnedPointsOf(data.excluded, axis.lastTick, columns));
        series.best->replace(bestPointOf(data));
        showInLegend(series.counted, true);
        showInLegend(series.excluded, false);
        showInLegend(series.best, false);
    }
    // The single race's own series stay empty; their names would only mislead here.
    for (QAbstractSeries* own :
         std::initializer_list<QAbstractSeries*>{counted_, excluded_, best_, average_}) {
        showInLegend(own, false);
    }
}

void LapChartWindow::setAxes(const LapAxis& laps, float lowest, float highest,
                             const std::vector<QXYSeries*>& series) {
    const bool lapsChange = shownLaps_ != laps;
    const bool timesChange = shownTimes_ != std::pair(lowest, highest);
    if (!lapsChange && !timesChange) {
        return;
    }
    for (QXYSeries* each : series) {
        each->clear();
    }
    if (lapsChange) {
        shownLaps_ = laps;
        // An axis lays out its ticks anew at every change: the interval goes first, so a long
        // race never gets a tick per lap.
        lapAxis_->setTickInterval(laps.tickInterval);
        lapAxis_->setRange(laps.first(), laps.last());
    }
    if (timesChange) {
        shownTimes_ = {lowest, highest};
        timeAxis_->setRange(lowest, highest);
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
