/*
 * Runs the File > Save and File > Open commands of a main window, answers the dialogs they raise
 * and checks the bytes on disk, the viewer's text, the settings and the warnings. A command does
 * not return until its modal dialogs are closed, so a test queues its answers before it triggers
 * the command, and the answer for a later dialog is queued inside the answer for the one before
 * it. The details dialog and the viewer are also tested alone, without a command. Every test gets
 * a new window and a new temporary folder, while a watcher on the application records what was
 * shown and closes dialogs that nobody answered.
 */
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "app/ui/clock_display.h"
#include "app/ui/lap_list_box.h"
#include "app/ui/main_window.h"
#include "common/atomic_file.h"
#include "common/monotonic_clock.h"
#include "report/ui/report_details_dialog.h"
#include "report/ui/report_viewer.h"
#include "settings/settings.h"
#include "support/control.h"
#include "support/modal_answer.h"
#include "support/quiet_main_window.h"
#include "support/recording_clip_slot.h"
#include "support/temporary_folder.h"

using namespace zentavo;
using zentavo::testing::answerModal;
using zentavo::testing::control;

namespace {

QLineEdit* box(const ReportDetailsDialog& details, const char* name) {
    return control<QLineEdit>(details, name);
}

void pressOk(ReportDetailsDialog* details) {
    QTest::mouseClick(control<QPushButton>(*details, "Command1"), Qt::LeftButton);
}

QPlainTextEdit* textBox(const ReportViewer* viewer) {
    return control<QPlainTextEdit>(*viewer, "RichTextBox1");
}

// Must be called last in an answer: in a save, accepting an existing name raises the replace
// question inside this call, which returns only when that question is answered. The answer for the
// question therefore has to be queued before.
void chooseFile(QFileDialog* dialog, const QString& path) {
    dialog->selectFile(path);
    // The call is virtual, so it still reaches QFileDialog's override although it goes through the
    // base class.
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own accept checks the name
}

QString qPath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// Binary mode keeps each CR LF exactly as given. The stream is a temporary that closes at the end
// of the statement, so the bytes are in the file before the next line of a test reads or opens it.
void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Writes down every message box that is shown, and closes any modal window still up after a
// few seconds so that a missed dialog fails the test instead of hanging it.
class ModalWatch : public QObject {
  public:
    ModalWatch() {
        // A filter on the application sees the events of all widgets, so boxes created deep inside
        // a command are noticed without a pointer to them.
        qApp->installEventFilter(this);
        // The timer also fires inside the event loop of a modal dialog, which is what lets it act
        // while the test function itself is blocked in the command. It repeats, so a second dialog
        // behind the first is closed at a later tick.
        connect(&watchdog_, &QTimer::timeout, this, [this] {
            if (QWidget* stray = QApplication::activeModalWidget()) {
                // The title is noted before the close, because closing may destroy the window.
                // cleanup() fails the test if this list has an entry.
                strayModals_ << stray->windowTitle();
                stray->close();
            }
        });
        watchdog_.start(5000);
    }
    ~ModalWatch() override { qApp->removeEventFilter(this); }

    // The texts in the order in which the boxes appeared, including those that a test answers
    // itself. A save that replaces a file thus leaves at least one entry, the question.
    QStringList messages_;
    QStringList strayModals_;
    // Counts how often a file dialog was shown, so a test can prove that none came up at all.
    int fileDialogs_ = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // By the time a box is shown its text has been set, so it can be read here, before any
        // answer closes the box.
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                messages_ << box->text();
            }
            if (qobject_cast<QFileDialog*>(watched) != nullptr) {
                ++fileDialogs_;
            }
        }
        // False passes the event on; true would keep the dialogs from ever handling their own show
        // event.
        return false;
    }

  private:
    QTimer watchdog_;
};

const QString kAllFiles = QStringLiteral("すべてのファイル (*.*)");
const QString kTextFiles = QStringLiteral("テキスト ファイル (*.txt)");

