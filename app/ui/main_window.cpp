/*
 * Builds the main window and stands between the user and the race. Menu commands, double clicks,
 * ticks and passes go to the race's lap timer and lap lists, which write their results back
 * through the view methods here into the list boxes, figures and clocks. The constructor lays out
 * the widgets and wires them; startUp then loads the call settings, runs the start-up sequence,
 * arms the lap sensors and queues the offer to restore an open race. The lap times and lap numbers
 * are separate lists joined only by row index, so both have to change together. Whatever alters
 * the tick's interval, its switch or the timer's waiting state must end in applyTick.
 */
#include "app/ui/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <memory>

#include "app/ui/clock_display.h"
#include "app/ui/display_tick.h"
#include "app/ui/lap_list_box.h"
#include "app/ui/lap_sensors.h"
#include "app/ui/race_keeping.h"
#include "common/ui/file_failure_warning.h"
#include "common/ui/keyboard_manners.h"
#include "common/ui/object_name.h"
#include "common/ui/theme_colours.h"
#include "common/ui/twips.h"
#include "common/ui/window_fitting.h"
#include "common/window_fit.h"
#include "report/ui/report_details_dialog.h"
#include "report/ui/report_viewer.h"
#include "report/ui/viewer_loading.h"
#include "settings/extra_settings.h"
#include "settings/settings.h"
#include "settings/settings_location.h"
#include "settings/ui/calls_dialog.h"
#include "settings/ui/config_dialog.h"
#include "splash/ui/opening_screen_dialog.h"
#include "splash/ui/program_icon.h"
#include "track/ui/track_windows.h"

namespace zentavo {
namespace {

// The controls are placed from the top left of the area under the menu.
constexpr QSize kClientSize = twipsSize(6930, 3105);

const QString kTitle = QStringLiteral("Zentavo\u3000Wyxo Ver.2.2 Type B ----Zentavo Project----");
// Read by the same index as figures_, in a loop that runs to the size of that array, so the two
// must keep the same length and order.
const char* const kFigureDesignCaptions[] = {"Best", "Best2", "Best3", "Worst", "Average"};

// Stand-ins for the bold "System" face and the monospaced "FixedSys" face.
QFont clockFont() {
    // The style hint picks a similar sans-serif face when the named family is not installed. The
    // half point in 13.5 needs setPointSizeF, as setPointSize takes whole numbers.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(13.5);
    font.setBold(true);
    return font;
}

QFont figureFont() {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::TypeWriter);
    // Fixed pitch is asked for as well as hinted at, so that a substitute font still keeps the
    // digits of the figures in columns.
    font.setFixedPitch(true);
    font.setPointSizeF(9);
    return font;
}

// encodeName turns the name into the bytes the file system uses, so names with letters outside
// ASCII reach the standard library as Qt would open them.
std::filesystem::path toPath(const QString& file) {
    return {QFile::encodeName(file).toStdString()};
}

// A missing name stays missing, so a caller can tell a file dialog that gave no file from one that
// gave a path.
std::optional<std::filesystem::path> toPath(const std::optional<QString>& file) {
    return file ? std::optional(toPath(*file)) : std::nullopt;
}

QMenu* addMenu(QMenuBar* bar, const char* name, const QString& text) {
    return named(bar->addMenu(text), name);
}

// Returns the action so that a caller can chain a shortcut onto it. The connection is bound to the
// receiver and ends when that object is destroyed, which matters for commands that don't go to the
// window itself.
template <typename Receiver, typename Handler>
QAction* addCommand(QWidget* menu, const char* name, const QString& text, Receiver* receiver,
                    Handler handler) {
    QAction* action = named(menu->addAction(text), name);
    QObject::connect(action, &QAction::triggered, receiver, handler);
    return action;
}

}  // namespace

