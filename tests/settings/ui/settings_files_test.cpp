// The settings file as users keep it: in a comma-decimal locale, private, linked from a dotfiles
// folder, write-protected, replaced by a FIFO, and with pasted or very long names.
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "settings/settings.h"
#include "settings/ui/config_dialog.h"
#include "support/comma_decimal_locale.h"
#include "support/control.h"
#include "support/file_bytes.h"
#include "support/modal_answer.h"

using zentavo::ConfigDialog;
using zentavo::Settings;
using zentavo::testing::answerModal;
using zentavo::testing::control;
using zentavo::testing::crLfLines;
using zentavo::testing::readBytes;

namespace {

// stat() follows links, so for a linked file this is the mode of the target. The mask drops the
// file type and keeps the permission and special bits. A failed call gives 0, which none of the
// modes expected below equals.
mode_t permissionBits(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

}  // namespace

// Most tests here put a file in some state on disk, open the dialog on it, press OK and compare
// the bytes, the mode or the warning with what a user would expect to find.
class SettingsFilesTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void aCommaLocaleReadsAndKeepsThePointNumbers();
    void okKeepsAPrivateLinkedFileAsItIs();
    void okOnAWriteProtectedFileWarnsWithTheFileAndTheReason();
    void aFifoNamedLikeTheSettingsFileFallsBackWithoutWaiting();
    void aPastedLineBreakStaysOneLineOfTheFile();
    void aLongJapaneseNameComesBackAtTheNextOpening();
    void theStoredVoiceFolderIsInViewWhenTheDialogOpens();

  private:
    QString settingsPath() const { return dir_->filePath(QStringLiteral("zentavo.conf")); }
    std::filesystem::path settingsFile() const { return settingsPath().toStdString(); }
    QString voicesPath() const { return dir_->filePath(QStringLiteral("voices")); }
    void writeSettingsFile(const QString& path, const QByteArray& bytes);
    // A complete file as the program writes it: 12.5 s, Yuvessa, 450 s, average limit 4.5 s.
    QByteArray storedFile() const;

    std::unique_ptr<QTemporaryDir> dir_;
    Settings settings_;
};

// Resetting settings_ matters as much as the new folder: values left from the test before could
// otherwise pass for values read from the file.
void SettingsFilesTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("voices")));
    settings_ = Settings{};
}

// Takes the path as an argument because the linked file has to be written at its target, before
// the link exists.
void SettingsFilesTest::writeSettingsFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Blanks and line ends match what a save produces, so pressing OK with nothing changed must give
// back exactly these bytes. That also needs a voice style which has an option in the dialog, as 1
// does.
QByteArray SettingsFilesTest::storedFile() const {
    return crLfLines({voicesPath(), "False", "True", " 12.5 ", " 1 ", " 450 ", "4.5",
                      "Kestrow Park", "Ann Driver"});
}

// A German desktop session: Qt sets the C locale from the user's language, whose decimal point
// is a comma.
void SettingsFilesTest::aCommaLocaleReadsAndKeepsThePointNumbers() {
    const zentavo::testing::CommaDecimalLocale german;
    // Stops the test if the locale could not be set; under a point locale the checks below would
    // prove nothing.
    QVERIFY2(german.failure().empty(), german.failure().c_str());
    writeSettingsFile(settingsPath(), storedFile());

    ConfigDialog dialog(settings_, nullptr, settingsFile());
    // C functions that follow the locale would stop at the point here, reading 12.5 as 12 and 4.5
    // as 4.
    QCOMPARE(control<QLineEdit>(dialog, "Text1")->text(), QStringLiteral("12.5"));
    QCOMPARE(control<QLineEdit>(dialog, "Text2")->text(), QStringLiteral("7.5"));
    QCOMPARE(control<QLineEdit>(dialog, "Text3")->text(), QStringLiteral("4.5"));
    QTest::mouseClick(control<QPushButton>(dialog, "Command2"), Qt::LeftButton);

    QCOMPARE(settings_.targetLapTime, 12.5F);
    QCOMPARE(settings_.raceTime, 450.0F);
    QCOMPARE(settings_.averageLimit, std::string("4.5"));
    // Covers the way out as well: formatting by the locale would write "12,5", which the next load
    // could not read as the same number.
    QCOMPARE(readBytes(settingsPath()), storedFile());
}