// In spite of its name this is the start of the report: reportHeader() puts the circuit, driver
// and date lines after it.
const std::string kHeaderEnd =
    "------------------------------------------------\r\n"
    "--Zentavo Ver.2.2 Lap Time Measurement SYSTEM---\r\n"
    "------------------------------Zentavo Project---\r\n";

}  // namespace

// The fixture for the commands and their two windows. The settings, clock and slot factory are
// declared before the window that is built from them, so they are destroyed after it.
class ReportTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls init() before and cleanup() after each test function, and for a data-driven
    // one around each row, so no row sees files or settings left by another.
    void init();
    void cleanup();

    void detailsDialogLoadsTheSettingsAndTheDate();
    void detailsDialogOkStoresTheThreeFields();
    void detailsDialogClosedStoresNothing_data();
    void detailsDialogClosedStoresNothing();

    void saveWritesTheListsInLapOrderAndSelectsTheLastRows();
    void saveWithNoLapsAsksNoFileName();
    void saveCancelledInEitherDialogWritesNothing_data();
    void saveCancelledInEitherDialogWritesNothing();
    void saveReplacesAnExistingFile();
    void saveIntoAnUnwritableFolderWarnsOnceAndKeepsTheOldFile();
    void failedSaveLeavesTheSelectionWhereItWas();
    void saveDialogAddsTxtUnderTheTextFilter_data();
    void saveDialogAddsTxtUnderTheTextFilter();
    void fileDialogRemembersTheLastFileAndOffersBothFilters();
    void allFilesFilterShowsNamesWithoutADot();

    void openShowsTheFileLineForLineInOneReusedViewer();
    void openAfterTheViewerClosedMakesAFreshOne();
    void openCancelledChangesNothing();
    void openShowsAShiftJisFileAsText();
    void openUnreadableFileWarnsAndShowsNoViewer();
    void viewerBoxFillsTheWindowAtEverySize();

  private:
    Settings settings_;
    ManualMonotonicClock clock_;
    testing::RecordingClipSlotFactory slotFactory_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<testing::TemporaryFolder> folder_;
    std::unique_ptr<ModalWatch> watch_;
    // Becomes null by itself when the viewer is destroyed, which is how the tests tell a closed
    // viewer from one that is still there.
    QPointer<ReportViewer> viewer_;

    // List1 holds the times and List2 the lap numbers; row n of one belongs to row n of the other.
    zentavo::LapListBox* lapTimes() const {
        return control<zentavo::LapListBox>(*window_, "List1");
    }
    zentavo::LapListBox* lapNumbers() const {
        return control<zentavo::LapListBox>(*window_, "List2");
    }
    // File > Save and File > Open, as chosen from the menu.
    void save() const { control<QAction>(*window_, "M_save")->trigger(); }
    // Looks the viewer up again after each command, because the command may have reused the old
    // one, made a new one or made none. With none, viewer_ is null.
    void open() {
        control<QAction>(*window_, "M_open")->trigger();
        viewer_ = window_->findChild<ReportViewer*>();
    }

    void addLaps(std::initializer_list<std::pair<const char*, const char*>> rows);
    // Built from the settings at the moment of the call. Call it after the save, when the details
    // dialog has stored its fields; before that it would give the old names and an empty date.
    std::string reportHeader() const;
};

void ReportTest::init() {
    // The fixture object is shared by all tests, so what the last one stored has to be wiped
    // before the window is built on the settings.
    settings_ = Settings{};
    settings_.circuitName = "Kestrow";
    settings_.driverName = "Aoi";
    window_ = std::make_unique<testing::QuietMainWindow>(settings_, clock_, slotFactory_);
    folder_ = std::make_unique<testing::TemporaryFolder>();
    // Created last, so that only what happens during the test itself is recorded.
    watch_ = std::make_unique<ModalWatch>();
}

void ReportTest::cleanup() {
    QVERIFY2(watch_->strayModals_.isEmpty(), qPrintable(watch_->strayModals_.join(", ")));
    // The viewer is null when the test showed none or closed it, and deleting a null pointer does
    // nothing. One still open is deleted while the window that is its parent still exists.
    delete viewer_.data();
    watch_.reset();
    window_.reset();
    folder_.reset();
}