// The race receives this window as its views while the widget pointers, declared after it, are not
// yet initialised, so nothing may be written through the views before the build steps below have
// run. The lap sensors take the race's lap timer and therefore have to be initialised after the
// race, which the declaration order in the class ensures.
MainWindow::MainWindow(Settings& settings, const MonotonicClock& clock,
                       ClipSlotFactory& slotFactory, QWidget* parent)
    : QMainWindow(parent),
      settings_(settings),
      slotFactory_(slotFactory),
      race_(*this, *this, clock, settings, slotFactory),
      lapSensors_(new LapSensors(race_.lapTimer(), clock, this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kTitle);
    setWindowIcon(programIcon());
    auto* client = new QWidget(this);
    // The controls have fixed positions and no layout, so this minimum is what keeps a shrunken
    // window from cutting them off.
    client->setMinimumSize(kClientSize);
    setCentralWidget(client);

    // The order of the build steps matters: the figures' colours also touch the sorted list, the
    // tick asks the race clock for its frame interval, the View menu needs raceKeeping_, and the
    // handlers connect to widgets that must already exist.
    buildClocks(client);
    buildLists(client);
    buildFigures(client);
    buildTrigger(client);
    buildTick();
    raceKeeping_ = std::make_unique<RaceKeeping>(race_.lapTimer(), settings_, this);
    connect(qApp, &QCoreApplication::aboutToQuit, raceKeeping_.get(), &RaceKeeping::quit);
    buildMenus();
    buildViewMenu();
    // Runs after both menu steps, so that the View menu is covered too.
    giveMnemonics(*menuBar());
    openMenuBarOnF10(*this, *menuBar());
    connectHandlers();
    nameMenusForScreenReaders();
    // The client size excludes the menu bar, whose height is added here; its size hint counts only
    // once the menus are in it.
    resize(kClientSize.width(), kClientSize.height() + menuBar()->sizeHint().height());
}

// The lap sensors go first: they pass to the race, a member, which Qt's children outlive.
MainWindow::~MainWindow() { delete lapSensors_; }

void MainWindow::buildClocks(QWidget* client) {
    lapClock_ = named(new ClockDisplay(client), "Text1");
    raceClock_ = named(new ClockDisplay(client), "Text2");
    // The clocks are 1815 twips wide and the second starts at 1920, which leaves a gap of 105
    // between them.
    lapClock_->setGeometry(twips(0, 0, 1815, 375));
    raceClock_->setGeometry(twips(1920, 0, 1815, 375));
    lapClock_->setAccessibleName(tr("Lap time"));
    raceClock_->setAccessibleName(tr("Race time"));
    for (ClockDisplay* clock : {lapClock_, raceClock_}) {
        clock->setFont(clockFont());
    }
}

void MainWindow::buildLists(QWidget* client) {
    lapNumbers_ = named(new LapListBox(client), "List2");
    lapTimes_ = named(new LapListBox(client), "List1");
    sortedLapTimes_ = named(new LapListBox(client), "List3");
    lapNumbers_->setGeometry(twips(0, 480, 735, 2580));
    // Starts at 720 although the numbers' list reaches to 735, so the neighbouring borders overlap
    // by 15 twips. The sorted list gets the very same rectangle, because showSortedView shows one
    // of the two in place of the other.
    lapTimes_->setGeometry(twips(720, 480, 1095, 2580));
    sortedLapTimes_->setGeometry(twips(720, 480, 1095, 2580));
    lapNumbers_->setAccessibleName(tr("Lap numbers"));
    lapTimes_->setAccessibleName(tr("Lap times"));
    sortedLapTimes_->setAccessibleName(tr("Lap times, fastest first"));
    // Each lap's number stands beside its time (or, sorted, beside the time of that rank).
    LapListBox::scrollTogether({lapNumbers_, lapTimes_, sortedLapTimes_});
}

void MainWindow::buildFigures(QWidget* client) {
    for (std::size_t i = 0; i < figures_.size(); ++i) {
        auto* label = new QLabel(QString::fromLatin1(kFigureDesignCaptions[i]), client);
        label->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        // Rows are 240 twips apart: the first label is at 480 and the last, with i = 4, at 480 +
        // 960 = 1440. A height of 255 lets each row overlap the next by 15.
        label->setGeometry(twips(1920, 480 + 240 * static_cast<int>(i), 1695, 255));
        label->setFont(figureFont());
        figures_[i] = label;
    }
    applyThemeColours();
}

// The designed colours on a light theme; on a dark one, the nearest of their hues that reads.
void MainWindow::applyThemeColours() {
    setThemedTextColour(*sortedLapTimes_, QPalette::Text, QPalette::Base, QColor(0, 0, 255));
    setThemedTextColour(*figures_[0], QPalette::WindowText, QPalette::Window, QColor(255, 0, 0));
    setThemedTextColour(*figures_[4], QPalette::WindowText, QPalette::Window, QColor(192, 64, 0));
}

