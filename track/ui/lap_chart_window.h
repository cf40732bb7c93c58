#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <utility>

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
// average as lines, and the laps the average leaves out drawn apart.
class LapChartWindow : public QWidget {
    Q_OBJECT

  public:
    explicit LapChartWindow(QWidget* parent = nullptr);

    // |source| names what is charted: the race, or the report file it was read from.
    void showChart(const LapChartData& data, const QString& source);

  private:
    void addSeries(QAbstractSeries* series);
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
    std::pair<float, float> shownTimes_{-1, -1};  // the range of lap times asked for last
};

}  // namespace zentavo