// Adds to both lists for every row, which keeps them the same length and their rows paired.
void ReportTest::addLaps(std::initializer_list<std::pair<const char*, const char*>> rows) {
    for (const auto& [lapNumber, lapTime] : rows) {
        lapNumbers()->addItem(QString::fromUtf8(lapNumber));
        lapTimes()->addItem(QString::fromUtf8(lapTime));
    }
}

std::string ReportTest::reportHeader() const {
    return kHeaderEnd + "Circuit:" + settings_.circuitName + "\r\nDriver :" + settings_.driverName +
           "\r\nDate   :" + settings_.reportDate +
           "\r\n------------------------------------------------\r\n";
}

void ReportTest::detailsDialogLoadsTheSettingsAndTheDate() {
    // A fixed time is passed in place of the current one, so the text can be compared exactly: 14,
    // 5 and 9 become "14:05:09", on a 24-hour clock with leading zeros and two spaces after the
    // date.
    const ReportDetailsDialog details(
        settings_, window_.get(), [] { return QDateTime(QDate(2026, 12, 22), QTime(14, 5, 9)); });
    QCOMPARE(details.windowTitle(), QStringLiteral("Zentavo File Save"));
    QCOMPARE(box(details, "Text3")->text(), QStringLiteral("2026/12/22  14:05:09"));
    QCOMPARE(box(details, "Text1")->text(), QStringLiteral("Kestrow"));
    QCOMPARE(box(details, "Text2")->text(), QStringLiteral("Aoi"));
    QCOMPARE(control<QLabel>(details, "Label1")->text(), QStringLiteral("Circuit Name"));
    QCOMPARE(control<QLabel>(details, "Label2")->text(), QStringLiteral("Driver Name"));
    QCOMPARE(control<QLabel>(details, "Label3")->text(), QStringLiteral("Date"));
    QCOMPARE(control<QPushButton>(details, "Command1")->text(), QStringLiteral("OK"));
    QVERIFY(control<QPushButton>(details, "Command1")->isDefault());
}

// The dialog is shown without exec(), so the test goes on and can press the button itself;
// result() is set all the same. The comma and the Japanese name must come back unchanged as UTF-8.
void ReportTest::detailsDialogOkStoresTheThreeFields() {
    ReportDetailsDialog details(settings_, window_.get());
    details.show();
    box(details, "Text1")->setText(QStringLiteral("Brellin, East"));
    box(details, "Text2")->setText(QStringLiteral("山田 太郎"));
    box(details, "Text3")->setText(QStringLiteral("race day"));
    pressOk(&details);
    QCOMPARE(details.result(), int(QDialog::Accepted));
    QVERIFY(!details.isVisible());
    QCOMPARE(settings_.circuitName, std::string("Brellin, East"));
    QCOMPARE(settings_.driverName, std::string("山田 太郎"));
    QCOMPARE(settings_.reportDate, std::string("race day"));
}

void ReportTest::detailsDialogClosedStoresNothing_data() {
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("close button") << false;
    QTest::newRow("Escape") << true;
}

void ReportTest::detailsDialogClosedStoresNothing() {
    QFETCH(bool, byEscape);
    const Settings before = settings_;
    ReportDetailsDialog details(settings_, window_.get());
    details.show();
    QVERIFY(QTest::qWaitForWindowExposed(&details));
    box(details, "Text1")->setText(QStringLiteral("changed"));
    if (byEscape) {
        QTest::keyClick(box(details, "Text1"), Qt::Key_Escape);
    } else {
        details.close();
    }
    QVERIFY(!details.isVisible());
    // Rejected is also the value of a dialog that has not ended yet, so it is the visibility check
    // above that proves it was closed.
    QCOMPARE(details.result(), int(QDialog::Rejected));
    // Compares the whole settings, so a date stored by mistake is caught as well as the edited
    // circuit name.
    QVERIFY(settings_ == before);
}

