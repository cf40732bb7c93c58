#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/lap_log.h"
#include "track/csv_export.h"
#include "track/lap_chart_data.h"

class QMenu;
class QMenuBar;
class QWidget;
template <typename T>
class QFutureWatcher;

namespace zentavo {

struct Settings;
class HistoryWindow;
class LapChartWindow;
class TrackDisplayWindow;
class WebDisplayDialog;
class WebDisplayService;

// The windows that show the race again beside the main window (the track display and the lap
// chart) and the CSV export, offered by the View menu. They follow the lap log, and show it
// once the handler that changed it has returned, so each press, tick and command is shown
// whole and the windows cost nothing while they are closed. The chart is drawn at most ten
// times a second, the last change always among them.
class TrackWindows : public QObject, public LapLogObserver, private CsvExportView {
    Q_OBJECT

  public:
    // The main window owns both the log and this object; the log outlives every call.
    TrackWindows(LapLog& log, const Settings& settings, QWidget* mainWindow);

    // The View menu: "Track display" (F11), "Lap chart", "History…", "Web display…",
    // "Export CSV…".
    QMenu* addViewMenu(QMenuBar* menuBar);

    // The text of the file last opened for reading: when it is a report, its laps are charted
    // while the race lists none. The chart of it is built away from the window's thread, and
    // only once the chart is open.
    void setOpenedFile(const std::string& text, const QString& file);

    // Opens the lap chart on several races together, such as kept races chosen to be compared;
    // they stay on show, whatever the race does, until View > Lap chart is chosen again.
    void showRacesOnLapChart(std::vector<ChartRace> races, const QString& title);

    // The shortest time between two drawings of the chart.
    static constexpr int kChartIntervalMilliseconds = 100;

    // Where the history finds the kept races, and the journals skipped at start-up.
    void setKeptRaces(std::optional<std::filesystem::path> folder,
                      std::function<QStringList()> skippedJournals);

  public slots:
    void showTrackDisplay();
    void showLapChart();
    void exportCsv();
    void showHistory();
    // The kept races of |files| on the lap chart together.
    void showKeptRaces(const QStringList& files);
    void keptRacesChanged();
    void showWebDisplay();

  signals:
    // A kept race to be shown in the report viewer.
    void openReportRequested(const QString& file);

  private:
    void lapsChanged() override;
    void raceClockChanged() override;
    std::optional<CsvTarget> askCsvFile() override;
    void warnFileFailure(const FileFailure& failure) override;
    void scheduleRefresh();
    void refresh();
    void refreshTrackDisplay();
    void refreshLapChart();
    void refreshWebDisplay();
    void refreshLapChartSoon();
    void showReportChart();
    void reportChartBuilt();

    LapLog& log_;
    const Settings& settings_;
    QWidget* mainWindow_;
    QPointer<TrackDisplayWindow> trackDisplay_;
    QPointer<LapChartWindow> lapChart_;
    QPointer<HistoryWindow> history_;
    std::optional<std::filesystem::path> keptFolder_;
    std::function<QStringList()> skippedJournals_;
    WebDisplayService* webDisplay_ = nullptr;
    QPointer<WebDisplayDialog> webDisplayDialog_;
    // The report last opened, its chart once built, and the build under way.
    std::shared_ptr<const std::string> reportText_;
    QString reportFile_;
    std::optional<LapChartData> reportChart_;
    QFutureWatcher<std::optional<LapChartData>>* reportBuild_;
    bool chartShowsReport_ = false;
    bool racesChosen_ = false;  // races chosen elsewhere are on the chart
    QElapsedTimer sinceChartDrawn_;
    QTimer chartDelay_;
    bool refreshScheduled_ = false;
    bool chartDirty_ = false;
};

}  // namespace zentavo
