/*
 * Checks what the main window leaves on disk: a journal of the unfinished race in the state
 * folder, and a report for each race kept in the races folder. init() points both at a new
 * temporary folder but opens no window; a test calls openWindow(), and calls it again over the
 * same folders to play the next program start. Destroying window_ without a closing command stands
 * for a crash. Laps come from a hand-moved clock, but the race's date comes from the system clock,
 * which is why startRace() returns it.
 */
#include <QAbstractSeries>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/ui/lap_list_box.h"
#include "common/monotonic_clock.h"
#include "report/report_writer.h"
#include "report/ui/report_details_dialog.h"
#include "settings/settings.h"
#include "support/control.h"
#include "support/modal_answer.h"
#include "support/quiet_main_window.h"
#include "support/recording_clip_slot.h"
#include "support/temporary_folder.h"

using zentavo::Micros;
using zentavo::testing::answerModal;
using zentavo::testing::control;
using zentavo::testing::QuietMainWindow;

namespace {

namespace fs = std::filesystem;
constexpr Micros kSecond = 1'000'000;

// Read in binary, so two reports compare byte for byte, line ends included. A file that cannot be
// opened gives an empty string.
std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Local time in the form the reports use, so it can be compared with the dates the window shows.
std::string dateTextNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return zentavo::reportDateText(local);
}

std::vector<fs::path> filesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code error;
    // With the error code, a folder that does not exist gives an empty result instead of an
    // exception, so a check for no files also holds before the folder is created.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        files.push_back(entry.path());
    }
    // Directory iteration has no fixed order; sorting makes the result the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

QStringList texts(const zentavo::LapListBox* list) {
    QStringList result;
    for (int row = 0; row < list->count(); ++row) {
        result << list->text(row);
    }
    return result;
}

QStringList captions(const QObject& window) {
    QStringList result;
    for (int index = 0; index < 5; ++index) {
        result << control<QLabel>(window, QStringLiteral("Label1(%1)").arg(index))->text();
    }
    return result;
}

}  // namespace