void ReportTest::saveWritesTheListsInLapOrderAndSelectsTheLastRows() {
    // Laps 2 and 4 deleted; the times are not in sorted order, and List1 is hidden as in the
    // sorted view.
    addLaps({{"1", "12.34"}, {"3", "9.87"}, {"5", "10.5"}});
    lapTimes()->hide();
    // Starts on the first row, so that the move to the last row after the save is a visible
    // change.
    lapTimes()->setCurrentRow(0);
    const auto file = folder_->path() / "race.txt";
    answerModal<ReportDetailsDialog>([&](ReportDetailsDialog* details) {
        // Queued before OK is pressed, since the file dialog opens only once the details dialog
        // has been accepted.
        answerModal<QFileDialog>([&](QFileDialog* dialog) { chooseFile(dialog, qPath(file)); });
        box(*details, "Text1")->setText(QStringLiteral("葦原台, 東"));
        pressOk(details);
    });

    save();

    QCOMPARE(settings_.circuitName, std::string("葦原台, 東"));
    QVERIFY(!settings_.reportDate.empty());
    // The laps keep their own numbers 1, 3 and 5 and are not renumbered, and a time is written as
    // listed, 10.5 and not 10.50. The "(none)" makes a missing file show up clearly in the failure
    // text.
    QCOMPARE(
        readWholeFile(file).value_or("(none)"),
        reportHeader() + "1             12.34\r\n3             9.87\r\n5             10.5\r\n");
    // Three rows, so the last is row 2. The hidden list must follow as well as the visible one.
    QCOMPARE(lapTimes()->currentRow(), 2);
    QCOMPARE(lapNumbers()->currentRow(), 2);
    QVERIFY(lapTimes()->isRowSelected(2));
    QVERIFY(lapNumbers()->isRowSelected(2));
    // Nothing was replaced, so not even a question may have appeared.
    QVERIFY(watch_->messages_.isEmpty());
}

void ReportTest::saveWithNoLapsAsksNoFileName() {
    answerModal<ReportDetailsDialog>([](ReportDetailsDialog* details) {
        box(*details, "Text2")->setText(QStringLiteral("Ren"));
        pressOk(details);
    });

    save();

    QCOMPARE(settings_.driverName, std::string("Ren"));
    QVERIFY(!settings_.reportDate.empty());
    // No answer is queued for a file dialog here, and the count shows that none was needed: with
    // empty lists the command stores the details and stops.
    QCOMPARE(watch_->fileDialogs_, 0);
    QVERIFY(std::filesystem::is_empty(folder_->path()));
}

void ReportTest::saveCancelledInEitherDialogWritesNothing_data() {
    QTest::addColumn<bool>("closeDetails");
    QTest::newRow("details closed, save dialog cancelled") << true;
    QTest::newRow("details OK, save dialog cancelled") << false;
}

void ReportTest::saveCancelledInEitherDialogWritesNothing() {
    QFETCH(bool, closeDetails);
    addLaps({{"1", "12.34"}});
    answerModal<ReportDetailsDialog>([&](ReportDetailsDialog* details) {
        // Queued for both rows. If a file dialog came up after the details were closed it would
        // just be cancelled, so this test judges by the settings and the folder, not by whether
        // the dialog appears.
        answerModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
        box(*details, "Text1")->setText(QStringLiteral("changed"));
        if (closeDetails) {
            details->close();
        } else {
            pressOk(details);
        }
    });

    save();

    // OK stores the details before the file dialog opens, so cancelling the file dialog does not
    // take them back: "changed" stays. Closing the details leaves "Kestrow".
    QCOMPARE(settings_.circuitName, std::string(closeDetails ? "Kestrow" : "changed"));
    // Closed before ever being stored in this run, the date stays empty.
    QCOMPARE(settings_.reportDate.empty(), closeDetails);
    QVERIFY(std::filesystem::is_empty(folder_->path()));
    QVERIFY(watch_->messages_.isEmpty());
}

