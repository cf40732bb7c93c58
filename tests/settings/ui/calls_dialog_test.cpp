/*
 * Drives the calls dialog through its named controls, as a user would, and checks what reaches the
 * settings file and the callsAccepted signal. A dialog is built from a CallSettings value and a
 * file path, its boxes are changed, and OK or Cancel is pressed. The tests that look at a file
 * make their own temporary folder, so no test depends on another.
 */
#include "settings/ui/calls_dialog.h"

#include <sys/stat.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/control.h"
#include "support/modal_answer.h"

using zentavo::CallsDialog;
using zentavo::CallSettings;
using zentavo::testing::answerModal;
using zentavo::testing::control;

namespace {

// Gives an empty string for a file that cannot be opened, so a test that must tell a missing file
// from an empty one has to ask the file system.
std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

// The click is handled before this returns, so the result, the signal and the file can be checked
// right after it.
void press(CallsDialog& dialog, QDialogButtonBox::StandardButton which) {
    control<QDialogButtonBox>(dialog, QStringLiteral("CallButtons"))->button(which)->click();
}

}  // namespace

// Set > "Calls…": the switches and the marks, kept in the second settings file.
class TestCallsDialog : public QObject {
    Q_OBJECT

  private slots:
    void showsTheCallsInForce() {
        // The marks are seconds before the end of the list's own order, so the boxes for 300 and
        // 30 are ticked and the one for 60 stays clear.
        const CallSettings calls{true, false, true, false, {300, 30}};
        CallsDialog dialog(calls, "unused");
        QVERIFY(control<QCheckBox>(dialog, QStringLiteral("CallBestLap"))->isChecked());
        QVERIFY(!control<QCheckBox>(dialog, QStringLiteral("CallFinishAfterLap"))->isChecked());
        QVERIFY(control<QCheckBox>(dialog, QStringLiteral("CallWholeNumbers"))->isChecked());
        QVERIFY(!control<QCheckBox>(dialog, QStringLiteral("CallShortForm"))->isChecked());
        QVERIFY(control<QCheckBox>(dialog, QStringLiteral("CallMark300"))->isChecked());
        QVERIFY(!control<QCheckBox>(dialog, QStringLiteral("CallMark60"))->isChecked());
        QCOMPARE(control<QCheckBox>(dialog, QStringLiteral("CallMark30"))->text(),
                 QStringLiteral("thirty seconds"));
        // With nothing touched, reading the controls back has to give an equal value, marks
        // included.
        QVERIFY(dialog.shownCalls() == calls);
    }

    // OK writes the calls' keys alone; the other features' keys and the file's permissions stay.
    void okSavesBesideTheOtherKeys() {
        const QTemporaryDir dir;
        const std::filesystem::path file = dir.filePath("zentavo-extra.conf").toStdString();
        writeText(file, "sensor.port=/dev/ttyUSB0\ncalls.bestLap=1\n");
        // A mode tighter than the usual default for new files, so that a save which made the file
        // afresh without copying its mode would show.
        QCOMPARE(::chmod(file.c_str(), 0600), 0);
        CallsDialog dialog(CallSettings{true, false, true, false, {}}, file);
        QSignalSpy accepted(&dialog, &CallsDialog::callsAccepted);
        control<QCheckBox>(dialog, QStringLiteral("CallBestLap"))->setChecked(false);
        control<QCheckBox>(dialog, QStringLiteral("CallFinishAfterLap"))->setChecked(true);
        // The marks are ticked in the order 60, 600 but are expected in the file as 600,60.
        control<QCheckBox>(dialog, QStringLiteral("CallMark60"))->setChecked(true);
        control<QCheckBox>(dialog, QStringLiteral("CallMark600"))->setChecked(true);
        press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(accepted.count(), 1);
        // The keys come out sorted, so sensor.port moves from the first line to the last with its
        // value intact. The two switches left alone are written as well, as 0 and 1.
        QCOMPARE(fileText(file),
                 std::string("calls.bestLap=0\ncalls.finishAfterLap=1\ncalls.marks=600,60\n"
                             "calls.shortForm=0\ncalls.wholeNumbers=1\n"
                             "sensor.port=/dev/ttyUSB0\n"));
        struct stat status {};
        QCOMPARE(::stat(file.c_str(), &status), 0);
        QCOMPARE(status.st_mode & 0777U, 0600U);
    }

    void cancelChangesNothing() {
        const QTemporaryDir dir;
        const std::filesystem::path file = dir.filePath("zentavo-extra.conf").toStdString();
        writeText(file, "calls.bestLap=0\n");
        CallsDialog dialog(CallSettings{}, file);
        QSignalSpy accepted(&dialog, &CallsDialog::callsAccepted);
        control<QCheckBox>(dialog, QStringLiteral("CallBestLap"))->setChecked(true);
        press(dialog, QDialogButtonBox::Cancel);
        QCOMPARE(accepted.count(), 0);
        QCOMPARE(fileText(file), std::string("calls.bestLap=0\n"));
    }

    // A file that cannot be written is told, and the calls are in force all the same.
    void aFailedSaveWarnsAndKeepsTheCalls() {
        const QTemporaryDir dir;
        // The folder "gone" is never made, so the save has nowhere to put the file.
        const std::filesystem::path file = dir.filePath("gone/zentavo-extra.conf").toStdString();
        CallsDialog dialog(CallSettings{}, file);
        QSignalSpy accepted(&dialog, &CallsDialog::callsAccepted);
        QString warning;
        // Has to be set up before OK is pressed: the warning opens during that click, and the test
        // could not go on to close it afterwards.
        answerModal<QMessageBox>([&warning](QMessageBox* box) {
            warning = box->text();
            box->accept();
        });
        control<QCheckBox>(dialog, QStringLiteral("CallShortForm"))->setChecked(true);
        press(dialog, QDialogButtonBox::Ok);
        QVERIFY(warning.startsWith(QStringLiteral("The calls could not be saved")));
        QCOMPARE(accepted.count(), 1);
        // The first argument of the first signal carries the new calls, which shows that the
        // failed save did not drop them.
        QVERIFY(accepted.front().front().value<CallSettings>().shortForm);
        QVERIFY(!std::filesystem::exists(file));
    }
};

QTEST_MAIN(TestCallsDialog)
#include "calls_dialog_test.moc"