// The main window's journal and kept races, each test in folders of its own.
class TestRaceKeeping : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<zentavo::testing::TemporaryFolder> home_;
    zentavo::Settings settings_;
    zentavo::ManualMonotonicClock clock_;
    zentavo::testing::RecordingClipSlotFactory slotFactory_;
    std::unique_ptr<QuietMainWindow> window_;

    // init() sets the two base folders through the environment; the rest of these paths must match
    // what the program appends to them.
    fs::path stateFolder() const { return home_->path() / "state" / "zentavo"; }
    fs::path racesFolder() const { return home_->path() / "data" / "zentavo" / "races"; }

    void openWindow(bool restoreAnswer = false) {
        window_ = std::make_unique<QuietMainWindow>(settings_, clock_, slotFactory_);
        // Set before startUp(), so the answer is ready when the start asks about an unclosed race.
        // The default declines.
        window_->restoreAnswer = restoreAnswer;
        window_->startUp();
        window_->show();
        // A failed QVERIFY returns from this helper only; the calling test goes on, already marked
        // as failed.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        QCoreApplication::processEvents();
    }
    QAction* command(const char* name) const { return control<QAction>(*window_, name); }
    zentavo::LapListBox* list(const char* name) const {
        return control<zentavo::LapListBox>(*window_, name);
    }
    void press() { QTest::mouseClick(control<QPushButton>(*window_, "Command1"), Qt::RightButton); }
    void lap(Micros elapsed) {
        clock_.advance(elapsed);
        press();
    }
    // The start press within one second of the clock, so that the race's date is known.
    std::string startRace() {
        for (;;) {
            // The press lies between two readings of the time. 12:00:07 read twice proves that it
            // fell in that second; 12:00:07 and then 12:00:08 leaves it open, so the race is
            // cleared and started again.
            std::string before = dateTextNow();
            press();
            if (dateTextNow() == before) {
                return before;
            }
            command("M_clrtime")->trigger();  // a race without laps keeps nothing
        }
    }
    // File > Save through its two dialogs, with |date| in the details.
    void saveReport(const fs::path& file, const std::string& date) {
        // Each answer is set up before the step that opens its dialog: this one before the
        // command, the file dialog's before the click that confirms the details.
        answerModal<zentavo::ReportDetailsDialog>([&](zentavo::ReportDetailsDialog* details) {
            answerModal<QFileDialog>([&](QFileDialog* dialog) {
                dialog->selectFile(QString::fromStdString(file.string()));
                // accept() is protected in QFileDialog but public in QDialog. The call through the
                // base is virtual, so the file dialog's own version still runs.
                static_cast<QDialog*>(dialog)->accept();
            });
            control<QLineEdit>(*details, "Text3")->setText(QString::fromStdString(date));
            QTest::mouseClick(control<QPushButton>(*details, "Command1"), Qt::LeftButton);
        });
        command("M_save")->trigger();
    }

  private slots:
    void init() {
        home_ = std::make_unique<zentavo::testing::TemporaryFolder>();
        // Set before a window is opened, so that the program's files land in the temporary folder
        // and not in the user's own.
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString((home_->path() / "state").string()));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString((home_->path() / "data").string()));
        settings_ = {};
        settings_.raceTime = 600;
        settings_.averageLimit = "100";
        settings_.circuitName = "Kestrow Park";
        settings_.driverName = "Marvask";
        clock_.set(40'000 * kSecond);
    }
    void cleanup() {
        // The window goes first, as its files are in the folder that is released next.
        window_.reset();
        home_.reset();
    }

    void stopClearAndQuitKeepTheRaceAsFileSaveWritesIt_data() {
        QTest::addColumn<QString>("end");
        QTest::newRow("Stop") << "M_stop";
        QTest::newRow("Clear") << "M_clrtime";
        QTest::newRow("Quit") << "M_quit";
    }
    void stopClearAndQuitKeepTheRaceAsFileSaveWritesIt() {
        QFETCH(QString, end);
        openWindow();
        const std::string date = startRace();
        lap(12 * kSecond + 340'000);
        lap(40 * kSecond);
        lap(9 * kSecond + 870'000);
        // Removes the 40 s lap, so the kept copy has to leave out a deleted lap just as File >
        // Save does.
        list("List1")->setCurrentRow(1);
        command("M_edit_del")->trigger();
        const fs::path saved = home_->path() / "saved.txt";
        saveReport(saved, date);
        // Saving by hand keeps nothing in the races folder, so the file found there later comes
        // from the command under test.
        QVERIFY(filesIn(racesFolder()).empty());

        if (end == "M_quit") {
            // Quit has to arrive while the event loop runs, or exec() would start after it and
            // wait on.
            QTimer::singleShot(0, [this] { command("M_quit")->trigger(); });
            QApplication::exec();
        } else {
            command(end.toLatin1().constData())->trigger();
        }
        const std::vector<fs::path> kept = filesIn(racesFolder());
        QCOMPARE(kept.size(), std::size_t{1});
        // The bytes can be equal only if the saved report carries the date of the start press,
        // which startRace() supplied.
        QCOMPARE(fileText(kept[0]), fileText(saved));
        // File > Save wrote the race; the kept copy has the name of its start.
        QVERIFY(kept[0].filename().string().ends_with(".txt"));
        if (end == "M_quit") {
            // After Quit no journal is left, so the next start has no race to offer.
            QVERIFY(filesIn(stateFolder()).empty());
        }
    }

    // The window closed without Quit, as a crash leaves it: the next start asks once, and the
    // restored lists and figures are what they were, the race stopped.
    void anUnclosedRaceIsOfferedAndRestoredStopped() {
        openWindow();
        const std::string date = startRace();
        lap(12 * kSecond);
        lap(11 * kSecond + 500'000);
        lap(13 * kSecond);
        // Deleting lap 1 leaves the numbers 2 and 3, so the restore has to bring back the stored
        // numbers and cannot simply count rows. It also makes the question below speak of 2 laps,
        // not 3.
        list("List1")->setCurrentRow(0);
        command("M_edit_del")->trigger();
        const QStringList lapTimes = texts(list("List1"));
        const QStringList lapNumbers = texts(list("List2"));
        const QStringList sorted = texts(list("List3"));
        const QStringList figures = captions(*window_);
        // No closing command ran, so nothing is in the races folder yet and the restore has to
        // work from the state folder.
        window_.reset();
        QVERIFY(filesIn(racesFolder()).empty());

        openWindow(true);
        QCOMPARE(window_->restoreQuestion, QString::fromStdString("The last race (2 laps, " + date +
                                                                  ") was not closed. Restore it?"));
        QCOMPARE(texts(list("List1")), lapTimes);
        QCOMPARE(texts(list("List2")), lapNumbers);
        QCOMPARE(texts(list("List3")), sorted);
        QCOMPARE(captions(*window_), figures);
        // A restored race counts as finished, so it is already in the races folder.
        QCOMPARE(filesIn(racesFolder()).size(), std::size_t{1});
        // Stopped: the next press starts a race of its own, numbered from 1.
        press();
        lap(14 * kSecond);
        QCOMPARE(list("List2")->text(list("List2")->count() - 1), QStringLiteral("1"));
        window_.reset();

        // Only the race after it is offered; the restored one is not kept twice.
        openWindow();
        // The one lap is the 14 s lap of the new race; the two restored laps are not part of it.
        QVERIFY2(window_->restoreQuestion.startsWith("The last race (1 laps, "),
                 qPrintable(window_->restoreQuestion));
        // One file for the restored race and one for the race that was just declined.
        QCOMPARE(filesIn(racesFolder()).size(), std::size_t{2});
    }

    // View > History follows the races as they are kept, and opens one in the viewer and on the
    // lap chart.
    void theHistoryFollowsTheKeptRacesAndOpensThem() {
        openWindow();
        const std::string date = startRace();
        lap(12 * kSecond);
        command("M_view_history")->trigger();
        auto* history = control<QWidget>(*window_, "historyWindow");
        auto* table = control<QTableView>(*history, "historyTable");
        QCOMPARE(table->model()->rowCount(), 0);
        // The history window was opened before the race was kept, so the new row has to appear in
        // its model without reopening it.
        command("M_stop")->trigger();
        QCOMPARE(table->model()->rowCount(), 1);
        QCOMPARE(table->model()->index(0, 0).data().toString(), QString::fromStdString(date));

        table->selectRow(0);
        QTest::mouseClick(control<QPushButton>(*history, "historyOpen"), Qt::LeftButton);
        QTRY_VERIFY(control<QWidget>(*window_, "Form4")->isVisible());
        QTest::mouseClick(control<QPushButton>(*history, "historyChart"), Qt::LeftButton);
        auto* chart = window_->findChild<QChartView*>();
        QVERIFY(chart != nullptr);
        QStringList names;
        for (const QAbstractSeries* series : chart->chart()->series()) {
            names << series->name();
        }
        // The chart is expected to name the race by its date; the joined names also serve as the
        // failure message.
        QVERIFY2(names.join('|').contains(QString::fromStdString(date)),
                 qPrintable(names.join('|')));
    }

    // Folders that take nothing: the laps are timed and listed, and each folder is named in one
    // warning that waits for no answer.
    void foldersThatTakeNothingAreNamedOnceAndTimingGoesOn() {
        openWindow();
        // The folders close after the window has opened, so the failures come while laps are being
        // timed.
        QVERIFY(home_->makeUnwritable());
        press();
        lap(12 * kSecond);
        lap(13 * kSecond);
        command("M_stop")->trigger();
        // The next start press comes a while after the last lap's, beyond its bounce time.
        lap(kSecond);
        lap(14 * kSecond);
        command("M_stop")->trigger();
        QCoreApplication::processEvents();
        // Done before the checks: a failed one leaves the test at once, and cleanup() should still
        // find folders that can be written.
        home_->makeWritable();
        QCOMPARE(texts(list("List1")), QStringList({"12", "13", "14"}));
        QStringList warnings;
        for (const QMessageBox* box : window_->findChildren<QMessageBox*>("keepingWarning")) {
            QVERIFY(box->isVisible());
            QCOMPARE(box->windowModality(), Qt::NonModal);
            warnings << box->text();
        }
        // Two races could not be stored, yet there are two warnings in all: one for the state
        // folder and one for the races folder.
        QCOMPARE(warnings.size(), 2);
        QVERIFY2(warnings[0].contains(QString::fromStdString(stateFolder().string())),
                 qPrintable(warnings[0]));
        QVERIFY2(warnings[1].contains(QString::fromStdString(racesFolder().string())),
                 qPrintable(warnings[1]));
    }

    void aRaceNotRestoredIsKeptAndTheListsStayEmpty() {
        openWindow();
        startRace();
        lap(12 * kSecond);
        window_.reset();
        openWindow(false);
        QVERIFY(!window_->restoreQuestion.isEmpty());
        QCOMPARE(list("List1")->count(), 0);
        // Declining the restore does not lose the race: it becomes a file, while its lap stays out
        // of the lists.
        QCOMPARE(filesIn(racesFolder()).size(), std::size_t{1});
        window_.reset();
        openWindow();
        // Once declined and kept, the race is settled, so a further start does not ask about it.
        QVERIFY(window_->restoreQuestion.isEmpty());
    }
};

QTEST_MAIN(TestRaceKeeping)
#include "race_keeping_test.moc"