void ReportTest::saveReplacesAnExistingFile() {
    addLaps({{"1", "12.34"}});
    const auto file = folder_->path() / "race.txt";
    writeBytes(file, "an older report\r\n");
    answerModal<ReportDetailsDialog>([&](ReportDetailsDialog* details) {
        answerModal<QFileDialog>([&](QFileDialog* dialog) {
            // Has to be waiting before chooseFile(), which does not return until the question
            // about the existing file is answered.
            answerModal<QMessageBox>(
                [](QMessageBox* question) { question->button(QMessageBox::Yes)->click(); });
            chooseFile(dialog, qPath(file));
        });
        pressOk(details);
    });

    save();

    QCOMPARE(watch_->messages_.size(), 1);  // the question before replacing
    QCOMPARE(readWholeFile(file).value_or("(none)"), reportHeader() + "1             12.34\r\n");
}

void ReportTest::saveIntoAnUnwritableFolderWarnsOnceAndKeepsTheOldFile() {
    addLaps({{"1", "12.34"}, {"2", "13.5"}});
    const auto file = folder_->path() / "race.txt";
    writeBytes(file, "an older report\r\n");
    QVERIFY(folder_->makeUnwritable());
    QString warning;
    answerModal<ReportDetailsDialog>([&](ReportDetailsDialog* details) {
        answerModal<QFileDialog>([&](QFileDialog* dialog) {
            answerModal<QMessageBox>([&](QMessageBox* question) {
                // The second answer is for the warning and is queued before Yes is clicked,
                // because that click lets the save go on to its failure.
                answerModal<QMessageBox>([&](QMessageBox* box) {
                    warning = box->text();
                    box->accept();
                });
                question->button(QMessageBox::Yes)->click();
            });
            chooseFile(dialog, qPath(file));
        });
        pressOk(details);
    });

    save();
    // The file is read and the folder made writable again before the first check. A failed check
    // leaves the function at once, and the folder would then still be unwritable when it is to be
    // removed.
    const auto afterwards = readWholeFile(file);
    folder_->makeWritable();

    QCOMPARE(watch_->messages_.size(), 2);  // the question before replacing, then one warning
    QVERIFY2(warning.contains(qPath(file)), qPrintable(warning));
    QVERIFY2(warning.contains(QStringLiteral("Permission denied")), qPrintable(warning));
    QCOMPARE(afterwards.value_or("(none)"), std::string("an older report\r\n"));
    // No row was selected before the save, and a failed save must not select one.
    QVERIFY(lapTimes()->selectedRow() < 0);
}

// The user chose the first lap to delete; a save that fails must not move that choice to the
// last lap.
void ReportTest::failedSaveLeavesTheSelectionWhereItWas() {
    addLaps({{"1", "12.34"}, {"2", "13.5"}, {"3", "11"}});
    lapTimes()->setCurrentRow(0);
    lapNumbers()->setCurrentRow(0);
    // The parent folder does not exist, so the save has to fail. There is also no old file to ask
    // about, which is why one answer, for the warning, is enough.
    const auto file = folder_->path() / "no such folder" / "race.txt";
    answerModal<ReportDetailsDialog>([&](ReportDetailsDialog* details) {
        answerModal<QFileDialog>([&](QFileDialog* dialog) {
            answerModal<QMessageBox>([](QMessageBox* box) { box->accept(); });
            chooseFile(dialog, qPath(file));
        });
        pressOk(details);
    });

    save();

    QCOMPARE(watch_->messages_.size(), 1);
    QVERIFY(!std::filesystem::exists(file));
    for (const zentavo::LapListBox* list : {lapTimes(), lapNumbers()}) {
        // The current row and the selection are separate states of a list; a row can stay current
        // after its highlight is gone, so both are checked.
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(list->selectedRow() >= 0 ? 1 : 0, 1);
        QVERIFY(list->isRowSelected(0));
    }
}