void MainWindow::changeEvent(QEvent* event) {
    // The text colours were chosen against the earlier palette, so a switch between light and dark
    // has to choose them again. The event still goes on to the base class for Qt's own handling.
    if (event->type() == QEvent::ApplicationPaletteChange) applyThemeColours();
    QMainWindow::changeEvent(event);
}

void MainWindow::buildTrigger(QWidget* client) {
    // No clicked signal is connected for this button. Its presses count through the lap sensors,
    // which are given the button in connectHandlers.
    trigger_ = named(new QPushButton(tr("Right Mouse Click"), client), "Command1");
    trigger_->setGeometry(twips(3840, 0, 3015, 3060));
    trigger_->setCursor(Qt::SizeAllCursor);
}

// The clocks' texts follow the race clock, so the tick wakes only when a new text can be painted.
void MainWindow::buildTick() {
    tick_ = named(new DisplayTick(this), "Timer1");
    // Qt's default coarse timers may be off by about five percent of the interval, which would
    // show as uneven steps in a running clock.
    tick_->setTimerType(Qt::PreciseTimer);
    // The timer is only configured here; applyTick is what starts it.
    tick_->setWakeInterval(raceClock_->frameInterval());
    race_.lapTimer().followRaceClock(true);
}

void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    QMenu* file = addMenu(bar, "M_file", tr("File"));
    addCommand(file, "M_open", tr("Open"), this, &MainWindow::openReport)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    addCommand(file, "M_save", tr("Save"), this, &MainWindow::saveReport)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    addCommand(file, "M_quit", tr("Quit"), qApp, &QCoreApplication::quit)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    // These three are actions placed directly on the bar rather than in a menu, so a single click
    // runs them during a race.
    addCommand(bar, "M_restart", tr("Restart"), this, &MainWindow::restartRace);
    addCommand(bar, "M_stop", tr("Stop"), this, &MainWindow::stopRace);
    addCommand(bar, "M_clrtime", tr("Clear"), this, &MainWindow::clearRace);

    QMenu* edit = addMenu(bar, "M_edit", tr("Edit"));
    addCommand(edit, "M_edit_sort", tr("Sort"), this, &MainWindow::toggleSortedView);
    addCommand(edit, "M_edit_del", tr("Del"), this, &MainWindow::deleteSelectedLap)
        ->setShortcut(QKeySequence(Qt::Key_Delete));

    QMenu* set = addMenu(bar, "M_set", tr("Set"));
    addCommand(set, "M_set_conf", tr("Configuration"), this, &MainWindow::changeConfiguration)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    // The receiver is the sensors object, not the window, so the connection goes when the
    // destructor deletes that object.
    addCommand(set, "M_set_sensor", tr("Lap sensor…"), lapSensors_, &LapSensors::showDialog);
    addCommand(set, "M_set_calls", tr("Calls…"), this, &MainWindow::changeCalls);
    addCommand(set, "M_set_kidou", tr("Openingform"), this, &MainWindow::showOpeningScreen);
}

// The View menu after Set; a press on the track windows is a pass as on any other window.
void MainWindow::buildViewMenu() {
    trackWindows_ = new TrackWindows(race_.lapLog(), settings_, this);
    trackWindows_->addViewMenu(menuBar());
    // The folder is handed over once as a value, but the skipped journals as a callable, so each
    // call reads what raceKeeping_ holds at that moment and not what it held during construction.
    trackWindows_->setKeptRaces(raceKeeping_->keptRacesFolder(),
                                [this] { return raceKeeping_->skippedJournals(); });
    connect(raceKeeping_.get(), &RaceKeeping::raceKept, trackWindows_,
            &TrackWindows::keptRacesChanged);
    connect(trackWindows_, &TrackWindows::openReportRequested, this,
            [this](const QString& file) { zentavo::openReportFile(*this, toPath(file)); });
}

