// Reports and the viewer with the files users have: pasted line breaks, names at the file
// system's length limit, write-protected reports, FIFOs and files far too large to be reports.
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

#include "app/ui/clock_display.h"
#include "app/ui/lap_list_box.h"
#include "app/ui/main_window.h"
#include "common/atomic_file.h"
#include "common/monotonic_clock.h"
#include "report/ui/report_details_dialog.h"
#include "report/ui/report_viewer.h"
#include "report/viewer_file.h"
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

namespace fs = std::filesystem;

void chooseFile(QFileDialog* dialog, const fs::path& path) {
    dialog->selectFile(QString::fromStdString(path.string()));
    static_cast<QDialog*>(dialog)->accept();  // protected in QFileDialog; runs its checks
}

// The save or open whose message boxes are being answered. An answerer still waiting when its
// command has returned is retired: it must touch neither the next command's boxes nor its own
// |warnings|, which are gone by then.
int answeredCommand = 0;

// Says Yes to the file dialog's question before it replaces a file, and notes every other
// message box (the warnings) in |warnings|.
void answerMessages(QStringList& warnings, int command = answeredCommand, int boxesLeft = 2) {
    answerModal<QMessageBox>([&warnings, command, boxesLeft](QMessageBox* box) {
        if (command != answeredCommand) {
            return;
        }
        if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
            yes->click();
        } else {
            warnings << box->text();
            box->accept();
        }
        if (boxesLeft > 1) {
            answerMessages(warnings, command, boxesLeft - 1);
        }
    });
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

void pasteInto(QLineEdit* box, const QString& text) {
    QApplication::clipboard()->setText(text);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// Counts the turns of the event loop: each turn handles one queued call, which queues the next,
// as the lap trigger's presses and the clocks' ticks are queued while a command runs.
class EventLoopTurns : public QObject {
  public:
    explicit EventLoopTurns(std::function<void()> onTurn) : onTurn_(std::move(onTurn)) {
        queueNext();
    }
    void stop() { stopped_ = true; }

  private:
    void queueNext() {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!stopped_) {
                    onTurn_();
                    queueNext();
                }
            },
            Qt::QueuedConnection);
    }

    std::function<void()> onTurn_;
    bool stopped_ = false;
};

}  // namespace

class ReportFilesTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void aPastedLineBreakInTheDetailsStaysOneReportLine();
    void aNameAtTheFileSystemsLimitSaves();
    void detailsClosedWithoutOkEndTheSave_data();
    void detailsClosedWithoutOkEndTheSave();
    void aWriteProtectedReportIsKeptWithAWarning();
    void theViewerRefusesWhatIsNoReportWithItsWarning_data();
    void theViewerRefusesWhatIsNoReportWithItsWarning();
    void theWindowGoesOnWhileTheViewerFills();

  private:
    // Saves the laps 1 and 2 under |file|, answering the details dialog with |answerDetails|;
    // returns the warnings shown.
    QStringList save(const fs::path& file,
                     const std::function<void(ReportDetailsDialog*)>& answerDetails);
    QStringList open(const fs::path& file);

    Settings settings_;
    ManualMonotonicClock clock_;
    testing::RecordingClipSlotFactory slotFactory_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<testing::TemporaryFolder> folder_;
    QPointer<ReportViewer> viewer_;
};

void ReportFilesTest::init() {
    settings_ = Settings{};
    settings_.circuitName = "Kestrow";
    settings_.driverName = "Aoi";
    window_ = std::make_unique<testing::QuietMainWindow>(settings_, clock_, slotFactory_);
    for (const auto& [lapNumber, lapTime] : {std::pair{"1", "12.34"}, std::pair{"2", "9.87"}}) {
        control<zentavo::LapListBox>(*window_, "List2")->addItem(QString::fromLatin1(lapNumber));
        control<zentavo::LapListBox>(*window_, "List1")->addItem(QString::fromLatin1(lapTime));
    }
    folder_ = std::make_unique<testing::TemporaryFolder>();
}

