/*
 * Builds the program's windows, dialogs and warnings under English, German and Japanese and
 * compares the texts they show. A Language object puts the translations in force for one scope, so
 * windows are made and destroyed inside it. Slots run in the order they are declared, which
 * matters here: the first needs a program without translations, and the last installs German for
 * good. The slots share one settings object, clock and clip slot factory, and a slot ending in
 * _data fills the rows for the slot of the same name.
 */
#include "common/ui/translations.h"

#include <sys/stat.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QHostAddress>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTranslator>
#include <QValueAxis>
#include <QtTest>
#include <fstream>
#include <functional>
#include <memory>

#include "app/race_journal.h"
#include "app/ui/lap_sensor_dialog.h"
#include "app/ui/serial_lap_sensor.h"
#include "common/atomic_file.h"
#include "common/file_failure.h"
#include "common/monotonic_clock.h"
#include "common/ui/file_failure_warning.h"
#include "common/ui/keyboard_manners.h"
#include "report/kept_races.h"
#include "report/ui/report_details_dialog.h"
#include "report/ui/report_viewer.h"
#include "report/viewer_file.h"
#include "settings/settings.h"
#include "settings/ui/calls_dialog.h"
#include "settings/ui/config_dialog.h"
#include "support/control.h"
#include "support/directory_tree.h"
#include "support/modal_answer.h"
#include "support/quiet_main_window.h"
#include "support/recording_clip_slot.h"
#include "support/serial_board.h"
#include "support/temporary_folder.h"
#include "track/lap_chart_data.h"
#include "track/server/web_display_service.h"
#include "track/ui/history_window.h"
#include "track/ui/lap_chart_window.h"
#include "track/ui/track_display_window.h"
#include "track/ui/web_display_dialog.h"
#include "voice/call_settings.h"
#include "voice/clip_catalogue.h"
#include "voice/clip_names.h"

using zentavo::testing::answerModal;
using zentavo::testing::control;

namespace {

constexpr zentavo::Micros kSecond = 1'000'000;

// The build folder comes from the environment. With ZENTAVO_BINARY_DIR unset the path is just
// "/translations", and the tests that need a translation fail.
QString translationsInTheBuild() {
    return qEnvironmentVariable("ZENTAVO_BINARY_DIR") + QStringLiteral("/translations");
}

// The text is copied before the "&" is taken out, so the action keeps its mnemonic and the
// expected captions need not know which letter was marked.
QStringList captionsOf(const QList<QAction*>& actions) {
    QStringList captions;
    for (const QAction* action : actions) captions << QString(action->text()).remove('&');
    return captions;
}

// The program's translation and Qt's for |locale| while it lives, as a desktop in that language
// has them; nothing for C and English, which have none.
class Language {
  public:
    // load() tries the full locale name first and then shorter ones, such as zentavo_de_DE and
    // zentavo_de, and answers false when none is there. Only a translator that loaded is
    // installed.
    explicit Language(const QLocale& locale) {
        if (program_.load(locale, QStringLiteral("zentavo"), QStringLiteral("_"),
                          translationsInTheBuild())) {
            QCoreApplication::installTranslator(&program_);
        }
        // Qt's own words, such as those on standard dialog buttons, come from its qtbase
        // translation and not from the program's.
        if (qt_.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(&qt_);
        }
    }
    // The application keeps pointers to the two members once they are installed, so the object
    // must not be copied.
    Language(const Language&) = delete;
    Language& operator=(const Language&) = delete;
    // Removing a translator that was never installed does nothing but answer false, so there is no
    // need to remember which of the two loaded.
    ~Language() {
        QCoreApplication::removeTranslator(&program_);
        QCoreApplication::removeTranslator(&qt_);
    }