// A screen reader names a menu by its title, without the mnemonic's marker.
void MainWindow::nameMenusForScreenReaders() {
    menuBar()->setAccessibleName(tr("Menu bar"));
    // findChildren searches recursively, so submenus are named as well as the menus on the bar.
    for (QMenu* menu : menuBar()->findChildren<QMenu*>()) {
        // A name that was set on purpose is kept. Otherwise a title such as "&File" gives the name
        // "File".
        if (menu->accessibleName().isEmpty()) {
            menu->setAccessibleName(QString(menu->title()).remove(QLatin1Char('&')));
        }
    }
}

void MainWindow::connectHandlers() {
    connect(tick_, &DisplayTick::timeout, this, &MainWindow::onTick);
    connect(lapSensors_, &LapSensors::passTaken, this, &MainWindow::onPassTaken);
    // This only tells the sensors which button is the trigger; catching begins with arm() in
    // startUp.
    lapSensors_->setTrigger(trigger_);
    connect(lapTimes_, &LapListBox::rowDoubleClicked, this, &MainWindow::onLapTimeDoubleClicked);
    connect(lapNumbers_, &LapListBox::rowDoubleClicked, this,
            &MainWindow::onLapNumberDoubleClicked);
}

// The calls in force from the start: they live in the second settings file, which the
// configuration dialog leaves alone.
void MainWindow::startUp() {
    // The second file is looked for beside the settings file in use, so that choice has to be made
    // before this call, as main does before it creates the window.
    race_.setCallSettings(
        readCallSettings(ExtraSettings::load(extraSettingsFileBeside(settingsFileInUse()))));
    // The qualification is needed: inside the class the plain name finds the member startUp, which
    // takes no arguments, and hides the free function. The same holds for the other calls written
    // with zentavo:: in this class.
    zentavo::startUp(*this, race_, slotFactory_, settings_);
    // From here on a right-button press on any of the program's windows is a pass.
    lapSensors_->arm(settingsFileInUse());
    // Asked once the window is up.
    QTimer::singleShot(0, this, &MainWindow::offerRestore);
}

void MainWindow::offerRestore() {
    // Two callbacks are handed over: one puts the question to the user, the other rebuilds the
    // race from the journal's entries.
    raceKeeping_->recover([this](const QString& question) { return askToRestore(question); },
                          [this](const std::vector<JournalEntry>& entries) {
                              // Replaying can change whether the lap timer is waiting without a
                              // pass being signalled, so the tick is brought into line afterwards,
                              // as onPassTaken does for a live pass.
                              replayJournal(entries, race_.lapTimer(), race_.lapLists(), *this);
                              applyTick();
                          });
}