void ReportFilesTest::cleanup() {
    delete viewer_.data();
    window_.reset();
    folder_.reset();
}

QStringList ReportFilesTest::save(const fs::path& file,
                                  const std::function<void(ReportDetailsDialog*)>& answerDetails) {
    QStringList warnings;
    answerModal<ReportDetailsDialog>([&](ReportDetailsDialog* details) {
        answerModal<QFileDialog>([&](QFileDialog* dialog) {
            answerMessages(warnings);
            chooseFile(dialog, file);
        });
        answerDetails(details);
        QTest::mouseClick(control<QPushButton>(*details, "Command1"), Qt::LeftButton);
    });
    control<QAction>(*window_, "M_save")->trigger();
    ++answeredCommand;
    return warnings;
}

QStringList ReportFilesTest::open(const fs::path& file) {
    QStringList warnings;
    answerModal<QFileDialog>([&](QFileDialog* dialog) {
        answerMessages(warnings);
        chooseFile(dialog, file);
    });
    control<QAction>(*window_, "M_open")->trigger();
    ++answeredCommand;
    viewer_ = window_->findChild<ReportViewer*>();
    return warnings;
}

void ReportFilesTest::aPastedLineBreakInTheDetailsStaysOneReportLine() {
    const fs::path file = folder_->path() / "race.txt";

    const QStringList warnings = save(file, [](ReportDetailsDialog* details) {
        details->show();
        pasteInto(control<QLineEdit>(*details, "Text1"), QStringLiteral("Hill Track\nEast Loop"));
        pasteInto(control<QLineEdit>(*details, "Text2"), QStringLiteral("Kestrow Park\r\n"));
        pasteInto(control<QLineEdit>(*details, "Text3"),
                  QStringLiteral("2026/12/22\u2028 14:05:09"));
    });

    QVERIFY(warnings.isEmpty());
    QCOMPARE(settings_.circuitName, std::string("Hill Track East Loop"));
    QCOMPARE(settings_.driverName, std::string("Kestrow Park "));
    const std::string report = readWholeFile(file).value_or("");
    QVERIFY(report.find("\r\nCircuit:Hill Track East Loop\r\nDriver :Kestrow Park \r\n"
                        "Date   :2026/12/22  14:05:09\r\n") != std::string::npos);
    // The banner, three details, a rule and two laps: nine lines, each ended by CR LF.
    QCOMPARE(std::count(report.begin(), report.end(), '\n'), 9L);
    QCOMPARE(std::count(report.begin(), report.end(), '\r'), 9L);
}

void ReportFilesTest::aNameAtTheFileSystemsLimitSaves() {
    const fs::path file = folder_->path() / (std::string(246, 'r') + ".txt");  // 250 bytes

    const QStringList warnings = save(file, [](ReportDetailsDialog*) {});

    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    QVERIFY(
        readWholeFile(file).value_or("").ends_with("1             12.34\r\n"
                                                   "2             9.87\r\n"));
}

void ReportFilesTest::detailsClosedWithoutOkEndTheSave_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape") << true;
    QTest::newRow("the window's close button") << false;
}

// Escape or the close button of the details dialog end File > Save as a cancel of the file
// dialog does: no file dialog, no file, and the details as they were before the dialog.
void ReportFilesTest::detailsClosedWithoutOkEndTheSave() {
    QFETCH(bool, escape);
    const fs::path file = folder_->path() / "race.txt";
    settings_.reportDate = "2026/12/01 10:00:00";
    const Settings before = settings_;
    // A file dialog that comes up all the same is answered with the file, which then exists.
    bool fileDialogShown = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            dialog != nullptr && !fileDialogShown) {
            fileDialogShown = true;
            chooseFile(dialog, file);
        }
    });
    watch.start(10);
    bool detailsShown = false;
    answerModal<ReportDetailsDialog>([&](ReportDetailsDialog* details) {
        detailsShown = true;
        pasteInto(control<QLineEdit>(*details, "Text1"), QStringLiteral("Another Track"));
        if (escape) {
            QTest::keyClick(details, Qt::Key_Escape);
        } else {
            details->close();
        }
    });
    control<QAction>(*window_, "M_save")->trigger();
    ++answeredCommand;
    QVERIFY(detailsShown);
    QVERIFY(!fileDialogShown);
    QVERIFY(!fs::exists(file));
    QCOMPARE(settings_.circuitName, before.circuitName);
    QCOMPARE(settings_.driverName, before.driverName);
    QCOMPARE(settings_.reportDate, before.reportDate);
}