// The suffix is added only under the text filter and only to a name without one: "race" becomes
// "race.txt", while "race.log" stays as typed.
void ReportTest::saveDialogAddsTxtUnderTheTextFilter_data() {
    QTest::addColumn<bool>("textFilter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("text files, no suffix") << true << "race"
                                           << "race.txt";
    QTest::newRow("text files, .txt typed") << true << "race.txt"
                                            << "race.txt";
    QTest::newRow("text files, another suffix") << true << "race.log"
                                                << "race.log";
    QTest::newRow("all files, no suffix") << false << "race"
                                          << "race";
}

// Typed into the dialog's name box and confirmed with Return, as a user saves.
void ReportTest::saveDialogAddsTxtUnderTheTextFilter() {
    QFETCH(bool, textFilter);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    addLaps({{"1", "12.34"}});
    answerModal<ReportDetailsDialog>([&](ReportDetailsDialog* details) {
        answerModal<QFileDialog>([&](QFileDialog* dialog) {
            // A bare name such as "race" is taken relative to the dialog's folder, so it has to be
            // the temporary one.
            dialog->setDirectory(qPath(folder_->path()));
            if (!textFilter) {
                auto* filters = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                QVERIFY(filters != nullptr);
                // A key press makes the combo box report a choice by the user, which setting the
                // index in code would not do.
                QTest::keyClick(filters, Qt::Key_Up);  // the entry above text files
                QCOMPARE(dialog->selectedNameFilter(), kAllFiles);
            }
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name != nullptr);
            name->setText(typed);
            QTest::keyClick(name, Qt::Key_Return);
        });
        pressOk(details);
    });

    save();

    QString remembered;
    // A second dialog is opened only to read the name the program remembered, then cancelled. It
    // must be the name with the suffix, as on disk, and not the one typed.
    answerModal<QFileDialog>([&](QFileDialog* dialog) {
        remembered = dialog->selectedFiles().value(0);
        dialog->reject();
    });
    open();
    QCOMPARE(remembered, qPath(folder_->path() / written.toStdString()));
    QVERIFY(readWholeFile(folder_->path() / written.toStdString()).has_value());
    // Exactly one entry: neither a second file under the other name nor a leftover temporary file.
    QCOMPARE(std::distance(std::filesystem::directory_iterator(folder_->path()),
                           std::filesystem::directory_iterator()),
             1);
}

void ReportTest::fileDialogRemembersTheLastFileAndOffersBothFilters() {
    addLaps({{"1", "12.34"}});
    const auto file = folder_->path() / "first.txt";
    QStringList startNames;
    // Applied to all three dialogs, so saving and opening must offer the same filters in the same
    // order, with text files chosen at the start.
    auto check = [&](QFileDialog* dialog) {
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog->nameFilters(), QStringList({kAllFiles, kTextFiles}));
        QCOMPARE(dialog->selectedNameFilter(), kTextFiles);
        // value(0) gives an empty string when nothing is selected, where an index would be out of
        // range.
        startNames << dialog->selectedFiles().value(0);
    };
    answerModal<ReportDetailsDialog>([&](ReportDetailsDialog* details) {
        answerModal<QFileDialog>([&](QFileDialog* dialog) {
            check(dialog);
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            chooseFile(dialog, qPath(file));
        });
        pressOk(details);
    });
    save();
    answerModal<QFileDialog>([&](QFileDialog* dialog) {
        check(dialog);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        dialog->reject();
    });
    open();
    // A cancelled dialog keeps the name chosen last for the next one.
    answerModal<QFileDialog>([&](QFileDialog* dialog) {
        check(dialog);
        dialog->reject();
    });
    open();

    QCOMPARE(startNames.size(), 3);
    QVERIFY(startNames[0] != qPath(file));
    QCOMPARE(startNames[1], qPath(file));
    QCOMPARE(startNames[2], qPath(file));
}