void SettingsFilesTest::okKeepsAPrivateLinkedFileAsItIs() {
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("dotfiles")));
    const QString real = dir_->filePath(QStringLiteral("dotfiles/zentavo.conf"));
    writeSettingsFile(real, storedFile());
    // The mode is set after writing and before the dialog opens, so the save meets a file that is
    // already private.
    QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
    // The link's target is relative, so it is resolved from the folder that holds the link, not
    // from the working directory.
    QVERIFY(QFile::link(QStringLiteral("dotfiles/zentavo.conf"), settingsPath()));

    ConfigDialog dialog(settings_, nullptr, settingsFile());
    control<QLineEdit>(dialog, "Text5")->setText(QStringLiteral("Bea Driver"));
    QTest::mouseClick(control<QPushButton>(dialog, "Command2"), Qt::LeftButton);

    // Renaming a new file over the settings path would turn the link into a plain file and leave
    // the one in dotfiles stale. The link, the target's last lines and its mode are therefore
    // checked separately.
    QVERIFY(QFileInfo(settingsPath()).isSymLink());
    QVERIFY(readBytes(real).endsWith("Kestrow Park\r\nBea Driver\r\n"));
    QCOMPARE(permissionBits(real), mode_t{0600});
}

void SettingsFilesTest::okOnAWriteProtectedFileWarnsWithTheFileAndTheReason() {
    writeSettingsFile(settingsPath(), storedFile());
    // Only the file is read-only; its folder can still be written to, so replacing the file by a
    // rename would succeed. The save has to notice the missing write permission itself.
    QVERIFY(QFile::setPermissions(settingsPath(),
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    ConfigDialog dialog(settings_, nullptr, settingsFile());
    control<QLineEdit>(dialog, "Text5")->setText(QStringLiteral("Bea Driver"));
    QStringList warnings;
    // Set up before the click, because the warning opens and has to be closed while OK is still
    // being handled.
    answerModal<QMessageBox>([&warnings](QMessageBox* box) {
        warnings << box->text();
        box->accept();
    });

    QTest::mouseClick(control<QPushButton>(dialog, "Command2"), Qt::LeftButton);

    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.front().contains(settingsPath()), qPrintable(warnings.front()));
    QVERIFY2(warnings.front().contains(QStringLiteral("write-protected")),
             qPrintable(warnings.front()));
    QCOMPARE(readBytes(settingsPath()), storedFile());
    // The save must not lift the protection either, and the dialog still closes as accepted.
    QCOMPARE(permissionBits(settingsPath()), mode_t{0444});
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void SettingsFilesTest::aFifoNamedLikeTheSettingsFileFallsBackWithoutWaiting() {
    QCOMPARE(::mkfifo(settingsFile().c_str(), 0644), 0);

    // Constructing the dialog is the step under test. Opening a FIFO for reading waits until a
    // writer comes, and there is none, so a plain open would hang here.
    const ConfigDialog dialog(settings_, nullptr, settingsFile());

    QCOMPARE(control<QLineEdit>(dialog, "Text1")->text(), QStringLiteral("15"));
    QCOMPARE(control<QLineEdit>(dialog, "Text2")->text(), QStringLiteral("8"));
    QCOMPARE(control<QLineEdit>(dialog, "Text5")->text(), QStringLiteral("Marvask"));
}

void SettingsFilesTest::aPastedLineBreakStaysOneLineOfTheFile() {
    writeSettingsFile(settingsPath(), storedFile());
    ConfigDialog dialog(settings_, nullptr, settingsFile());
    dialog.show();
    // One break lies inside the name and the other, a carriage return with a line feed, at its
    // end.
    for (const auto& [box, pasted] :
         {std::pair{control<QLineEdit>(dialog, "Text4"), QStringLiteral("Hill Track\nEast Loop")},
          std::pair{control<QLineEdit>(dialog, "Text5"), QStringLiteral("Ann\r\n")}}) {
        QApplication::clipboard()->setText(pasted);
        box->setFocus();
        // Selected so that the paste replaces the loaded name instead of being added to it.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        // The box itself keeps the break, so it has to be taken out on the way from the box to
        // settings_.
        QCOMPARE(box->text(), pasted);
    }

    QTest::mouseClick(control<QPushButton>(dialog, "Command2"), Qt::LeftButton);

    QCOMPARE(settings_.circuitName, std::string("Hill Track East Loop"));
    // The carriage return and line feed together become one blank, not two, and that blank stays
    // at the end.
    QCOMPARE(settings_.driverName, std::string("Ann "));
    const QByteArray written = readBytes(settingsPath());
    // Nine fields make nine line ends. A break written as it was pasted would add one and push the
    // fields after it down a line.
    QCOMPARE(written.count('\n'), 9);
    QVERIFY(written.endsWith("\r\nHill Track East Loop\r\nAnn \r\n"));
}

// About 22,000 Japanese characters are more than 64 KiB in UTF-8.
void SettingsFilesTest::aLongJapaneseNameComesBackAtTheNextOpening() {
    writeSettingsFile(settingsPath(), storedFile());
    // Each of these characters is one QChar and three bytes in UTF-8: 22,000 x 3 = 66,000 bytes,
    // against 65,536 in 64 KiB.
    const QString longName = QString(22'000, QChar(0x5C71));  // 山
    {
        ConfigDialog dialog(settings_, nullptr, settingsFile());
        control<QLineEdit>(dialog, "Text5")->setText(longName);
        QTest::mouseClick(control<QPushButton>(dialog, "Command2"), Qt::LeftButton);
    }
    // Clears the long name from memory, so the second dialog can only get it from the file.
    settings_ = Settings{};

    const ConfigDialog reopened(settings_, nullptr, settingsFile());

    QCOMPARE(control<QLineEdit>(reopened, "Text5")->text(), longName);
    // Fields before the long line are checked too, since a load that gave up on the file would
    // show the fall-back 15 here.
    QCOMPARE(control<QLineEdit>(reopened, "Text1")->text(), QStringLiteral("12.5"));
    QCOMPARE(control<QLineEdit>(reopened, "Text4")->text(), QStringLiteral("Kestrow Park"));
}

// The directory tree lists folders in the background and scrolls as they arrive; once it has
// settled, the stored folder's row is in view with its whole name, not scrolled off sideways.
void SettingsFilesTest::theStoredVoiceFolderIsInViewWhenTheDialogOpens() {
    const QString deep = dir_->filePath(QStringLiteral("club/season/practice/voices/ja"));
    QVERIFY(QDir().mkpath(deep));
    // With "ja" these make three folders, the number of rows waited for below. The long name
    // widens the column, which gives the tree room to scroll sideways.
    for (const char* const sibling : {"en", "a folder with a much longer name than the others"}) {
        QVERIFY(QDir().mkpath(
            dir_->filePath(QStringLiteral("club/season/practice/voices/") + sibling)));
    }
    writeSettingsFile(settingsPath(), crLfLines({deep, "False", "True", " 12.5 ", " 1 ", " 450 ",
                                                 "4.5", "Kestrow Park", "Ann Driver"}));
    ConfigDialog dialog(settings_, nullptr, settingsFile());
    dialog.show();
    // Row positions and the viewport's size can be relied on only once the window has been laid
    // out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QTreeView* const tree = control<QTreeView>(dialog, "Dir1");
    QCOMPARE(qobject_cast<const QFileSystemModel*>(tree->model())->filePath(tree->currentIndex()),
             deep);

    // The row must lie wholly within the viewport's height, and its name within the width. The
    // width comes from the size hint, since the row's rectangle spans the column and not just the
    // name: a name 80 wide starting at 100 needs a viewport of at least 180.
    const auto nameShown = [tree] {
        // Fetched on each call, because a model index should not be kept while the model is still
        // adding rows.
        const QModelIndex open = tree->currentIndex();
        const QRect row = tree->visualRect(open);
        const int nameWidth = tree->sizeHintForIndex(open).width();
        return row.top() >= 0 && row.bottom() < tree->viewport()->height() && row.left() >= 0 &&
               row.left() + nameWidth <= tree->viewport()->width();
    };
    // Settled: the listing of the folders along the path has arrived.
    QTRY_VERIFY(tree->model()->rowCount(tree->currentIndex().parent()) == 3);
    // The row count shows that the listing has arrived, not that the view has finished scrolling
    // after it; this pause leaves time for that.
    QTest::qWait(200);
    QVERIFY(nameShown());
}

QTEST_MAIN(SettingsFilesTest)
#include "settings_files_test.moc"
