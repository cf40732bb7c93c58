/*
 * Opens the windows that repeat the race beside the main window and keeps them fed from the lap
 * log. The log's observer calls only mark what is stale and queue a single refresh; that refresh
 * fills the track display and the web display at once, and the chart through a timer that spaces
 * its drawings. The chart has three sources: the running race, races chosen to be compared, and an
 * opened report whose chart is built on a pool thread. racesChosen_, chartShowsReport_ and
 * chartDirty_ decide which one is drawn and whether a drawing is due.
 */
#include "track/ui/track_windows.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFuture>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPromise>
#include <QThreadPool>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "common/regular_file.h"
#include "common/thread_handover.h"
#include "common/ui/file_failure_warning.h"
#include "report/kept_races.h"
#include "settings/extra_settings.h"
#include "settings/settings.h"
#include "settings/settings_location.h"
#include "track/csv_export.h"
#include "track/report_lap_chart.h"
#include "track/server/web_display_service.h"
#include "track/track_display.h"
#include "track/ui/csv_file_dialog.h"
#include "track/ui/history_window.h"
#include "track/ui/lap_chart_window.h"
#include "track/ui/track_display_window.h"
#include "track/ui/web_display_dialog.h"

namespace zentavo {
namespace {

std::filesystem::path toPath(const QString& file) {
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

// Marks the report's chart's way to the pool's thread and back; only its address counts.
constexpr char kReportBuildHandover = 0;

// Shows a window that may be hidden behind others or minimised.
void bringUp(QWidget* window) {
    window->show();
    // Takes away the minimised bit alone, so a maximised window comes back maximised.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
}

}  // namespace

TrackWindows::TrackWindows(LapLog& log, const Settings& settings, QWidget* mainWindow)
    : QObject(mainWindow),
      log_(log),
      settings_(settings),
      mainWindow_(mainWindow),
      reportBuild_(new QFutureWatcher<std::optional<LapChartData>>(this)) {
    log_.setObserver(this);
    webDisplay_ = new WebDisplayService(extraSettingsFileBeside(settingsFileInUse()), {}, this);
    // Connected before the service starts, so a change it signals while starting is not missed;
    // the direct call below fills the page without depending on that signal.
    connect(webDisplay_, &WebDisplayService::changed, this, &TrackWindows::refreshWebDisplay);
    webDisplay_->startAsSaved();
    refreshWebDisplay();
    // A closing dialog may have changed the race time or the target: the windows show them
    // when the focus comes back.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] {
        chartDirty_ = true;
        scheduleRefresh();
    });
    // One start gives one late drawing; refreshLapChartSoon starts the timer again when another is
    // needed.
    chartDelay_.setSingleShot(true);
    connect(&chartDelay_, &QTimer::timeout, this, &TrackWindows::refreshLapChart);
    connect(reportBuild_, &QFutureWatcherBase::finished, this, &TrackWindows::reportChartBuilt);
}

// The menu bar owns the menu and the menu owns its actions, so nothing made here has to be
// deleted.
QMenu* TrackWindows::addViewMenu(QMenuBar* menuBar) {
    QMenu* view = menuBar->addMenu(tr("View"));
    view->setObjectName(QStringLiteral("M_view"));
    QAction* trackDisplay = view->addAction(tr("Track display"));
    trackDisplay->setObjectName(QStringLiteral("M_view_track"));
    trackDisplay->setShortcut(QKeySequence(Qt::Key_F11));
    QAction* lapChart = view->addAction(tr("Lap chart"));
    lapChart->setObjectName(QStringLiteral("M_view_chart"));
    QAction* history = view->addAction(tr("History…"));
    history->setObjectName(QStringLiteral("M_view_history"));
    connect(history, &QAction::triggered, this, &TrackWindows::showHistory);
    QAction* webDisplay = view->addAction(tr("Web display…"));
    webDisplay->setObjectName(QStringLiteral("M_view_web"));
    connect(webDisplay, &QAction::triggered, this, &TrackWindows::showWebDisplay);
    QAction* exportCsv = view->addAction(tr("Export CSV…"));
    exportCsv->setObjectName(QStringLiteral("M_view_csv"));
    connect(trackDisplay, &QAction::triggered, this, &TrackWindows::showTrackDisplay);
    connect(lapChart, &QAction::triggered, this, &TrackWindows::showLapChart);
    connect(exportCsv, &QAction::triggered, this, &TrackWindows::exportCsv);
    return view;
}