// Read as a plain pattern, *.* would need a dot in the name and hide README. The test requires
// that this filter lists both files.
void ReportTest::allFilesFilterShowsNamesWithoutADot() {
    writeBytes(folder_->path() / "README", "no dot\n");
    writeBytes(folder_->path() / "race.txt", "a report\n");
    const auto shownNames = [](QFileDialog* dialog) {
        auto* model = dialog->findChild<QFileSystemModel*>();
        QStringList names;
        const QModelIndex root = model->index(dialog->directory().absolutePath());
        for (int row = 0; row < model->rowCount(root); ++row) {
            names << model->index(row, 0, root).data().toString();
        }
        // Sorted, so that the order in which the model lists the files does not matter.
        names.sort();
        return names;
    };
    QStringList textFilesShown;
    QStringList allFilesShown;
    answerModal<QFileDialog>([&](QFileDialog* dialog) {
        dialog->setDirectory(qPath(folder_->path()));
        auto* model = dialog->findChild<QFileSystemModel*>();
        // The model reads the folder in the background, so the count is polled until it settles.
        // Under the text filter one of the two files remains.
        QTRY_COMPARE(model->rowCount(model->index(qPath(folder_->path()))), 1);
        textFilesShown = shownNames(dialog);
        auto* filters = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        filters->setCurrentIndex(0);
        // Setting the index in code does not emit the signals of a user's choice, so both are sent
        // by hand and the dialog reacts whichever of them it listens to.
        emit filters->activated(0);
        emit filters->textActivated(filters->itemText(0));
        QTRY_COMPARE(model->rowCount(model->index(qPath(folder_->path()))), 2);
        allFilesShown = shownNames(dialog);
        dialog->reject();
    });

    open();

    QCOMPARE(textFilesShown, QStringList({"race.txt"}));
    QCOMPARE(allFilesShown, QStringList({"README", "race.txt"}));
}

void ReportTest::openShowsTheFileLineForLineInOneReusedViewer() {
    const auto first = folder_->path() / "first.txt";
    const auto second = folder_->path() / "second.txt";
    writeBytes(first, kHeaderEnd + "1             12.34\r\n");
    writeBytes(second, "Driver :山田\r\n\r\n2             9.87\r\n");
    answerModal<QFileDialog>([&](QFileDialog* dialog) { chooseFile(dialog, qPath(first)); });
    open();
    QVERIFY(viewer_);
    // Kept as a plain pointer to compare with after the second open: the same address means the
    // window was reused.
    ReportViewer* const shown = viewer_.data();
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->windowTitle(), QStringLiteral("Zentavo Data Read"));
    QVERIFY(shown->isWindow());
    QVERIFY(textBox(shown)->isReadOnly());
    // QFontInfo describes the font really in use, which can differ from the one asked for.
    QVERIFY(QFontInfo(textBox(shown)->font()).fixedPitch());
    QCOMPARE(textBox(shown)->toPlainText(),
             QString::fromStdString("------------------------------------------------\n"
                                    "--Zentavo Ver.2.2 Lap Time Measurement SYSTEM---\n"
                                    "------------------------------Zentavo Project---\n"
                                    "1             12.34\n"));
    // The window is wide enough for a whole report line.
    QCOMPARE(textBox(shown)->horizontalScrollBar()->maximum(), 0);

    answerModal<QFileDialog>([&](QFileDialog* dialog) { chooseFile(dialog, qPath(second)); });
    open();

    QCOMPARE(viewer_.data(), shown);
    QCOMPARE(window_->findChildren<ReportViewer*>().size(), 1);
    QCOMPARE(textBox(shown)->toPlainText(), QStringLiteral("Driver :山田\n\n2             9.87\n"));
    // Three line ends make four blocks: the driver line, the empty line, the lap and the empty
    // block after the last break. A CR LF counted as two breaks would give more.
    QCOMPARE(textBox(shown)->blockCount(), 4);
}

void ReportTest::openAfterTheViewerClosedMakesAFreshOne() {
    const auto file = folder_->path() / "race.txt";
    writeBytes(file, "lap\r\n");
    answerModal<QFileDialog>([&](QFileDialog* dialog) { chooseFile(dialog, qPath(file)); });
    open();
    QVERIFY(viewer_);
    viewer_->close();
    // The viewer is deleted from the event loop some time after close() returns, so this waits for
    // it.
    QTRY_VERIFY(viewer_.isNull());
    QCOMPARE(window_->findChildren<ReportViewer*>().size(), 0);

    answerModal<QFileDialog>([&](QFileDialog* dialog) { chooseFile(dialog, qPath(file)); });
    open();

    QVERIFY(viewer_);
    QVERIFY(viewer_->isVisible());
    QCOMPARE(textBox(viewer_)->toPlainText(), QStringLiteral("lap\n"));
    QCOMPARE(window_->findChildren<ReportViewer*>().size(), 1);
}

