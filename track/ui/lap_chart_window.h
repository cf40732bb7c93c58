#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <utility>
#include <vector>

#include "track/lap_chart_data.h"

class QAbstractSeries;
class QChart;
class QChartView;
class QLineSeries;
class QScatterSeries;
class QValueAxis;
class QXYSeries;

namespace zentavo {

// The lap chart: the lap times in lap order, the best lap marked, the target lap time and the
// average as lines, and the laps the average leaves out drawn apart; or several races together,
// each in its own colour and named in the legend. However many laps there are, each series is
// handed at most two points per pixel column of the plot.
class LapChartWindow : public QWidget {
    Q_OBJECT

  public:
    explicit LapChartWindow(QWidget* parent = nullptr);
    ~LapChartWindow() override;

    // One race; |source| names what is charted: the race, or the report file it was read from.
    void showChart(LapChartData data, const QString& source);

    // Several races together, such as kept races chosen to be compared, under |title|.
    void showRaces(std::vector<ChartRace> races, const QString& title);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct RaceSeries;

    void addSeries(QAbstractSeries* series);
    void drawChart();
    void drawRaces();
    void clearRaceSeries();
    RaceSeries& raceSeries(std::size_t index);
    void setTitle(const QString& title);
    void showInLegend(QAbstractSeries* series, bool shown);
    // The pixel columns the plot has for the lap axis.
    int plotColumns() const;
    void plotAreaChanged();
    // Sets both axes; when one changes, every series is emptied first, so that each is laid out
    // once, for its new points, and not also for the old ones on the new axes.
    void setAxes(const LapAxis& laps, float lowest, float highest,
                 const std::vector<QXYSeries*>& series);
    static void showPoints(QXYSeries* series, const QList<QPointF>& points);

    QChart* chart_;
    QChartView* view_;
    QLineSeries* counted_;
    QScatterSeries* excluded_;
    QScatterSeries* best_;
    QLineSeries* target_;
    QLineSeries* average_;
    QValueAxis* lapAxis_;
    QValueAxis* timeAxis_;
    LapAxis shownLaps_{0, 0};                     // the lap axis set last
    std::pair<float, float> shownTimes_{-1, -1};  // the range of lap times asked for last
    // What is on show, kept to be drawn again when the plot changes size.
    LapChartData data_;
    QString source_;
    std::vector<ChartRace> races_;
    std::vector<RaceSeries> raceSeries_;
    bool showingRaces_ = false;
    int drawnGroup_ = 0;  // the laps per column of the points drawn
};

}  // namespace zentavo