// The display opens full screen on the main window's screen, where the driver stand looks.
void TrackWindows::showTrackDisplay() {
    // The window deletes itself on closing, which turns the QPointer null: null means closed, and
    // a new window is made. It gets its texts here because no refresh may be due before it is
    // shown.
    if (trackDisplay_.isNull()) {
        trackDisplay_ = new TrackDisplayWindow(mainWindow_);
        trackDisplay_->setAttribute(Qt::WA_DeleteOnClose);
        refreshTrackDisplay();
    }
    trackDisplay_->showFullScreenOrNot(true);
}

void TrackWindows::showLapChart() {
    if (lapChart_.isNull()) {
        lapChart_ = new LapChartWindow(mainWindow_);
        lapChart_->setAttribute(Qt::WA_DeleteOnClose);
        // A new window has drawn nothing. Were the flag still set from the window before,
        // showReportChart would take the report as already on show and leave this one empty.
        chartShowsReport_ = false;
    }
    // Must be cleared first: refreshLapChart returns without drawing while chosen races are on the
    // chart.
    racesChosen_ = false;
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

void TrackWindows::showRacesOnLapChart(std::vector<ChartRace> races, const QString& title) {
    if (lapChart_.isNull()) {
        lapChart_ = new LapChartWindow(mainWindow_);
        lapChart_->setAttribute(Qt::WA_DeleteOnClose);
    }
    // The first flag keeps later refreshes from replacing these races; the second makes
    // showReportChart draw the report again once the chart goes back to it.
    racesChosen_ = true;
    chartShowsReport_ = false;
    lapChart_->showRaces(std::move(races), title);
    bringUp(lapChart_);
}

void TrackWindows::setOpenedFile(const std::string& text, const QString& file) {
    // A build under way holds its own reference to the former text, so replacing the pointer here
    // does not pull the text from under the pool's thread.
    reportText_ = std::make_shared<const std::string>(text);
    reportFile_ = file;
    reportChart_.reset();
    chartShowsReport_ = false;
    // A build of the report before is of no more use.
    reportBuild_->setFuture(QFuture<std::optional<LapChartData>>());
    if (!lapChart_.isNull()) {
        refreshLapChart();
    }
}

// The report is read on a thread of the pool with the settings of this moment; the window's
// thread goes on timing presses meanwhile.
void TrackWindows::showReportChart() {
    // Relies on refreshLapChart having checked that the chart window is open and a report text is
    // set. A report does not change, so a chart already on show is left alone.
    if (reportChart_) {
        if (!chartShowsReport_) {
            lapChart_->showChart(*reportChart_, QDir::toNativeSeparators(reportFile_));
            chartShowsReport_ = true;
        }
        return;
    }
    // The running build ends in reportChartBuilt, which refreshes the chart itself.
    if (reportBuild_->isRunning()) {
        return;
    }
    // Shared because std::function needs a callable that can be copied, and a QPromise can only be
    // moved.
    auto promise = std::make_shared<QPromise<std::optional<LapChartData>>>();
    reportBuild_->setFuture(promise->future());
    // Started before the job is queued, so isRunning is true from here on and a refresh that comes
    // before the pool gets to the job starts no second build.
    promise->start();
    // Carries a copy of the settings and a share of the text, and so reads no member of this
    // object from the pool's thread.
    std::function<void()> build = [promise, text = reportText_, settings = Settings(settings_)] {
        takeOver(&kReportBuildHandover);
        std::optional<LapChartData> chart = reportLapChart(*text, settings);
        handOver(&kReportBuildHandover);
        promise->addResult(std::move(chart));
        promise->finish();
    };
    // Each handOver stands before the step that lets the other thread go on: here before the job
    // is queued, in the build before its result is added.
    handOver(&kReportBuildHandover);
    QThreadPool::globalInstance()->start(std::move(build));
}

void TrackWindows::reportChartBuilt() {
    takeOver(&kReportBuildHandover);
    const QFuture<std::optional<LapChartData>> built = reportBuild_->future();
    // An empty future, as set when a report is replaced or its chart has been taken, can finish
    // too; it brings no result and must not touch the report's state.
    if (built.resultCount() == 0) {
        return;
    }
    // Nothing charts a text that is no report.
    reportChart_ = built.result();
    if (!reportChart_) {
        reportText_.reset();
    }
    reportBuild_->setFuture(QFuture<std::optional<LapChartData>>());
    chartDirty_ = true;
    // Draws the race instead if it has listed laps meanwhile; the report's chart then waits in
    // reportChart_.
    refreshLapChart();
}

void TrackWindows::exportCsv() { exportLapsCsv(*this, log_, settings_); }

std::optional<CsvTarget> TrackWindows::askCsvFile() { return chooseCsvFile(mainWindow_); }

void TrackWindows::warnFileFailure(const FileFailure& failure) {
    showFileFailureWarning(mainWindow_, failure);
}

// Both values are read when a history window is created, so one that is already open is not told
// of new ones.
void TrackWindows::setKeptRaces(std::optional<std::filesystem::path> folder,
                                std::function<QStringList()> skippedJournals) {
    keptFolder_ = std::move(folder);
    skippedJournals_ = std::move(skippedJournals);
}

void TrackWindows::showHistory() {
    if (history_.isNull()) {
        history_ = new HistoryWindow(keptFolder_.value_or(std::filesystem::path()),
                                     skippedJournals_ ? skippedJournals_() : QStringList(),
                                     settings_, mainWindow_);
        history_->setAttribute(Qt::WA_DeleteOnClose);
        connect(history_, &HistoryWindow::openRequested, this, &TrackWindows::openReportRequested);
        connect(history_, &HistoryWindow::chartRequested, this, &TrackWindows::showKeptRaces);
    }
    bringUp(history_);
}

void TrackWindows::keptRacesChanged() {
    if (!history_.isNull()) {
        history_->reload();
    }
}

// Reads and charts the files one after another on the calling thread. A file that cannot be read,
// or does not give both the details for its title and a chart, is left out; when none remains, the
// chart stays as it was.
void TrackWindows::showKeptRaces(const QStringList& files) {
    std::vector<ChartRace> races;
    for (const QString& file : files) {
        const RegularFileRead read =
            readRegularFile(toPath(file), kKeptRaceReadLimit, BeyondLimit::readNothing);
        if (!read.failure.empty()) {
            continue;
        }
        const std::optional<KeptRace> race = parseKeptRace(read.bytes);
        std::optional<LapChartData> chart = reportLapChart(read.bytes, settings_);
        if (race && chart) {
            races.push_back(
                {race->details.reportDate + "  " + race->details.circuitName, std::move(*chart)});
        }
    }
    if (!races.empty()) {
        showRacesOnLapChart(std::move(races), tr("Kept races"));
    }
}

void TrackWindows::lapsChanged() {
    chartDirty_ = true;
    scheduleRefresh();
}

// Only the track display and the web display show the clock.
void TrackWindows::raceClockChanged() {
    // Leaves chartDirty_ alone, so a tick of the clock causes no drawing of the chart.
    if (!trackDisplay_.isNull() || webDisplay_->isOn()) {
        scheduleRefresh();
    }
}

// One refresh once the handler that changed the log has returned, however many changes it made.
void TrackWindows::scheduleRefresh() {
    // The flag stays set until refresh runs from the event loop, so ten changes in one handler
    // queue one call.
    if (refreshScheduled_ ||
        (trackDisplay_.isNull() && lapChart_.isNull() && !webDisplay_->isOn())) {
        return;
    }
    refreshScheduled_ = true;
    QMetaObject::invokeMethod(this, &TrackWindows::refresh, Qt::QueuedConnection);
}

void TrackWindows::refresh() {
    // Cleared first, so that a change arriving during the refresh can queue the next one.
    refreshScheduled_ = false;
    refreshTrackDisplay();
    refreshWebDisplay();
    if (chartDirty_) {
        refreshLapChartSoon();
    }
}

// Presses that come faster than the chart is drawn are shown together at the next drawing.
void TrackWindows::refreshLapChartSoon() {
    // A timer already running will draw the state of the moment it fires, this change included.
    if (lapChart_.isNull() || chartDelay_.isActive()) {
        return;
    }
    // Drawn 30 ms ago, the chart waits another 70 ms; drawn 140 ms ago, it is redrawn at once.
    // Before the first drawing the full interval counts as passed.
    const qint64 since = sinceChartDrawn_.isValid() ? sinceChartDrawn_.elapsed()
                                                    : qint64{kChartIntervalMilliseconds};
    if (since >= kChartIntervalMilliseconds) {
        refreshLapChart();
    } else {
        chartDelay_.start(static_cast<int>(kChartIntervalMilliseconds - since));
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
    // Cleared even when nothing is drawn: showLapChart refreshes without looking at this flag, so
    // no change is lost to a chart opened later.
    chartDirty_ = false;
    chartDelay_.stop();
    if (lapChart_.isNull() || racesChosen_) {
        return;
    }
    sinceChartDrawn_.start();
    // Laps of the running race go before the report, which is charted only while the log lists
    // none.
    if (log_.laps().empty() && reportText_) {
        showReportChart();
        return;
    }
    // Lets the report be drawn again if the log becomes empty later.
    chartShowsReport_ = false;
    lapChart_->showChart(lapChartData(log_, settings_.targetLapTime), tr("This race"));
}

}  // namespace zentavo