  private:
    QTranslator program_;
    QTranslator qt_;
};

// Four bytes are enough for the voice check, which counts these files as clips; they hold no
// sound. The folder must exist already.
void touch(const std::string& path) { std::ofstream(path) << "RIFF"; }

// A voice with every clip but those in |missing|, and its whole-number clips when |whole|.
std::filesystem::path makeVoice(const std::filesystem::path& folder,
                                std::initializer_list<int> missing, bool whole) {
    // Makes the folder and one stub file for each clip of the complete voice, named by clipPath
    // and clipName as the program's own code names them. Clips listed in |missing| are left out by
    // their number.
    std::filesystem::create_directories(folder);
    for (const zentavo::CatalogueClip& clip : zentavo::completeVoiceClips()) {
        if (std::find(missing.begin(), missing.end(), clip.number) == missing.end()) {
            touch(zentavo::clipPath(folder.string(), zentavo::clipName(clip.number)));
        }
    }
    // |whole| is part of the loop's condition: when it is false the loop never runs and the voice
    // has no whole-number clips.
    for (int value = 0; whole && value < zentavo::kWholeNumberCount; ++value) {
        touch(
            zentavo::clipPath(folder.string(), zentavo::clipName(zentavo::wholeNumberClip(value))));
    }
    return folder;
}

// Laps numbered from "1" with the given times. The other fields are the same for each lap, as the
// chart tests here vary only the seconds.
std::vector<zentavo::ListedLap> laps(const std::vector<float>& seconds) {
    std::vector<zentavo::ListedLap> result;
    for (std::size_t i = 0; i < seconds.size(); ++i) {
        result.push_back({std::to_string(i + 1), "", seconds[i], true, std::nullopt, 0});
    }
    return result;
}

// The pattern must match the whole text, not just a part of it. A failing QVERIFY2 returns from
// this helper only: the test is marked as failed, but its caller runs on.
void verifyMatches(const QString& text, const QString& pattern) {
    QVERIFY2(
        QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch(),
        qPrintable(text + QStringLiteral("  does not match  ") + pattern));
}

// Every text a user sees on |window| and its shown controls, in the order they were made:
// titles, captions, tool tips, accessible names, list entries, menus, the chart's words and
// the table's headers. A mnemonic's "&" is left out.
QStringList shownTexts(QWidget& window) {
    // Callers compare two of these lists entry by entry, so a window must give the same number of
    // texts in the same order in each language.
    QStringList texts{window.windowTitle()};
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* widget : widgets) {
        // Scroll bars come and go with the texts' widths; they have no text of their own.
        if (widget != &window && (!widget->isVisibleTo(&window) || widget->inherits("QScrollBar") ||
                                  widget->objectName().startsWith("qt_scrollarea_"))) {
            continue;
        }
        // Empty texts are added too. A control then fills the same places in the list whether or
        // not it has a tool tip or an accessible name.
        texts << widget->toolTip() << widget->accessibleName();
        // The first matching class decides which further texts are read. A control of another kind
        // gives only the two above.
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            texts << button->text();
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            texts << label->text();
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            texts << group->title();
        } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
            for (int item = 0; item < box->count(); ++item) texts << box->itemText(item);
        } else if (auto* view = qobject_cast<QChartView*>(widget)) {
            texts << view->chart()->title();
            for (const QAbstractSeries* series : view->chart()->series()) texts << series->name();
            for (const QAbstractAxis* axis : view->chart()->axes()) texts << axis->titleText();
        } else if (auto* header = qobject_cast<QHeaderView*>(widget); header && header->model()) {
            // A header without a model does not come here, as it has no captions to ask for.
            for (int section = 0; section < header->count(); ++section) {
                texts << header->model()->headerData(section, header->orientation()).toString();
            }
        } else if (auto* bar = qobject_cast<QMenuBar*>(widget)) {
            texts << captionsOf(bar->actions());
            for (const QAction* action : bar->actions()) {
                // Only the first level below the menu bar is read; an entry of a menu gives its
                // caption but not the entries of a menu of its own.
                if (action->menu()) texts << captionsOf(action->menu()->actions());
            }
        }
    }
    // Takes the marks out of button, label and group texts as well, since a translation may mark
    // another letter. An ampersand meant to be seen goes too, in both lists alike.
    for (QString& text : texts) text.remove('&');
    return texts;
}

// Texts that read the same in every language: the race's own words and figures, names, paths
// and addresses.
bool readsTheSameEverywhere(const QString& text) {
    // A text counts as words only if it has two ASCII letters side by side. "12.5 s" and an empty
    // text have none and may be the same in all languages.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    static const QStringList same = {
        QStringLiteral("OK"),      QStringLiteral("Ornivar"), QStringLiteral("Yuvessa"),
        QStringLiteral("Zentavo"), QStringLiteral("Best"),    QStringLiteral("Best2"),
        QStringLiteral("Best3"),   QStringLiteral("Worst"),   QStringLiteral("Average"),
    };
    // The list holds whole texts: "Best" alone passes, but a sentence with "Best" in it does not.
    // A text that QHostAddress can parse is a network address and has nothing to translate.
    return !word.match(text).hasMatch() || same.contains(text) || text.startsWith('/') ||
           text.startsWith(QStringLiteral("Zentavo\u3000Wyxo")) || !QHostAddress(text).isNull();
}

}  // namespace

// The types have to be known to Qt's meta-type system before QTest can keep them in a data column
// and QFETCH can read them back. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(zentavo::FileAction)
// Makes a file fail in one way and gives the reason the program says for it.
using FailedFileReason = std::function<std::string(const std::filesystem::path&)>;
// The rows hold functions rather than texts, so each failing file is made in the temporary folder
// of the run that uses it.
Q_DECLARE_METATYPE(FailedFileReason)

class TestTranslations;
// Makes one window of the program for the test.
using MakeWindow = std::function<std::unique_ptr<QWidget>(TestTranslations&)>;
Q_DECLARE_METATYPE(MakeWindow)

// The program in other languages, as a desktop in that language starts it; English and C keep
// every text as it is.
class TestTranslations : public QObject {
    Q_OBJECT

  private:
    // One test object serves all slots, so these members keep their state from slot to slot and
    // from row to row. The clock, for one, goes on from where the slot before left it.
    zentavo::Settings settings_;
    zentavo::ManualMonotonicClock clock_;
    zentavo::testing::RecordingClipSlotFactory slotFactory_;

