/*
 * Runs the settings dialog against a settings file in a temporary folder. Constructing a dialog
 * loads the file, or the fall-back values, into the shared settings_ and the controls. Apply
 * (Command4) copies the controls into settings_, OK (Command2) also writes the file and closes,
 * and Cancel (Command3) closes without writing. The tests therefore compare three places: the
 * controls, settings_ and the bytes on disk. init() gives each test function a new folder and
 * default settings.
 */
#include "settings/ui/config_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "settings/settings_file.h"
#include "support/control.h"
#include "support/directory_tree.h"
#include "support/file_bytes.h"

using zentavo::ConfigDialog;
using zentavo::Settings;
using zentavo::testing::control;
using zentavo::testing::crLfLines;
using zentavo::testing::openDirectoryPath;
using zentavo::testing::openInTree;
using zentavo::testing::readBytes;

namespace {

// Picks entry |index| of the volume list, as the user does from its drop-down.
void chooseVolume(const ConfigDialog& dialog, int index) {
    // Emits the signal directly because setCurrentIndex() stays silent when the index does not
    // change, and entry 0 may already be the current one.
    emit control<QComboBox>(dialog, "Drive1")->currentIndexChanged(index);
}

}  // namespace

class TestConfigDialog : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void loadWithoutFileShowsTheFallBackValues();
    void loadShowsTheFileAndOpensTheWaveFolder();
    void loadWithARemovedWaveFolderStillFillsTheOtherControls();
    void applyStoresTheNumberBoxes_data();
    void applyStoresTheNumberBoxes();
    void applyCopiesEveryOtherControl();
    void applyWithNoStyleSelectedStoresSilent();
    void okWritesTheFileAndCloses();
    void cancelAfterApplyKeepsTheAppliedValuesUntilTheNextLoad();
    void escapeCancelsAndReturnInTheDirectoryTreePressesOk();
    void okWarnsOnceWhenTheFileCannotBeWrittenAndStillCloses();
    void driveListStartsWithTheRootAndOpensIt();

  private:
    QString settingsPath() const { return dir_->filePath(QStringLiteral("zentavo.conf")); }
    std::filesystem::path settingsFile() const { return settingsPath().toStdString(); }
    QString voicesPath() const { return dir_->filePath(QStringLiteral("voices")); }
    void writeSettingsFile(const QByteArray& bytes);
    // A complete file: wave folder voices/, "No Count" clear, voice style 7, 450 s.
    QByteArray hillsideFile() const;

    // Held by pointer so that init() can replace it; the replaced object removes the folder of the
    // test before.
    std::unique_ptr<QTemporaryDir> dir_;
    // The dialogs work on this very object, so it shows what a load or an Apply has stored, and it
    // lives on after a dialog is gone.
    Settings settings_;
};

// Qt Test calls this by name before each test function, and before each row of a data-driven one.
// If a check fails here, the test function is skipped.
void TestConfigDialog::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("voices")));
    settings_ = Settings{};
}