bool MainWindow::askToRestore(const QString& question) {
    // Enter accepts, as Yes is the default button. Escape or closing the box counts as No, so the
    // result is then false.
    return QMessageBox::question(this, QStringLiteral("Zentavo"), question,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

void MainWindow::showOpeningScreen() { zentavo::showOpeningScreen(settings_, slotFactory_, this); }

void MainWindow::showConfigurationDialog() {
    ConfigDialog dialog(settings_, this);
    dialog.exec();
}

// Both lap time lists occupy the same place, so hiding this one brings the times in lap order into
// view and makes sortedViewShown false.
void MainWindow::hideSortedList() { sortedLapTimes_->hide(); }

void MainWindow::centreOnScreen() {
    const QRect free = availableAreaFor(*this);
    const WindowPlace area{free.x(), free.y(), free.width(), free.height()};
    const WindowPlace place = centredOver(width(), height(), area, area);
    move(place.x, place.y);
}

// A modeless viewer may still be open; closing the main window ends the program all the same.
void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // Quitting also emits aboutToQuit, on which raceKeeping_ does its closing work.
    QCoreApplication::quit();
}

// The start press ends the waiting, and with it the tick's idleness.
void MainWindow::onPassTaken() { applyTick(); }

// Each tick is a frame of both clocks, painted and flushed together.
void MainWindow::onTick() {
    // The lap timer goes first, so that clock texts it writes through the view are already set
    // when the frame is painted.
    race_.lapTimer().tick();
    ClockDisplay::showFrames({lapClock_, raceClock_});
}

void MainWindow::onLapTimeDoubleClicked() { race_.lapLists().linkLapTimeSelection(); }

void MainWindow::onLapNumberDoubleClicked() { race_.lapLists().linkLapNumberSelection(); }

void MainWindow::openReport() { zentavo::openReport(*this); }

void MainWindow::saveReport() { zentavo::saveReport(*this, settings_); }

void MainWindow::changeConfiguration() {
    // Returns only after the dialog has closed, so waveDir below is the folder then in force. How
    // the dialog was closed is not looked at; after a cancel the folder already in use is simply
    // prepared again.
    showConfigurationDialog();
    // The clips of the voice chosen are decoded in the background, ready for the next lap.
    slotFactory_.prepareFolder(settings_.waveDir);
}

// Not modal: the trigger goes on taking presses while the calls are chosen.
void MainWindow::changeCalls() {
    // The pointer becomes null by itself when the dialog is deleted on closing, so a second
    // command brings the open dialog forward, and the next one after closing makes a new dialog.
    if (callsDialog_) {
        callsDialog_->raise();
        callsDialog_->activateWindow();
        return;
    }
    auto* dialog =
        new CallsDialog(race_.callSettings(), extraSettingsFileBeside(settingsFileInUse()), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Accepted calls go straight to the race, so they apply without a restart.
    connect(dialog, &CallsDialog::callsAccepted, this,
            [this](const CallSettings& calls) { race_.setCallSettings(calls); });
    callsDialog_ = dialog;
    dialog->show();
}

void MainWindow::restartRace() { race_.lapTimer().restart(); }

void MainWindow::stopRace() { race_.lapTimer().stop(); }

void MainWindow::clearRace() { race_.lapTimer().clear(); }

void MainWindow::toggleSortedView() { race_.lapLists().toggleSortedView(); }

void MainWindow::deleteSelectedLap() { race_.lapLists().deleteSelectedLap(); }

void MainWindow::appendLapTime(const std::string& text) {
    lapTimes_->addItem(QString::fromStdString(text));
}

// The row is a rank, not a lap number, and the caller works it out; the list does no sorting of
// its own.
void MainWindow::insertSortedLapTime(int row, const std::string& text) {
    sortedLapTimes_->insertItem(row, QString::fromStdString(text));
}

void MainWindow::removeSortedLapTime(int row) { sortedLapTimes_->removeRow(row); }

void MainWindow::appendLapNumber(const std::string& text) {
    lapNumbers_->addItem(QString::fromStdString(text));
}

int MainWindow::lapTimeCount() const { return lapTimes_->count(); }

int MainWindow::selectedLapTimeRow() const { return lapTimes_->selectedRow(); }

int MainWindow::selectedLapNumberRow() const { return lapNumbers_->selectedRow(); }

void MainWindow::selectLapTimeRow(int row) { lapTimes_->setCurrentRow(row); }

void MainWindow::selectLapNumberRow(int row) { lapNumbers_->setCurrentRow(row); }

// Removes the time alone. The caller must also remove the same row from the lap numbers, or later
// times would stand beside the wrong laps.
void MainWindow::removeLapTimeRow(int row) { lapTimes_->removeRow(row); }

void MainWindow::removeLapNumberRow(int row) { lapNumbers_->removeRow(row); }

// isHidden tells whether this list itself was hidden. isVisible would also be false while the
// window has not been shown yet, as during the start-up, and would then give the wrong view.
bool MainWindow::sortedViewShown() const { return !sortedLapTimes_->isHidden(); }

void MainWindow::showSortedView(bool sorted) {
    sortedLapTimes_->setVisible(sorted);
    lapTimes_->setVisible(!sorted);
}

// The newest lap is the last row. On an empty list the row passed is -1.
void MainWindow::selectNewestLapTime() { lapTimes_->setCurrentRow(lapTimes_->count() - 1); }

void MainWindow::selectNewestLapNumber() { lapNumbers_->setCurrentRow(lapNumbers_->count() - 1); }

void MainWindow::clearLists() {
    // The three lists are emptied together so that their rows go on matching; the clocks and
    // figures are left to the caller.
    lapTimes_->clear();
    lapNumbers_->clear();
    sortedLapTimes_->clear();
}

void MainWindow::setFigureCaption(int index, const std::string& caption) {
    // An index outside the array is ignored: 4 sets the last figure, while 5 or -1 changes
    // nothing. The size is cast to int because comparing -1 with an unsigned size would turn it
    // into a huge number.
    if (index >= 0 && index < static_cast<int>(figures_.size())) {
        figures_[static_cast<std::size_t>(index)]->setText(QString::fromStdString(caption));
    }
}

void MainWindow::setLapClockText(const std::string& text) { lapClock_->setUtf8Text(text); }

void MainWindow::setRaceClockText(const std::string& text) { raceClock_->setUtf8Text(text); }

std::string MainWindow::raceClockText() const { return raceClock_->text().toStdString(); }

void MainWindow::setTickInterval(int milliseconds) {
    // The rule stores the interval even while the tick is off, and applyTick then decides whether
    // the timer has to change.
    tickRule_.setInterval(milliseconds);
    applyTick();
}

void MainWindow::setTickSwitch(bool on) {
    tickRule_.setSwitch(on);
    applyTick();
}

// A running tick is started again only when its interval changed, so it keeps its beat.
void MainWindow::applyTick() {
    // The plan combines the stored interval and switch with the timer's waiting state, which is
    // read afresh on each call. That is why a pass needs a call here although neither setter has
    // run.
    const TickPlan plan = tickRule_.plan(race_.lapTimer().waiting());
    tick_->setIdle(plan.idle);
    if (!plan.runs) {
        tick_->stop();
    } else if (!tick_->isActive() || tick_->interval() != plan.interval) {
        // Starting a running timer begins its interval anew. With an interval of 10 ms, a call 6
        // ms into it would put the next tick at 16 ms, so an active timer with the right interval
        // is left alone.
        tick_->start(plan.interval);
    }
    // While the tick runs, its timeouts are the clocks' frames and nothing else wakes for them.
    const bool ticking = tick_->isActive() && !tick_->isIdle();
    // When the tick is stopped or idle, onTick provides no regular frames, so both clocks are told
    // not to count on them.
    lapClock_->setShownInFrames(ticking);
    raceClock_->setShownInFrames(ticking);
}

bool MainWindow::askReportDetails() {
    ReportDetailsDialog details(settings_, this);
    // False means the details were not accepted.
    return details.exec() == QDialog::Accepted;
}

std::optional<std::filesystem::path> MainWindow::askSaveFile() {
    // One dialog object serves both saving and opening, so anything it keeps between uses is
    // shared by the two.
    return toPath(reportFileDialog_.showSave(this));
}

std::optional<std::filesystem::path> MainWindow::askOpenFile() {
    return toPath(reportFileDialog_.showOpen(this));
}

int MainWindow::lapRowCount() const { return lapTimes_->count(); }

std::vector<LapRow> MainWindow::lapRows() const {
    // Number and time are joined by row index, which holds only while both lists are changed
    // together. The sorted list is not consulted, so the rows come out in lap order even while the
    // sorted view is shown.
    std::vector<LapRow> laps;
    laps.reserve(static_cast<std::size_t>(lapTimes_->count()));
    for (int row = 0; row < lapTimes_->count(); ++row) {
        laps.push_back({lapNumbers_->utf8Text(row), lapTimes_->utf8Text(row)});
    }
    return laps;
}

void MainWindow::selectLastLapRows() {
    lapTimes_->setCurrentRow(lapTimes_->count() - 1);
    lapNumbers_->setCurrentRow(lapNumbers_->count() - 1);
}

void MainWindow::warnFileFailure(const FileFailure& failure) {
    showFileFailureWarning(this, failure);
}

ViewerFile MainWindow::readForViewer(const std::filesystem::path& file) {
    return readViewerFileWhileResponsive(file);
}

void MainWindow::showReportText(const std::filesystem::path& file, const std::string& text,
                                int load) {
    // The pointer is null before the first report and again once a viewer has been deleted;
    // otherwise the open viewer is used again for the new text.
    if (viewer_.isNull()) {
        viewer_ = new ReportViewer(this);
    }
    // A viewer that is already open may lie behind other windows, so it is raised and activated
    // too. It is on screen before its text is filled in.
    viewer_->show();
    viewer_->raise();
    viewer_->activateWindow();
    // The lap chart may show the laps of the report on view.
    trackWindows_->setOpenedFile(text, QFile::decodeName(file.string().c_str()));
    showViewerTextInPieces(viewer_, text, load);
}

}  // namespace zentavo