  private slots:
    // First, before any translation is in force.
    void englishAndCLoadNothing() {
        // The texts in the source are English already, so there is nothing to load and the answer
        // must be false.
        QVERIFY(!zentavo::installTranslations(QLocale::c(), translationsInTheBuild()));
        QVERIFY(!zentavo::installTranslations(QLocale(QLocale::English, QLocale::UnitedStates),
                                              translationsInTheBuild()));
    }

    void japaneseIsShippedToo() {
        QTranslator japanese;
        QVERIFY(japanese.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("zentavo"),
                              QStringLiteral("_"), translationsInTheBuild()));
        // Asks the translator directly, without installing it. The first argument is the class
        // name with its namespace, under which the class's texts are filed; a renamed class would
        // lose its translations.
        QCOMPARE(japanese.translate("zentavo::MainWindow", "File"), QString::fromUtf8("ファイル"));
        QCOMPARE(japanese.translate("zentavo::ConfigDialog", "Cancel"),
                 QString::fromUtf8("キャンセル"));
    }

    // The texts the program puts together as it runs, with the counts, names and times in
    // their place, in each language.
    void composedTextsSpeakTheLanguage_data() {
        // The entries of the list columns are picked by position in the test below. voiceLines
        // follows its four voice folders, sensorStatus goes on, lost, back and none, and
        // keepingWarnings has the journal before the kept race.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QStringList>("voiceLines");
        QTest::addColumn<QString>("restoreQuestion");
        QTest::addColumn<QString>("lastPass");
        QTest::addColumn<QStringList>("sensorStatus");
        QTest::addColumn<QString>("chartTitle");
        QTest::addColumn<QString>("callsFailure");
        QTest::addColumn<QStringList>("keepingWarnings");
        // Up to three missing clips are all named. With six missing, two are named and the rest
        // counted: 075, 090 and 4 more.
        const QStringList englishVoiceLines = {
            "53 of 53 clips; extra calls: 0 of 8; whole numbers: 100 of 100",
            "missing 075, 090 and 4 more; extra calls: 0 of 8",
            "missing 075, 090 and 105; extra calls: 0 of 8",
            "missing 075; extra calls: 0 of 8",
        };
        // A regular expression, as the date and time differ from run to run; the parentheses, full
        // stop and question mark of the text itself are escaped.
        const QString englishQuestion =
            R"(The last race \(2 laps, [0-9/]{10}  [0-9:]{8}\) was not closed\. Restore it\?)";
        const QString englishLastPass =
            R"(last pass: mouse, [0-9:]{8}\.[0-9]{2}, handled after [0-9]+ ms)";
        // The first three are compared letter by letter and only the last is a pattern, because
        // the reason at its end is not fixed. %1 takes the path of the port.
        const QStringList englishStatus = {"sensor on %1", "sensor lost", "sensor back",
                                           "no sensor at %1: .+"};
        const QString englishTitle =
            QString::fromUtf8(R"(odd\.txt — 2 laps over [0-9.e+]+ s left off the axis)");
        // Compared as it stands, unlike the patterns around it, since nothing in this text changes
        // between runs.
        const QString englishFailure =
            "The calls could not be saved: The file is write-protected (read-only).";
        // The text after the blank line must be a single line, as "." does not match a line break.
        // %1 is filled with an escaped folder path.
        const QStringList englishKeeping = {
            R"(The race journal cannot be written in %1; timing goes on, and the laps are kept )"
            R"(in memory until the folder takes them\.\n\n.+)",
            R"(The race of [0-9/]{10}  [0-9:]{8} cannot be kept in %1\.\n\n.+)"};
        // C and en_US share the same expected texts: neither has a translation, so both must show
        // the source texts unchanged.
        QTest::newRow("C") << QLocale::c() << englishVoiceLines << englishQuestion
                           << englishLastPass << englishStatus << englishTitle << englishFailure
                           << englishKeeping;
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates)
                               << englishVoiceLines << englishQuestion << englishLastPass
                               << englishStatus << englishTitle << englishFailure << englishKeeping;
        QTest::newRow("de_DE")
            << QLocale(QLocale::German, QLocale::Germany)
            << QStringList{QString::fromUtf8("53 von 53 Aufnahmen; zusätzliche Ansagen: 0 von 8; "
                                             "Zahlen als ganze Wörter: 100 von 100"),
                           QString::fromUtf8("es fehlen 075, 090 und 4 weitere; zusätzliche "
                                             "Ansagen: 0 von 8"),
                           QString::fromUtf8("es fehlen 075, 090 und 105; zusätzliche Ansagen: "
                                             "0 von 8"),
                           QString::fromUtf8("es fehlen 075; zusätzliche Ansagen: 0 von 8")}
            << QStringLiteral(R"(Das letzte Rennen \(2 Runden, [0-9/]{10}  [0-9:]{8}\) wurde )"
                              R"(nicht abgeschlossen\. Wiederherstellen\?)")
            << QStringLiteral(
                   R"(letzte Durchfahrt: Maus, [0-9:]{8}\.[0-9]{2}, verarbeitet nach [0-9]+ ms)")
            << QStringList{"Sensor an %1", "Sensor verloren", "Sensor wieder da",
                           "kein Sensor an %1: .+"}
            << QString::fromUtf8(R"(odd\.txt — 2 Runden über [0-9.e+]+ s nicht auf der Achse)")
            << QString::fromUtf8(
                   "Die Ansagen konnten nicht gespeichert werden: Die Datei ist schreibgeschützt.")
            << QStringList{QString::fromUtf8(R"(Das Rennprotokoll kann nicht in %1 geschrieben )"
                                             R"(werden; die Zeitnahme läuft weiter, und die )"
                                             R"(Runden bleiben im Speicher, bis der Ordner sie )"
                                             R"(aufnimmt\.\n\n.+)"),
                           QStringLiteral(R"(Das Rennen vom [0-9/]{10}  [0-9:]{8} kann nicht in )"
                                          R"(%1 abgelegt werden\.\n\n.+)")};
        // Japanese names the axis limit before the number of laps, the other way round from
        // English, so the counts in such texts must be free to change places.
        QTest::newRow("ja_JP")
            << QLocale(QLocale::Japanese, QLocale::Japan)
            << QStringList{QString::fromUtf8(
                               "クリップ 53/53、追加コール 0/8、一語読みの数 100/100"),
                           QString::fromUtf8("075、090 ほか 4 個が不足、追加コール 0/8"),
                           QString::fromUtf8("075、090、105が不足、追加コール 0/8"),
                           QString::fromUtf8("075が不足、追加コール 0/8")}
            << QString::fromUtf8(
                   R"(前回のレース（2 周、[0-9/]{10}  [0-9:]{8}）は終了していません。)"
                   R"(復元しますか？)")
            << QString::fromUtf8(
                   R"(最後の通過: マウス、[0-9:]{8}\.[0-9]{2}、[0-9]+ ミリ秒後に処理)")
            << QStringList{QString::fromUtf8("センサー接続: %1"), QString::fromUtf8("センサー切断"),
                           QString::fromUtf8("センサー復帰"),
                           QString::fromUtf8("%1 にセンサーがありません: .+")}
            << QString::fromUtf8(R"(odd\.txt — [0-9.e+]+ 秒を超える 2 周は軸の外)")
            << QString::fromUtf8(
                   "コールを保存できませんでした: ファイルは書き込み禁止（読み取り専用）です。")
            << QStringList{QString::fromUtf8(R"(レースの記録を %1 に書き込めません。計時は続き、)"
                                             R"(フォルダーに書き込めるようになるまでラップは)"
                                             R"(メモリーに保持されます。\n\n.+)"),
                           QString::fromUtf8(R"([0-9/]{10}  [0-9:]{8} のレースを %1 に保存できま)"
                                             R"(せん。\n\n.+)")};
    }
    void composedTextsSpeakTheLanguage() {
        QFETCH(QLocale, locale);
        QFETCH(QStringList, voiceLines);
        QFETCH(QString, restoreQuestion);
        QFETCH(QString, lastPass);
        QFETCH(QStringList, sensorStatus);
        QFETCH(QString, chartTitle);
        QFETCH(QString, callsFailure);
        QFETCH(QStringList, keepingWarnings);
        // Declared before the windows and dialogs, so that they are built and destroyed with the
        // translation in force.
        const Language language(locale);
        const zentavo::testing::TemporaryFolder folder;

        // The configuration dialog's line under the folders, for voices whole and in part.
        {
            // The order must be that of voiceLines. Only the first voice gets whole-number clips,
            // and only its line speaks of them.
            const std::filesystem::path folders[] = {
                makeVoice(folder.path() / "whole", {}, true),
                makeVoice(folder.path() / "six", {75, 90, 105, 106, 107, 115}, false),
                makeVoice(folder.path() / "three", {75, 90, 105}, false),
                makeVoice(folder.path() / "one", {75}, false),
            };
            zentavo::ConfigDialog dialog(settings_, nullptr, folder.path() / "none.conf");
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            const auto* line = control<QLabel>(dialog, "VoiceFolderCheck");
            for (std::size_t i = 0; i < std::size(folders); ++i) {
                // Choosing a folder in the dialog's tree makes the label below it report on that
                // voice. One dialog takes the four in turn, so the line must also be renewed at
                // each choice.
                QVERIFY(zentavo::testing::openInTree(dialog,
                                                     QString::fromStdString(folders[i].string())));
                QCOMPARE(line->text(), voiceLines[static_cast<qsizetype>(i)]);
            }
        }

        // The question for a race left open, at the next start; and the lap sensor dialog's
        // line for the last pass.
        {
            // The journal is kept under XDG_STATE_HOME and finished races under XDG_DATA_HOME.
            // Both point into the temporary folder before the window is made, so the test neither
            // finds nor leaves races in the user's own folders.
            const QByteArray state = qgetenv("XDG_STATE_HOME");
            const QByteArray data = qgetenv("XDG_DATA_HOME");
            qputenv("XDG_STATE_HOME",
                    QByteArray::fromStdString((folder.path() / "state").string()));
            qputenv("XDG_DATA_HOME", QByteArray::fromStdString((folder.path() / "data").string()));
            auto window = std::make_unique<zentavo::testing::QuietMainWindow>(settings_, clock_,
                                                                              slotFactory_);
            window->startUp();
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            auto* trigger = control<QPushButton>(*window, "Command1");
            // Far from the events' own stamps, so that each pass is timed by this clock.
            clock_.set(40'000 * kSecond);
            // The first click starts the race and the next two end laps of 12 s and 11 s. These
            // are the 2 laps the restore question must name.
            for (const int seconds : {0, 12, 11}) {
                clock_.advance(seconds * kSecond);
                QTest::mouseClick(trigger, Qt::RightButton);
            }
            QString shownLastPass;
            // Set up before the action is triggered: the dialog is modal, so trigger() does not
            // return until something has closed it. The label is read while the dialog still
            // exists.
            answerModal<zentavo::LapSensorDialog>([&](zentavo::LapSensorDialog* dialog) {
                shownLastPass = control<QLabel>(*dialog, "sensorLastPass")->text();
                dialog->reject();
            });
            control<QAction>(*window, "M_set_sensor")->trigger();
            verifyMatches(shownLastPass, lastPass);
            // The window goes without the race being stopped, so its journal stays open, and that
            // is what the next window finds at its start.
            window.reset();

            window = std::make_unique<zentavo::testing::QuietMainWindow>(settings_, clock_,
                                                                         slotFactory_);
            window->startUp();
            // The question may come only after startUp() has returned, so the check runs the event
            // loop until it is there.
            QTRY_VERIFY(!window->restoreQuestion.isEmpty());
            // Copied because the text belongs to the window, which is destroyed before the check.
            const QString question = window->restoreQuestion;
            window.reset();
            // The old values are back before the text is checked. A variable that was unset
            // returns as an empty one, which the XDG rules treat the same.
            qputenv("XDG_STATE_HOME", state);
            qputenv("XDG_DATA_HOME", data);
            verifyMatches(question, restoreQuestion);
        }

        // The serial sensor's state as the lap sensor dialog shows it: found, lost, back, and
        // a path that is no sensor.
        {
            const std::filesystem::path link = folder.path() / "ttyZentavo";
            const QString port = QString::fromStdString(link.string());
            zentavo::testing::Board board(link);
            zentavo::SerialLineReader reader(clock_);
            // The spy must exist before use() is called, or a status sent during that call would
            // be missed.
            QSignalSpy status(&reader, &zentavo::SerialLineReader::statusChanged);
            reader.use(port, 9600, 5);
            QTRY_COMPARE(status.last().first().toString(), sensorStatus[0].arg(port));
            board.unplug();
            QTRY_COMPARE(status.last().first().toString(), sensorStatus[1]);
            board.plugIn();
            QTRY_COMPARE_WITH_TIMEOUT(status.last().first().toString(), sensorStatus[2], 5000);
            const std::filesystem::path plainFile = folder.path() / "plain.txt";
            std::ofstream(plainFile) << "PASS\n";
            const QString plain = QString::fromStdString(plainFile.string());
            reader.use(plain, 9600, 5);
            QTRY_VERIFY(!status.isEmpty());
            // The path goes into a pattern here, so its dots and other special characters must be
            // escaped. The statuses above are compared as plain text and take the path as it is.
            verifyMatches(status.last().first().toString(),
                          sensorStatus[3].arg(QRegularExpression::escape(plain)));
        }

        // The lap chart's title when laps are left off the axis.
        {
            // Two of the four laps, 3.1e38 and 1e38 s, come near the largest single of about
            // 3.4e38 and fall off the axis, hence the 2 in the title. The pattern lets the limit
            // be written with an exponent.
            zentavo::LapChartWindow chart;
            chart.showChart(
                zentavo::lapChartData(laps({12.0F, 3.1e38F, 1e38F, 13.0F}), 12.0F, 12.5F, 15),
                QStringLiteral("odd.txt"));
            verifyMatches(control<QChartView>(chart, "LapChartView")->chart()->title(), chartTitle);
        }

        // The warnings when the journal's folder and the kept races' folder take nothing.
        {
            // A folder of its own, as it is about to be made unwritable while |folder| is still
            // needed further down.
            zentavo::testing::TemporaryFolder home;
            const QByteArray state = qgetenv("XDG_STATE_HOME");
            const QByteArray data = qgetenv("XDG_DATA_HOME");
            qputenv("XDG_STATE_HOME", QByteArray::fromStdString((home.path() / "state").string()));
            qputenv("XDG_DATA_HOME", QByteArray::fromStdString((home.path() / "data").string()));
            auto window = std::make_unique<zentavo::testing::QuietMainWindow>(settings_, clock_,
                                                                              slotFactory_);
            window->startUp();
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            // Only now, after startUp(), so the program has started normally and meets the failure
            // when the first lap is to be written.
            QVERIFY(home.makeUnwritable());
            for (const int seconds : {30, 12, 13}) {
                clock_.advance(seconds * kSecond);
                QTest::mouseClick(control<QPushButton>(*window, "Command1"), Qt::RightButton);
            }
            // Stopping ends the race, which the program then tries to keep under XDG_DATA_HOME.
            // That attempt gives the second warning.
            control<QAction>(*window, "M_stop")->trigger();
            QCoreApplication::processEvents();
            // Undone before the checks, because a failing QCOMPARE leaves the test at once and the
            // folder would stay unwritable.
            home.makeWritable();
            QStringList warnings;
            // The boxes are children of the window and are destroyed with it, so their texts are
            // collected first.
            for (const QMessageBox* box : window->findChildren<QMessageBox*>("keepingWarning")) {
                warnings << box->text();
            }
            window.reset();
            qputenv("XDG_STATE_HOME", state);
            qputenv("XDG_DATA_HOME", data);
            // Three passes and a stop give just two warnings: the journal's failure is told once
            // and not again for each lap. The size also has to be right before the entries are
            // read by position.
            QCOMPARE(warnings.size(), 2);
            const auto folderPattern = [](const std::filesystem::path& folder) {
                return QRegularExpression::escape(QString::fromStdString(folder.string()));
            };
            verifyMatches(warnings[0],
                          keepingWarnings[0].arg(folderPattern(home.path() / "state" / "zentavo")));
            verifyMatches(warnings[1], keepingWarnings[1].arg(folderPattern(home.path() / "data" /
                                                                            "zentavo" / "races")));
        }

        // The calls dialog's warning when its file cannot be written.
        {
            const std::filesystem::path file = folder.path() / "zentavo-extra.conf";
            std::ofstream(file) << "calls.bestLap=0\n";
            // Mode 0400 lets the owner read the file but not write it, so the dialog can be opened
            // as usual and fails only when Ok saves the calls.
            QCOMPARE(::chmod(file.c_str(), 0400), 0);
            zentavo::CallsDialog dialog(zentavo::CallSettings{}, file);
            QString warning;
            answerModal<QMessageBox>([&warning](QMessageBox* box) {
                warning = box->text();
                box->accept();
            });
            control<QDialogButtonBox>(dialog, "CallButtons")->button(QDialogButtonBox::Ok)->click();
            QCOMPARE(warning, callsFailure);
        }
    }

    // In English the file warnings read as the core writes them for every kind of file, a file
    // name with "%2" in it too.
    void fileWarningsReadInEnglishAsTheCoreWritesThem_data() {
        QTest::addColumn<zentavo::FileAction>("action");
        QTest::newRow("settings") << zentavo::FileAction::SaveSettings;
        QTest::newRow("report") << zentavo::FileAction::SaveReport;
        QTest::newRow("read") << zentavo::FileAction::ReadReport;
        QTest::newRow("csv") << zentavo::FileAction::ExportCsv;
    }
    void fileWarningsReadInEnglishAsTheCoreWritesThem() {
        QFETCH(zentavo::FileAction, action);
        const Language english(QLocale(QLocale::English, QLocale::UnitedStates));
        // The "%2" in the path is the trap. If the text were filled in step by step, the path's
        // own "%2" would be taken for a place and swallow the next value.
        const zentavo::FileFailure failure{action, "/r/100%2 sure.txt",
                                           "It is a folder, not a file."};
        QString title;
        QString text;
        answerModal<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            box->accept();
        });
        zentavo::showFileFailureWarning(nullptr, failure);
        // The core's version is built without the message box, so comparing the two shows that the
        // box changes neither title nor text on the way.
        const zentavo::FileFailureWarning core = zentavo::fileFailureWarning(failure);
        QCOMPARE(title, QString::fromStdString(core.title));
        QCOMPARE(text, QString::fromStdString(core.text));
    }

    // Every reason the program gives for a file it cannot read or write, as the file's checks
    // give it, is said in German and Japanese.
    void everyReasonForAFailedFileIsTranslated_data() {
        using Reason = FailedFileReason;
        QTest::addColumn<Reason>("reason");
        // The temporary folder itself is handed over as the file to read.
        QTest::newRow("folder") << Reason([](const std::filesystem::path& folder) {
            return zentavo::readViewerFile(folder).failure;
        });
        QTest::newRow("pipe") << Reason([](const std::filesystem::path& folder) {
            // Opening a pipe for reading normally waits for a writer, and there is none here. The
            // reader has to notice what kind of file it is without waiting, or this row hangs.
            const auto pipe = folder / "pipe";
            ::mkfifo(pipe.c_str(), 0600);
            return zentavo::readViewerFile(pipe).failure;
        });
        QTest::newRow("device") << Reason([](const std::filesystem::path&) {
            return zentavo::readViewerFile("/dev/null").failure;
        });
        QTest::newRow("too large to view") << Reason([](const std::filesystem::path& folder) {
            const auto large = folder / "large.txt";
            std::ofstream(large) << "x";
            // One byte over the limit is the smallest size past it. Resizing gives the file that
            // length without writing its content.
            std::filesystem::resize_file(large, zentavo::kViewerFileLimit + 1);
            return zentavo::readViewerFile(large).failure;
        });
        QTest::newRow("write-protected") << Reason([](const std::filesystem::path& folder) {
            const auto file = folder / "race.txt";
            std::ofstream(file) << "x";
            ::chmod(file.c_str(), 0400);
            // Renaming a new file over this one would succeed, as that needs rights to the folder
            // only, so the refusal must come from looking at the file itself. Success gives no
            // reason; it becomes "" here and fails the test's first check.
            return zentavo::writeFileAtomically(file, "y").value_or("");
        });
        QTest::newRow("no regular file to write")
            << Reason([](const std::filesystem::path& folder) {
                   const auto pipe = folder / "pipe";
                   ::mkfifo(pipe.c_str(), 0600);
                   return zentavo::writeFileAtomically(pipe, "y").value_or("");
               });
        // Why a kept race or a journal is passed over (the history window names them).
        const auto keptRaceReason = [](const std::filesystem::path& folder, const char* bytes) {
            // race.txt is the only file in the folder, so the first skipped entry is the one for
            // it.
            std::ofstream(folder / "race.txt") << bytes;
            return zentavo::readKeptRaces(folder).skipped.at(0).reason;
        };
        // The helper is captured by value, because the row's function is called long after this
        // _data slot has returned and its local variables are gone.
        QTest::newRow("empty kept race") << Reason(
            [=](const std::filesystem::path& folder) { return keptRaceReason(folder, ""); });
        QTest::newRow("no lap report") << Reason([=](const std::filesystem::path& folder) {
            return keptRaceReason(folder, "shopping list\n");
        });
        QTest::newRow("kept race too large") << Reason([](const std::filesystem::path& folder) {
            std::ofstream(folder / "race.txt") << "x";
            std::filesystem::resize_file(folder / "race.txt", zentavo::kKeptRaceReadLimit + 1);
            return zentavo::readKeptRaces(folder).skipped.at(0).reason;
        });
        // The name is that of a journal but the header line is missing, so the file is passed over
        // as a whole.
        QTest::newRow("no journal") << Reason([](const std::filesystem::path& folder) {
            std::ofstream(folder / "journal-1.log") << "Circuit:x\n";
            return zentavo::JournalRecovery(folder).skipped().at(0).reason;
        });
        // No file is needed: a valid header line is followed by a line that is no entry, and the
        // parser itself gives the damage.
        QTest::newRow("damaged journal entry") << Reason([](const std::filesystem::path&) {
            return zentavo::parseJournal(zentavo::journalHeaderLine() + "torn entry\n").damage;
        });
    }
    void everyReasonForAFailedFileIsTranslated() {
        QFETCH(FailedFileReason, reason);
        const zentavo::testing::TemporaryFolder folder;
        const std::string given = reason(folder.path());
        QVERIFY(!given.empty());
        // With no translation installed the reason must come back unchanged. It also has to be
        // built before the languages are, since the program looks the translation up by the
        // English text.
        QCOMPARE(zentavo::fileFailureReasonText(given), QString::fromStdString(given));
        for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany),
                                      QLocale(QLocale::Japanese, QLocale::Japan)}) {
            // Lives for one turn of the loop, so German is gone again before Japanese is loaded.
            const Language language(locale);
            const QString said = zentavo::fileFailureReasonText(given);
            // An unknown reason comes back in English, so a result equal to the input means its
            // translation is missing.
            QVERIFY2(!said.isEmpty() && said != QString::fromStdString(given),
                     qPrintable(locale.name() + ": " + said));
        }
    }

    // A skipped file's line keeps its path and the number its reason names in every language.
    void aSkippedFileIsNamedWithItsReasonFilledIn() {
        // The path holds a "%1" of its own, which must stay. Only the one in the reason is
        // replaced, by 420.
        const zentavo::SkippedFile damaged{
            "/state/zentavo/journal-2%1.log",
            "Its entry at byte %1 is damaged; the entries before it are whole.", "420"};
        // Checked before German is installed: without a translation the line must equal the one
        // the core writes.
        QCOMPARE(zentavo::skippedFileText(damaged), QString::fromStdString(damaged.text()));
        const Language german(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(zentavo::skippedFileText(damaged),
                 QStringLiteral("/state/zentavo/journal-2%1.log: Ihr Eintrag bei Byte 420 ist "
                                "beschädigt; die Einträge davor sind vollständig."));
    }

    // Each window of the program, and every text on it that is the program's own: in German and
    // in Japanese none of them is left in English.
    void noWindowKeepsAnEnglishText_data() {
        using Make = MakeWindow;
        // The rows hold makers, not windows. A window takes its texts when it is built, so the
        // test has to build it anew under each language.
        QTest::addColumn<Make>("make");
        QTest::newRow("main window") << Make([](TestTranslations& test) {
            auto window = std::make_unique<zentavo::testing::QuietMainWindow>(
                test.settings_, test.clock_, test.slotFactory_);
            window->startUp();
            return window;
        });
        QTest::newRow("configuration") << Make([](TestTranslations& test) {
            // No such file exists, so the dialog shows the given settings whatever the machine has
            // stored.
            return std::make_unique<zentavo::ConfigDialog>(test.settings_, nullptr,
                                                           "/nonexistent/zentavo.conf");
        });
        QTest::newRow("calls") << Make([](TestTranslations&) {
            return std::make_unique<zentavo::CallsDialog>(zentavo::CallSettings{},
                                                          "/nonexistent/zentavo-extra.conf");
        });
        QTest::newRow("lap sensor") << Make([](TestTranslations&) {
            return std::make_unique<zentavo::LapSensorDialog>(zentavo::LapSensorSettings{},
                                                              QList<QKeySequence>{});
        });
        QTest::newRow("report details") << Make([](TestTranslations& test) {
            return std::make_unique<zentavo::ReportDetailsDialog>(test.settings_);
        });
        QTest::newRow("report viewer")
            << Make([](TestTranslations&) { return std::make_unique<zentavo::ReportViewer>(); });
        QTest::newRow("track display") << Make(
            [](TestTranslations&) { return std::make_unique<zentavo::TrackDisplayWindow>(); });
        QTest::newRow("lap chart") << Make([](TestTranslations&) {
            auto chart = std::make_unique<zentavo::LapChartWindow>();
            // One lap of 3.1e38 s is left off the axis, so the chart's title also carries the
            // words for that, and they are checked with the rest.
            chart->showChart(zentavo::lapChartData(laps({12.0F, 3.1e38F, 13.0F}), 12.0F, 12.5F, 15),
                             QStringLiteral("race.txt"));
            return chart;
        });
        QTest::newRow("history") << Make([](TestTranslations& test) {
            // The sample line starts with "/", which readsTheSameEverywhere takes for a path, so
            // its English word does not count as a missed translation.
            return std::make_unique<zentavo::HistoryWindow>(
                "", QStringList{QStringLiteral("/state/zentavo/journal-1: torn")}, test.settings_);
        });
        QTest::newRow("web display") << Make([](TestTranslations& test) {
            // The dialog takes the service by reference and outlives this function, so the test
            // object owns it. Each call replaces the service of the call before, whose dialog is
            // already destroyed by then.
            test.webService_ = std::make_unique<zentavo::WebDisplayService>(test.webFolder_.path() /
                                                                            "zentavo-extra.conf");
            return std::make_unique<zentavo::WebDisplayDialog>(*test.webService_);
        });
    }
    void noWindowKeepsAnEnglishText() {
        using Make = MakeWindow;
        QFETCH(Make, make);
        const auto textsOf = [&](const QLocale& locale) {
            // Declared before the window and therefore removed after it. The texts are copied into
            // the result before either goes.
            const Language language(locale);
            const std::unique_ptr<QWidget> window = make(*this);
            window->show();
            // Lets the window handle what it has put off until it is shown, before its texts are
            // read.
            QCoreApplication::processEvents();
            return shownTexts(*window);
        };
        // The C locale gives the source texts, the measure for both translations.
        const QStringList english = textsOf(QLocale::c());
        for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany),
                                      QLocale(QLocale::Japanese, QLocale::Japan)}) {
            const QStringList translated = textsOf(locale);
            // Must come first, as the loop below pairs the two lists by position and would
            // otherwise compare unrelated texts or read past the end.
            QCOMPARE(translated.size(), english.size());
            QStringList left;
            for (qsizetype i = 0; i < english.size(); ++i) {
                // A text equal to the English one counts as untranslated unless it is of a kind
                // that may stay the same.
                if (translated[i] == english[i] && !readsTheSameEverywhere(english[i])) {
                    left << english[i];
                }
            }
            // The texts are gathered first and shown together, so one run names all that is still
            // to be translated in that window.
            QVERIFY2(left.isEmpty(), qPrintable(locale.name() + ": " + left.join(" | ")));
        }
    }

    // Last: the program's own start-up path, which installs the translation for good.
    void aGermanDesktopSeesGermanMenusDialogsAndWarnings() {
        // No Language object here: this is the function the program itself calls, and it must
        // answer true when it has loaded something. Nothing in this test takes the translation out
        // again, which is why the slot stands last.
        QVERIFY(zentavo::installTranslations(QLocale(QLocale::German, QLocale::Germany),
                                             translationsInTheBuild()));
        zentavo::underlineMnemonicsWhileAltIsHeld();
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
            // Looks at the raw text, since captionsOf would have taken the "&" out.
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

        // The first click starts the race and the other three end laps of 12, 10 and 11 s, which
        // gives the average label something to show.
        auto* trigger = control<QPushButton>(window, "Command1");
        QTest::mouseClick(trigger, Qt::RightButton);
        for (const int seconds : {12, 10, 11}) {
            clock_.advance(zentavo::Micros{seconds} * 1'000'000);
            QTest::mouseClick(trigger, Qt::RightButton);
        }
        QVERIFY(control<QLabel>(window, "Label1(4)")->text().startsWith("Average"));
        // With ZENTAVO_PICTURES set to a folder, a picture of the German window is saved there;
        // otherwise this step is skipped.
        const QString pictures = qEnvironmentVariable("ZENTAVO_PICTURES");
        if (!pictures.isEmpty()) QVERIFY(window.grab().save(pictures + "/main-window-de.png"));

        QString title;
        QString text;
        // Both parts of the message are checked: the sentence built round the path and the reason
        // below it, which is translated separately.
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

  private:
    // The folder is declared before the service and so is destroyed after it: the service's file
    // keeps its folder as long as the service lives.
    zentavo::testing::TemporaryFolder webFolder_;
    std::unique_ptr<zentavo::WebDisplayService> webService_;
};

// Supplies main() with an application object, which widgets need. The .moc file goes with it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestTranslations)
#include "translations_test.moc"