// A failed check returns from this helper alone, and the calling test carries on with its failure
// recorded. The file is closed on return, so a dialog built next reads all the bytes.
void TestConfigDialog::writeSettingsFile(const QByteArray& bytes) {
    QFile file(settingsPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Three numbers carry blanks on both sides, which the load has to accept. The circuit name holds a
// comma and quotes to show that a line is taken whole and not split into fields.
QByteArray TestConfigDialog::hillsideFile() const {
    return crLfLines({voicesPath(), "False", "True", " 12.5 ", " 7 ", " 450 ", "25",
                      "Hillside, \"North\" Track", "Ann Driver"});
}

void TestConfigDialog::loadWithoutFileShowsTheFallBackValues() {
    // No file has been written at this point, so the values below are the fall-back ones.
    const ConfigDialog dialog(settings_, nullptr, settingsFile());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Zentavo Config. Set."));
    QVERIFY(dialog.isModal());
    // An empty wave folder leaves the tree at the current directory and the fill goes on.
    QCOMPARE(openDirectoryPath(dialog), QDir::currentPath());
    QVERIFY(control<QCheckBox>(dialog, "Check_fukan")->isChecked());
    QVERIFY(control<QCheckBox>(dialog, "Check_syuukai")->isChecked());
    QCOMPARE(control<QLineEdit>(dialog, "Text1")->text(), QStringLiteral("15"));
    QCOMPARE(control<QLineEdit>(dialog, "Text2")->text(), QStringLiteral("8"));
    QCOMPARE(control<QLineEdit>(dialog, "Text3")->text(), QStringLiteral("30"));
    QCOMPARE(control<QLineEdit>(dialog, "Text4")->text(), QStringLiteral("Ossanby RC Circuit"));
    QCOMPARE(control<QLineEdit>(dialog, "Text5")->text(), QStringLiteral("Marvask"));
    QVERIFY(control<QRadioButton>(dialog, "Option3")->isChecked());
    QCOMPARE(control<QRadioButton>(dialog, "Option3")->text(), QStringLiteral("Simple"));
}

void TestConfigDialog::loadShowsTheFileAndOpensTheWaveFolder() {
    writeSettingsFile(hillsideFile());
    const ConfigDialog dialog(settings_, nullptr, settingsFile());
    QCOMPARE(openDirectoryPath(dialog), voicesPath());
    QVERIFY(!control<QCheckBox>(dialog, "Check_fukan")->isChecked());
    QVERIFY(control<QCheckBox>(dialog, "Check_syuukai")->isChecked());
    QCOMPARE(control<QLineEdit>(dialog, "Text1")->text(), QStringLiteral("12.5"));
    // The file stores seconds and the box shows minutes: 450 / 60 = 7.5.
    QCOMPARE(control<QLineEdit>(dialog, "Text2")->text(), QStringLiteral("7.5"));
    QCOMPARE(control<QLineEdit>(dialog, "Text3")->text(), QStringLiteral("25"));
    QCOMPARE(control<QLineEdit>(dialog, "Text4")->text(),
             QStringLiteral("Hillside, \"North\" Track"));
    QCOMPARE(control<QLineEdit>(dialog, "Text5")->text(), QStringLiteral("Ann Driver"));
    // Voice style 7 belongs to none of the four options, so the load leaves all of them clear
    // instead of picking a near one.
    for (const QRadioButton* option :
         {control<QRadioButton>(dialog, "Option1"), control<QRadioButton>(dialog, "Option2"),
          control<QRadioButton>(dialog, "Option3"), control<QRadioButton>(dialog, "Option4")}) {
        QVERIFY2(!option->isChecked(), qPrintable(option->text()));
    }
}

void TestConfigDialog::loadWithARemovedWaveFolderStillFillsTheOtherControls() {
    writeSettingsFile(hillsideFile());
    // Removed after the file is written, so the stored path is well formed but leads nowhere. The
    // tree then stays at the current directory, and the failure must not stop the controls after
    // it from being filled.
    QVERIFY(QDir(voicesPath()).removeRecursively());
    const ConfigDialog dialog(settings_, nullptr, settingsFile());
    QCOMPARE(openDirectoryPath(dialog), QDir::currentPath());
    QVERIFY(!control<QCheckBox>(dialog, "Check_fukan")->isChecked());
    QCOMPARE(control<QLineEdit>(dialog, "Text2")->text(), QStringLiteral("7.5"));
    QCOMPARE(control<QLineEdit>(dialog, "Text4")->text(),
             QStringLiteral("Hillside, \"North\" Track"));
    QCOMPARE(control<QLineEdit>(dialog, "Text5")->text(), QStringLiteral("Ann Driver"));
}

// The first three columns are typed into the boxes and the last three are expected in settings_.
// The numbers need the F suffix because the columns are declared as float, the type of the fields
// they are compared with. The average limit is kept as text.
void TestConfigDialog::applyStoresTheNumberBoxes_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("average");
    QTest::addColumn<float>("storedTarget");
    QTest::addColumn<float>("storedRaceTime");
    QTest::addColumn<QString>("storedAverage");
    QTest::newRow("minutes typed, seconds stored") << "15"
                                                   << "7.5"
                                                   << "30" << 15.0F << 450.0F << "30";
    // The number at the start counts and the rest is dropped: "8 min" gives 8 x 60 = 480 seconds,
    // and "  25abc" loses its leading blanks and its letters to become "25".
    QTest::newRow("numbers before letters") << "12.34s"
                                            << "8 min"
                                            << "  25abc" << 12.34F << 480.0F << "25";
    // Without a number at the start, the value is 0. The average limit becomes the text "0", not
    // the letters typed.
    QTest::newRow("letters only") << "fast"
                                  << "long"
                                  << "letters" << 0.0F << 0.0F << "0";
    QTest::newRow("empty boxes") << ""
                                 << ""
                                 << "" << 0.0F << 0.0F << "0";
    // Negative values are kept and not raised to 0: -0.5 minutes x 60 = -30 seconds.
    QTest::newRow("negative numbers") << "-1"
                                      << "-0.5"
                                      << "-2.5" << -1.0F << -30.0F << "-2.5";
}

void TestConfigDialog::applyStoresTheNumberBoxes() {
    QFETCH(QString, target);
    QFETCH(QString, minutes);
    QFETCH(QString, average);
    ConfigDialog dialog(settings_, nullptr, settingsFile());
    control<QLineEdit>(dialog, "Text1")->setText(target);
    control<QLineEdit>(dialog, "Text2")->setText(minutes);
    control<QLineEdit>(dialog, "Text3")->setText(average);
    QTest::mouseClick(control<QPushButton>(dialog, "Command4"), Qt::LeftButton);
    // QTEST compares with the named column of the current data row.
    QTEST(settings_.targetLapTime, "storedTarget");
    QTEST(settings_.raceTime, "storedRaceTime");
    QTEST(QString::fromStdString(settings_.averageLimit), "storedAverage");
    QVERIFY(!QFile::exists(settingsPath()));  // Apply does not save
}

void TestConfigDialog::applyCopiesEveryOtherControl() {
    ConfigDialog dialog(settings_, nullptr, settingsFile());
    QVERIFY(openInTree(dialog, voicesPath()));
    // Without a file this box starts ticked, so one click clears it. Check_syuukai is left alone
    // and has to stay true in settings_.
    QTest::mouseClick(control<QCheckBox>(dialog, "Check_fukan"), Qt::LeftButton);
    QTest::mouseClick(control<QRadioButton>(dialog, "Option2"), Qt::LeftButton);
    control<QLineEdit>(dialog, "Text4")->clear();
    // Typed key by key, so the comma and the quotes also have to pass whatever the box does with
    // single key strokes, which setText() would skip in part.
    QTest::keyClicks(control<QLineEdit>(dialog, "Text4"), QStringLiteral("East, \"Loop\""));
    // The leading blanks belong to the name and must not be trimmed.
    control<QLineEdit>(dialog, "Text5")->setText(QStringLiteral("  Bo"));
    QTest::mouseClick(control<QPushButton>(dialog, "Command4"), Qt::LeftButton);
    QCOMPARE(QString::fromStdString(settings_.waveDir), voicesPath());
    QVERIFY(!settings_.noCount);
    QVERIFY(settings_.callLapCount);
    QCOMPARE(settings_.voiceStyle, zentavo::kYuvessa);
    QCOMPARE(QString::fromStdString(settings_.circuitName), QStringLiteral("East, \"Loop\""));
    QCOMPARE(QString::fromStdString(settings_.driverName), QStringLiteral("  Bo"));
}

void TestConfigDialog::applyWithNoStyleSelectedStoresSilent() {
    writeSettingsFile(hillsideFile());
    ConfigDialog dialog(settings_, nullptr, settingsFile());
    // Loading alone keeps the unknown style 7. It is the Apply below that reads the options, finds
    // none selected and stores kSilent in its place.
    QCOMPARE(settings_.voiceStyle, 7);
    QTest::mouseClick(control<QPushButton>(dialog, "Command4"), Qt::LeftButton);
    QCOMPARE(settings_.voiceStyle, zentavo::kSilent);
}

void TestConfigDialog::okWritesTheFileAndCloses() {
    writeSettingsFile(hillsideFile());
    ConfigDialog dialog(settings_, nullptr, settingsFile());
    // Shown first, because a dialog that was never visible would pass the check for being closed
    // without OK doing anything.
    dialog.show();
    // The file says "False" for this box, so the click has to turn the second line into "True".
    QTest::mouseClick(control<QCheckBox>(dialog, "Check_fukan"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(dialog, "Command2"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QByteArray written = readBytes(settingsPath());
    // Splitting at the line feed leaves the carriage return on each piece, and index 1 is the
    // second line.
    QCOMPARE(written.split('\n').value(1), QByteArray("True\r"));
    // Comparing with the text made from settings_ shows that the file and the values in memory
    // agree in full after OK.
    QCOMPARE(written, QByteArray::fromStdString(zentavo::settingsFileText(settings_)));
    QCOMPARE(settings_.voiceStyle, zentavo::kSilent);
}

void TestConfigDialog::cancelAfterApplyKeepsTheAppliedValuesUntilTheNextLoad() {
    writeSettingsFile(hillsideFile());
    {
        // The inner scope ends this dialog before a second one is opened on the same settings_.
        ConfigDialog dialog(settings_, nullptr, settingsFile());
        dialog.show();
        control<QLineEdit>(dialog, "Text4")->setText(QStringLiteral("Applied Track"));
        QTest::mouseClick(control<QPushButton>(dialog, "Command4"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(dialog, "Command3"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    }
    // Cancel does not take back what Apply has already copied; it only leaves the file as it was.
    QCOMPARE(QString::fromStdString(settings_.circuitName), QStringLiteral("Applied Track"));
    QCOMPARE(readBytes(settingsPath()), hillsideFile());

    // Building the second dialog loads the file again, so the circuit name from disk replaces the
    // applied one in settings_ too.
    const ConfigDialog reopened(settings_, nullptr, settingsFile());
    QCOMPARE(control<QLineEdit>(reopened, "Text4")->text(),
             QStringLiteral("Hillside, \"North\" Track"));
    QCOMPARE(QString::fromStdString(settings_.circuitName),
             QStringLiteral("Hillside, \"North\" Track"));
}

void TestConfigDialog::escapeCancelsAndReturnInTheDirectoryTreePressesOk() {
    {
        ConfigDialog dialog(settings_, nullptr, settingsFile());
        dialog.show();
        // The key goes to a text box, not to the dialog, since that is where the focus usually is.
        // The box has no use for Escape and lets it pass up to the dialog.
        QTest::keyClick(control<QLineEdit>(dialog, "Text4"), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(settingsPath()));
    }
    ConfigDialog dialog(settings_, nullptr, settingsFile());
    dialog.show();
    // Item views use Return to activate the current row, so this guards against the tree keeping
    // the key for itself instead of letting it press OK.
    control<QTreeView>(dialog, "Dir1")->setFocus();
    QTest::keyClick(control<QTreeView>(dialog, "Dir1"), Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(QFile::exists(settingsPath()));
}

void TestConfigDialog::okWarnsOnceWhenTheFileCannotBeWrittenAndStillCloses() {
    // The folder "missing" does not exist, which makes the write fail for a reason known in
    // advance.
    const QString unwritable = dir_->filePath(QStringLiteral("missing/zentavo.conf"));
    ConfigDialog dialog(settings_, nullptr, unwritable.toStdString());
    dialog.show();
    control<QLineEdit>(dialog, "Text5")->setText(QStringLiteral("Kept In Memory"));

    QStringList warnings;
    // The warning runs its own event loop inside the OK click, so only something driven by events
    // can answer it. The timer repeats, so a second warning would be closed and counted too
    // instead of blocking the test.
    QTimer answerer;
    connect(&answerer, &QTimer::timeout, [&warnings] {
        // The settings dialog is modal itself, so a tick before the warning appears can find that
        // dialog here; the cast then gives null and the tick does nothing.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            warnings << box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    answerer.start(10);
    QTest::mouseClick(control<QPushButton>(dialog, "Command2"), Qt::LeftButton);
    answerer.stop();

    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.front().contains(unwritable), qPrintable(warnings.front()));
    QVERIFY2(warnings.front().contains(QStringLiteral("No such file or directory")),
             qPrintable(warnings.front()));
    QVERIFY(!dialog.isVisible());
    // The typed name reached settings_ although the save failed, so it holds for the running
    // program.
    QCOMPARE(QString::fromStdString(settings_.driverName), QStringLiteral("Kept In Memory"));
}

void TestConfigDialog::driveListStartsWithTheRootAndOpensIt() {
    ConfigDialog dialog(settings_, nullptr, settingsFile());
    QVERIFY(control<QComboBox>(dialog, "Drive1")->count() >= 1);
    QCOMPARE(control<QComboBox>(dialog, "Drive1")->itemText(0), QDir::rootPath());
    // Leaves the root first, so that finding the tree at the root afterwards proves the choice
    // moved it.
    QVERIFY(openInTree(dialog, voicesPath()));
    chooseVolume(dialog, 0);
    QCOMPARE(openDirectoryPath(dialog), QDir::rootPath());
}

// The macro supplies main() with a QApplication and runs the private slots as tests. The moc file
// is included below because the class is declared in a .cpp file.
QTEST_MAIN(TestConfigDialog)
#include "config_dialog_test.moc"
