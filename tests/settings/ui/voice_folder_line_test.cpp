/*
 * Checks the text line that reports how complete the open voice folder is. The test writes a
 * complete, a partial and an empty folder, opens the dialog on them in turn and compares the line
 * after each move. The first two moves go through a helper, the last through a real key press, so
 * the line has to follow both.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>
#include <filesystem>

#include "settings/settings.h"
#include "settings/ui/config_dialog.h"
#include "support/control.h"
#include "support/directory_tree.h"
#include "voice/clip_catalogue.h"

using zentavo::ConfigDialog;
using zentavo::testing::control;
using zentavo::testing::openDirectoryPath;
using zentavo::testing::openInTree;

namespace {

void touch(const QString& path) {
    // Four bytes are enough here: the file exists and is not empty, though it is no playable clip.
    // It is closed when the object goes out of scope.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("RIFF");
}

// A folder with every clip of a complete voice but those in |missing|.
void makeVoice(const QString& folder, std::initializer_list<int> missing) {
    QVERIFY(QDir().mkpath(folder));
    for (const zentavo::CatalogueClip& clip : zentavo::completeVoiceClips()) {
        if (std::find(missing.begin(), missing.end(), clip.number) == missing.end()) {
            // The number is padded with zeros to three digits, so clip 75 becomes 075.wav.
            touch(QStringLiteral("%1/%2.wav").arg(folder).arg(clip.number, 3, 10, QChar('0')));
        }
    }
}

}  // namespace

// The configuration dialog's line under the directory list: how much of a voice the open
// directory holds, following the user through the tree.
class TestVoiceFolderLine : public QObject {
    Q_OBJECT

  private slots:
    void followsTheOpenDirectory() {
        const QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString complete = dir.filePath(QStringLiteral("complete"));
        const QString empty = dir.filePath(QStringLiteral("empty"));
        const QString partial = dir.filePath(QStringLiteral("partial"));
        makeVoice(complete, {});
        // Six clips are left out: the line names the first two, 075 and 090, and counts 105, 106,
        // 107 and 115 as "4 more".
        makeVoice(partial, {75, 90, 105, 106, 107, 115});
        QVERIFY(QDir().mkpath(empty));
        zentavo::Settings settings;
        settings.waveDir = complete.toStdString();
        const auto settingsFile = std::filesystem::path(dir.filePath("none.conf").toStdString());

        ConfigDialog dialog(settings, nullptr, settingsFile);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(openInTree(dialog, complete));
        const QLabel* line = dialog.findChild<QLabel*>(QStringLiteral("VoiceFolderCheck"));
        QVERIFY(line != nullptr);
        QCOMPARE(line->text(), QStringLiteral("53 of 53 clips; extra calls: 0 of 8"));
        QVERIFY(line->isVisible());
        QVERIFY(line->geometry().top() >= control<QTreeView>(dialog, "Dir1")->geometry().bottom());

        QVERIFY(openInTree(dialog, partial));
        QCOMPARE(line->text(), QStringLiteral("missing 075, 090 and 4 more; extra calls: 0 of 8"));

        // One step up the tree with the keyboard, as the user moves: "empty" sorts before it.
        control<QTreeView>(dialog, "Dir1")->setFocus();
        // The key press moves to whatever row is above at that moment, so the test first waits
        // until that row is "empty".
        QTRY_VERIFY(control<QTreeView>(dialog, "Dir1")
                        ->indexAbove(control<QTreeView>(dialog, "Dir1")->currentIndex())
                        .data()
                        .toString() == QStringLiteral("empty"));
        QTest::keyClick(control<QTreeView>(dialog, "Dir1"), Qt::Key_Up);
        QCOMPARE(openDirectoryPath(dialog), empty);
        // All 53 clips are missing here: two are named and 51 counted.
        QCOMPARE(line->text(), QStringLiteral("missing 010, 011 and 51 more; extra calls: 0 of 8"));
    }
};

QTEST_MAIN(TestVoiceFolderLine)
#include "voice_folder_line_test.moc"