void ReportFilesTest::aWriteProtectedReportIsKeptWithAWarning() {
    const fs::path file = folder_->path() / "race.txt";
    writeBytes(file, "an earlier race\r\n");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    const QStringList warnings = save(file, [](ReportDetailsDialog*) {});

    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.front().contains(QString::fromStdString(file.string())),
             qPrintable(warnings.front()));
    QVERIFY2(warnings.front().contains(QStringLiteral("write-protected")),
             qPrintable(warnings.front()));
    QCOMPARE(readWholeFile(file), std::optional<std::string>("an earlier race\r\n"));
}

void ReportFilesTest::theViewerRefusesWhatIsNoReportWithItsWarning_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO") << "fifo"
                          << "FIFO";
    QTest::newRow("one byte over the limit") << "large"
                                             << "larger than 16 MiB";
}

void ReportFilesTest::theViewerRefusesWhatIsNoReportWithItsWarning() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const fs::path file = folder_->path() / "race.txt";
    if (kind == "fifo") {
        QCOMPARE(::mkfifo(file.c_str(), 0644), 0);
    } else {
        writeBytes(file, "");
        fs::resize_file(file, kViewerFileLimit + 1);  // sparse: no disk is used
    }

    const QStringList warnings = open(file);

    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.front().contains(QString::fromStdString(file.string())),
             qPrintable(warnings.front()));
    QVERIFY2(warnings.front().contains(reason), qPrintable(warnings.front()));
    QVERIFY(viewer_.isNull());
}

// While a long file is read and shown, queued events (a lap press, a clock tick) are still
// handled: the window's thread is never held for the whole file.
void ReportFilesTest::theWindowGoesOnWhileTheViewerFills() {
    const fs::path file = folder_->path() / "laps.txt";
    std::string laps;
    for (int lap = 1; laps.size() < 4 * kViewerPieceSize; ++lap) {
        laps += std::to_string(lap) + "             12.34\r\n";
    }
    writeBytes(file, laps);
    const int lines = static_cast<int>(std::count(laps.begin(), laps.end(), '\n'));
    bool dialogClosed = false;
    QList<int> linesShownAtTurns;  // the lines in the viewer at each turn after the dialog
    EventLoopTurns turns([&] {
        if (dialogClosed) {
            // The viewer the command is filling, while File > Open is still running.
            const auto* viewer = window_->findChild<ReportViewer*>();
            linesShownAtTurns
                << (viewer == nullptr
                        ? 0
                        : control<QPlainTextEdit>(*viewer, "RichTextBox1")->blockCount() - 1);
        }
        dialogClosed = dialogClosed || QApplication::activeModalWidget() == nullptr;
    });

    const QStringList warnings = open(file);
    turns.stop();

    QVERIFY(warnings.isEmpty());
    QCOMPARE(control<QPlainTextEdit>(*viewer_, "RichTextBox1")->blockCount(), lines + 1);
    QVERIFY2(std::any_of(linesShownAtTurns.begin(), linesShownAtTurns.end(),
                         [lines](int shown) { return shown < lines; }),
             "no event was handled before the whole file was shown");
}

QTEST_MAIN(ReportFilesTest)
#include "report_files_test.moc"
