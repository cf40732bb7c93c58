#include "common/ui/translations.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>
#include <memory>

#include "common/file_failure.h"
#include "common/monotonic_clock.h"
#include "common/ui/file_failure_warning.h"
#include "settings/settings.h"
#include "settings/ui/config_dialog.h"
#include "support/control.h"
#include "support/modal_answer.h"
#include "support/quiet_main_window.h"
#include "support/recording_clip_slot.h"
#include "support/temporary_folder.h"

using zentavo::testing::control;

namespace {

QString translationsInTheBuild() {
    return qEnvironmentVariable("ZENTAVO_BINARY_DIR") + QStringLiteral("/translations");
}

QStringList captionsOf(const QList<QAction*>& actions) {
    QStringList captions;
    for (const QAction* action : actions) captions << QString(action->text()).remove('&');
    return captions;
}

}  // namespace

// The windows in German, as a German desktop starts them; English and C keep every text.
class TestTranslations : public QObject {
    Q_OBJECT

  private:
    zentavo::Settings settings_;
    zentavo::ManualMonotonicClock clock_;
    zentavo::testing::RecordingClipSlotFactory slotFactory_;

  private slots:
    // First, before any translation is in force.
    void englishAndCLoadNothing() {
        QVERIFY(!zentavo::installTranslations(QLocale::c(), translationsInTheBuild()));
        QVERIFY(!zentavo::installTranslations(QLocale(QLocale::English, QLocale::UnitedStates),
                                              translationsInTheBuild()));
    }

    void japaneseIsShippedToo() {
        QTranslator japanese;
        QVERIFY(japanese.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("zentavo"),
                              QStringLiteral("_"), translationsInTheBuild()));
        QCOMPARE(japanese.translate("zentavo::MainWindow", "File"), QString::fromUtf8("ファイル"));
        QCOMPARE(japanese.translate("zentavo::ConfigDialog", "Cancel"),
                 QString::fromUtf8("キャンセル"));
    }

    void aGermanDesktopSeesGermanMenusDialogsAndWarnings() {
        QVERIFY(zentavo::installTranslations(QLocale(QLocale::German, QLocale::Germany),
                                             translationsInTheBuild()));
        zentavo::testing::QuietMainWindow window(settings_, clock_, slotFactory_);
        window.startUp();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(captionsOf(window.menuBar()->actions()),
                 QStringList({"Datei", "Neustart", "Stopp", "Leeren", "Bearbeiten", "Einstellungen",
                              "Ansicht"}));
        QCOMPARE(captionsOf(window.menuBar()->findChild<QMenu*>("M_file")->actions()),
                 QStringList({"Öffnen", "Speichern", "Beenden"}));
        QVERIFY(captionsOf(window.menuBar()->findChild<QMenu*>("M_view")->actions())
                    .contains(QString::fromUtf8("Verlauf…")));
        // Every caption still has a letter of its own for Alt.
        for (const QAction* action : window.menuBar()->actions()) {
            QVERIFY2(action->text().contains('&'), qPrintable(action->text()));
        }
        QCOMPARE(control<QPushButton>(window, "Command1")->text(), QStringLiteral("Rechtsklick"));
        // The figures are the race's own texts and stay as they are.
        QVERIFY(control<QLabel>(window, "Label1(0)")->text().startsWith("Best"));

        const zentavo::testing::TemporaryFolder folder;
        zentavo::ConfigDialog dialog(settings_, &window, folder.path() / "zentavo.conf");
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QString::fromUtf8("Zentavo – Einstellungen"));
        QCOMPARE(control<QPushButton>(dialog, "Command3")->text(), QStringLiteral("Abbrechen"));
        QVERIFY(control<QWidget>(dialog, "Check_syuukai")->toolTip().contains("Rundennummer"));
        dialog.close();

        auto* trigger = control<QPushButton>(window, "Command1");
        QTest::mouseClick(trigger, Qt::RightButton);
        for (const int seconds : {12, 10, 11}) {
            clock_.advance(zentavo::Micros{seconds} * 1'000'000);
            QTest::mouseClick(trigger, Qt::RightButton);
        }
        QVERIFY(control<QLabel>(window, "Label1(4)")->text().startsWith("Average"));
        const QString pictures = qEnvironmentVariable("ZENTAVO_PICTURES");
        if (!pictures.isEmpty()) QVERIFY(window.grab().save(pictures + "/main-window-de.png"));

        QString title;
        QString text;
        zentavo::testing::answerModal<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            box->accept();
        });
        zentavo::showFileFailureWarning(&window, {zentavo::FileAction::SaveReport, "/r/race.txt",
                                                  "The file is write-protected (read-only)."});
        QCOMPARE(title, QString::fromUtf8("Zentavo – Speichern"));
        QCOMPARE(text, QString::fromUtf8("Der Bericht konnte nicht in /r/race.txt gespeichert "
                                         "werden.\n\nDie Datei ist schreibgeschützt."));
    }
};

QTEST_MAIN(TestTranslations)
#include "translations_test.moc"