// Cancels twice, first with no viewer, when none may appear, then with one open, which must stay
// as it is with its text.
void ReportTest::openCancelledChangesNothing() {
    answerModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    open();
    QVERIFY(viewer_.isNull());
    QCOMPARE(window_->findChildren<ReportViewer*>().size(), 0);

    const auto file = folder_->path() / "race.txt";
    writeBytes(file, "kept\r\n");
    answerModal<QFileDialog>([&](QFileDialog* dialog) { chooseFile(dialog, qPath(file)); });
    open();
    ReportViewer* const shown = viewer_.data();
    answerModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    open();

    QCOMPARE(viewer_.data(), shown);
    QVERIFY(shown->isVisible());
    QCOMPARE(textBox(shown)->toPlainText(), QStringLiteral("kept\n"));
}

void ReportTest::openShowsAShiftJisFileAsText() {
    const auto file = folder_->path() / "old.txt";
    // The byte 8E cannot start a UTF-8 character, so reading this file as UTF-8, like the other
    // Japanese file in these tests, would not give the names. A hex escape takes in every hex
    // digit after it; here each is followed by a backslash, which ends it.
    writeBytes(file, "Circuit:\x8E\x52\x93\x63\r\nDriver :\xB6\xC0\xB6\xC5\r\n");  // 山田, ｶﾀｶﾅ
    answerModal<QFileDialog>([&](QFileDialog* dialog) { chooseFile(dialog, qPath(file)); });
    open();
    QVERIFY(viewer_);
    QCOMPARE(textBox(viewer_)->toPlainText(), QStringLiteral("Circuit:山田\nDriver :ｶﾀｶﾅ\n"));
}

void ReportTest::openUnreadableFileWarnsAndShowsNoViewer() {
    const auto file = folder_->path() / "secret.txt";
    writeBytes(file, "hidden\r\n");
    std::filesystem::permissions(file, std::filesystem::perms::none);
    // Makes the folder unwritable as well as taking all permissions from the file, and is undone
    // before the checks so that cleanup() can remove it.
    QVERIFY(folder_->makeUnwritable());
    QString warning;
    answerModal<QFileDialog>([&](QFileDialog* dialog) {
        answerModal<QMessageBox>([&](QMessageBox* box) {
            warning = box->text();
            box->accept();
        });
        chooseFile(dialog, qPath(file));
    });

    open();
    folder_->makeWritable();

    QCOMPARE(watch_->messages_.size(), 1);
    QVERIFY2(warning.contains(qPath(file)), qPrintable(warning));
    QVERIFY(viewer_.isNull());
    QCOMPARE(window_->findChildren<ReportViewer*>().size(), 0);
}

void ReportTest::viewerBoxFillsTheWindowAtEverySize() {
    // Has no parent and is not stored in viewer_, so it ends with this function and cleanup() does
    // not touch it.
    ReportViewer viewer;
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QCOMPARE(viewer.height(), 306);
    QVERIFY(viewer.width() >= 345);
    QCOMPARE(textBox(&viewer)->geometry(), viewer.rect());
    // From roomy sizes down to a height of one pixel. The box is compared with the size the window
    // really got, so the check still holds if a request is not granted exactly.
    for (const QSize size : {QSize(120, 80), QSize(800, 600), QSize(346, 31), QSize(999, 1)}) {
        viewer.resize(size);
        QTRY_COMPARE(textBox(&viewer)->geometry(), viewer.rect());
    }
    // If the attribute stayed on, a close would delete an object that did not come from new.
    viewer.setAttribute(Qt::WA_DeleteOnClose, false);  // on the stack
}

// Provides main() with a QApplication, which widgets need. The moc file is included after the
// class because its Q_OBJECT stands in a source file, not in a header.
QTEST_MAIN(ReportTest)
#include "report_windows_test.moc"
