#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <string>

#include "app/lap_log.h"
#include "track/csv_export.h"
#include "track/lap_chart_data.h"

class QMenu;
class QMenuBar;
class QWidget;

namespace zentavo {

struct Settings;
class LapChartWindow;
class TrackDisplayWindow;
class WebDisplayDialog;
class WebDisplayService;

// The windows that show the race again beside the main window (the track display and the lap
// chart) and the CSV export, offered by the View menu. They follow the lap log, and show it
// once the handler that changed it has returned, so each press, tick and command is shown
// whole and the windows cost nothing while they are closed.
class TrackWindows : public QObject, public LapLogObserver, private CsvExportView {
    Q_OBJECT

  public:
    // The main window owns both the log and this object; the log outlives every call.
    TrackWindows(LapLog& log, const Settings& settings, QWidget* mainWindow);

    // The View menu: "Track display" (F11), "Lap chart", "Web display…", "Export CSV…".
    QMenu* addViewMenu(QMenuBar* menuBar);

    // The text of the file last opened for reading: when it is a report, its laps are charted
    // while the race lists none.
    void setOpenedFile(const std::string& text, const QString& file);

  public slots:
    void showTrackDisplay();
    void showLapChart();
    void exportCsv();
    void showWebDisplay();

  signals:
    // A press on the track display, to be handled as a press of the trigger button.
    void triggerPressed(Qt::MouseButton button);

  private:
    void lapsChanged() override;
    void raceClockChanged() override;
    std::optional<std::filesystem::path> askCsvFile() override;
    void warnFileFailure(const FileFailure& failure) override;
    void scheduleRefresh();
    void refresh();
    void refreshTrackDisplay();
    void refreshLapChart();
    void refreshWebDisplay();

    LapLog& log_;
    const Settings& settings_;
    QWidget* mainWindow_;
    QPointer<TrackDisplayWindow> trackDisplay_;
    QPointer<LapChartWindow> lapChart_;
    WebDisplayService* webDisplay_ = nullptr;
    QPointer<WebDisplayDialog> webDisplayDialog_;
    std::optional<LapChartData> reportChart_;
    QString reportFile_;
    bool refreshScheduled_ = false;
    bool lapsDirty_ = false;
};

}  // namespace zentavo
