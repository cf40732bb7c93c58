#include "track/ui/track_windows.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QWindow>
#include <filesystem>
#include <string>

#include "common/ui/file_failure_warning.h"
#include "settings/extra_settings.h"
#include "settings/settings.h"
#include "settings/settings_location.h"
#include "track/csv_export.h"
#include "track/report_lap_chart.h"
#include "track/server/web_display_service.h"
#include "track/track_display.h"
#include "track/ui/lap_chart_window.h"
#include "track/ui/track_display_window.h"
#include "track/ui/web_display_dialog.h"

namespace zentavo {
namespace {

std::filesystem::path toPath(const QString& file) {
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

// Shows a window that may be hidden behind others or minimised.
void bringUp(QWidget* window) {
    window->show();
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

}  // namespace

TrackWindows::TrackWindows(LapLog& log, const Settings& settings, QWidget* mainWindow)
    : QObject(mainWindow), log_(log), settings_(settings), mainWindow_(mainWindow) {
    log_.setObserver(this);
    webDisplay_ = new WebDisplayService(extraSettingsFileBeside(settingsFileInUse()), {}, this);
    connect(webDisplay_, &WebDisplayService::changed, this, &TrackWindows::refreshWebDisplay);
    webDisplay_->startAsSaved();
    refreshWebDisplay();
    // A closing dialog may have changed the race time or the target: the windows show them
    // when the focus comes back.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] {
        lapsDirty_ = true;
        scheduleRefresh();
    });
}

QMenu* TrackWindows::addViewMenu(QMenuBar* menuBar) {
    QMenu* view = menuBar->addMenu(QStringLiteral("View"));
    view->setObjectName(QStringLiteral("M_view"));
    QAction* trackDisplay = view->addAction(QStringLiteral("Track display"));
    trackDisplay->setObjectName(QStringLiteral("M_view_track"));
    trackDisplay->setShortcut(QKeySequence(Qt::Key_F11));
    QAction* lapChart = view->addAction(QStringLiteral("Lap chart"));
    lapChart->setObjectName(QStringLiteral("M_view_chart"));
    QAction* webDisplay = view->addAction(QStringLiteral("Web display\u2026"));
    webDisplay->setObjectName(QStringLiteral("M_view_web"));
    connect(webDisplay, &QAction::triggered, this, &TrackWindows::showWebDisplay);
    QAction* exportCsv = view->addAction(QStringLiteral("Export CSV\u2026"));
    exportCsv->setObjectName(QStringLiteral("M_view_csv"));
    connect(trackDisplay, &QAction::triggered, this, &TrackWindows::showTrackDisplay);
    connect(lapChart, &QAction::triggered, this, &TrackWindows::showLapChart);
    connect(exportCsv, &QAction::triggered, this, &TrackWindows::exportCsv);
    return view;
}

// The display opens full screen on the main window's screen, where the driver stand looks.
void TrackWindows::showTrackDisplay() {
    if (trackDisplay_.isNull()) {
        trackDisplay_ = new TrackDisplayWindow(mainWindow_);
        trackDisplay_->setAttribute(Qt::WA_DeleteOnClose);
        connect(trackDisplay_, &TrackDisplayWindow::mouseButtonPressed, this,
                &TrackWindows::triggerPressed);
        refreshTrackDisplay();
    }
    trackDisplay_->showFullScreenOrNot(true);
}

void TrackWindows::showLapChart() {
    if (lapChart_.isNull()) {
        lapChart_ = new LapChartWindow(mainWindow_);
        lapChart_->setAttribute(Qt::WA_DeleteOnClose);
    }
    refreshLapChart();
    bringUp(lapChart_);
}

void TrackWindows::showWebDisplay() {
    if (webDisplayDialog_.isNull()) {
        webDisplayDialog_ = new WebDisplayDialog(*webDisplay_, mainWindow_);
        webDisplayDialog_->setAttribute(Qt::WA_DeleteOnClose);
    }
    bringUp(webDisplayDialog_);
}

void TrackWindows::setOpenedFile(const std::string& text, const QString& file) {
    reportChart_ = reportLapChart(text, settings_);
    reportFile_ = file;
    if (!lapChart_.isNull()) {
        refreshLapChart();
    }
}

void TrackWindows::exportCsv() { exportLapsCsv(*this, log_, settings_); }

std::optional<std::filesystem::path> TrackWindows::askCsvFile() {
    QFileDialog dialog(mainWindow_);
    // Qt's own dialog, like the report's, the same on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("CSV (*.csv)"), QStringLiteral("すべてのファイル (*)")});
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return toPath(dialog.selectedFiles().constFirst());
}

void TrackWindows::warnFileFailure(const FileFailure& failure) {
    showFileFailureWarning(mainWindow_, failure);
}

void TrackWindows::lapsChanged() {
    lapsDirty_ = true;
    scheduleRefresh();
}

// Only the track display and the web display show the clock.
void TrackWindows::raceClockChanged() {
    if (!trackDisplay_.isNull() || webDisplay_->isOn()) {
        scheduleRefresh();
    }
}

// One refresh once the handler that changed the log has returned, however many changes it made.
void TrackWindows::scheduleRefresh() {
    if (refreshScheduled_ ||
        (trackDisplay_.isNull() && lapChart_.isNull() && !webDisplay_->isOn())) {
        return;
    }
    refreshScheduled_ = true;
    QMetaObject::invokeMethod(this, &TrackWindows::refresh, Qt::QueuedConnection);
}

void TrackWindows::refresh() {
    refreshScheduled_ = false;
    refreshTrackDisplay();
    refreshWebDisplay();
    if (lapsDirty_) {
        refreshLapChart();
    }
}

void TrackWindows::refreshTrackDisplay() {
    if (!trackDisplay_.isNull()) {
        trackDisplay_->showTexts(trackDisplayTexts(log_, settings_.raceTime));
    }
}

void TrackWindows::refreshWebDisplay() {
    if (webDisplay_->isOn()) {
        webDisplay_->showTexts(trackDisplayTexts(log_, settings_.raceTime));
    }
}

void TrackWindows::refreshLapChart() {
    lapsDirty_ = false;
    if (lapChart_.isNull()) {
        return;
    }
    if (log_.laps().empty() && reportChart_) {
        lapChart_->showChart(*reportChart_, QDir::toNativeSeparators(reportFile_));
    } else {
        lapChart_->showChart(lapChartData(log_, settings_.targetLapTime),
                             QStringLiteral("This race"));
    }
}

}  // namespace zentavo
