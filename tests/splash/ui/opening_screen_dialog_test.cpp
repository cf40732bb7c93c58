// The recording factory has a member named like one of Qt's keyword macros.
#define QT_NO_KEYWORDS

#include "splash/ui/opening_screen_dialog.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "splash/ui/program_icon.h"
#include "support/control.h"
#include "support/recording_clip_slot.h"

using zentavo::ClipSlot;
using zentavo::ClipSlotFactory;
using zentavo::ClipStatus;
using zentavo::OpeningScreenDialog;
using zentavo::Settings;
using zentavo::testing::control;
using zentavo::testing::RecordingClipSlotFactory;

namespace {

using Log = std::vector<std::string>;

// The single-clip procedure as the slot should see it.
Log singleClip(const std::string& fileName) { return {"close", "open " + fileName, "play"}; }

// Flattens a log into one string, so that a failed QCOMPARE prints both sequences in readable
// form, such as "close | open /v/114.wav | play".
QString joined(const Log& log) {
    QStringList entries;
    for (const std::string& entry : log) {
        entries << QString::fromStdString(entry);
    }
    return entries.join(QStringLiteral(" | "));
}

// Lets literal text share a column with real patterns. Escaping keeps the dots in "1.0.2" from
// matching any character, and anchoring makes the pattern cover the label's whole text.
QString exactly(const QString& text) {
    return QRegularExpression::anchoredPattern(QRegularExpression::escape(text));
}

// A slot whose back end fails on an open.
class FailingClipSlot final : public ClipSlot {
  public:
    // The slot keeps a reference, so the log has to outlive it.
    explicit FailingClipSlot(Log& log) : log_(log) {}
    void open(const std::string&) override {
        // Logged before the throw, so that the attempt shows although the open never completes.
        log_.emplace_back("open");
        throw std::runtime_error("no audio device");
    }
    void rewind() override { log_.emplace_back("rewind"); }
    void play() override { log_.emplace_back("play"); }
    void close() override { log_.emplace_back("close"); }
    ClipStatus status() const override { return ClipStatus::Missing; }
    // The handler is dropped, so this slot never reports the end of a clip.
    void setDoneHandler(DoneHandler) override {}

  private:
    Log& log_;
};

class FailingClipSlotFactory final : public ClipSlotFactory {
  public:
    // The caller owns the slot, but its entries go to the factory's log. The test can therefore
    // read them while the dialog still holds the slot, and the factory must be destroyed last.
    std::unique_ptr<ClipSlot> createSlot() override {
        return std::make_unique<FailingClipSlot>(log);
    }
    Log log;
};

}  // namespace

// Tests the opening screen with a new dialog for each data row. Qt Test pairs a function with the
// one of the same name ending in _data, and runs init and cleanup around every row, so a row that
// closes the screen leaves the next one unaffected.
class SplashTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init();
    void cleanup();

    void loadSetsTheTextsAndPlaysNothing_data();
    void loadSetsTheTextsAndPlaysNothing();
    void closesOnKeysThatTypeACharacter_data();
    void closesOnKeysThatTypeACharacter();
    void closesOnlyOnAClickOnTheFrameBackground_data();
    void closesOnlyOnAClickOnTheFrameBackground();
    void logoAndTitlePlayTheirClips_data();
    void logoAndTitlePlayTheirClips();
    void aSecondClickCutsOffTheFirstClip_data();
    void aSecondClickCutsOffTheFirstClip();
    void aFailingBackEndIsSilence();
    void laysOutTheCardInsideTheFrame();
    void showsModallyUntilClosed();
    void iconIsThirtyTwoPixelsInVgaColours();

  private:
    // The first slot belongs to the dialog that init made. at() throws if no slot was created.
    const Log& slotLog() const { return factory_->createdSlots.at(0)->log; }
    // An empty name stands for the dialog itself, which findChild cannot return because it
    // searches descendants only. An unknown name gives null.
    QWidget* element(const QString& name) const {
        return name.isEmpty() ? splash_.get() : splash_->findChild<QWidget*>(name);
    }

    Settings settings_;
    // Declared before the dialog: members are destroyed in reverse order, so the dialog goes first
    // even if cleanup did not run.
    std::unique_ptr<RecordingClipSlotFactory> factory_;
    std::unique_ptr<OpeningScreenDialog> splash_;
};

void SplashTest::init() {
    // Discards a voice folder that an earlier row may have set.
    settings_ = Settings();
    factory_ = std::make_unique<RecordingClipSlotFactory>();
    splash_ = std::make_unique<OpeningScreenDialog>(settings_, *factory_);
    splash_->show();
    // If the window does not appear, init fails and Qt Test skips the test function for this row.
    QVERIFY(QTest::qWaitForWindowExposed(splash_.get()));
}

void SplashTest::cleanup() {
    splash_.reset();
    factory_.reset();
}

void SplashTest::loadSetsTheTextsAndPlaysNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QColor>("colour");
    const QColor lightBlue(192, 192, 255);
    QTest::newRow("organisation") << "lblCompanyProduct" << exactly("Wyxo") << lightBlue;
    QTest::newRow("title") << "lblProductName" << exactly("Zentavo") << QColor(255, 0, 0);
    QTest::newRow("platform") << "lblPlatform" << exactly("Ver.2.2 Type B") << lightBlue;
    QTest::newRow("version") << "lblVersion" << exactly("ﾊﾞｰｼﾞｮﾝ 1.0.2") << lightBlue;
    // Any four digits pass as the year, so the row does not depend on one. There is no closing
    // anchor, so more text may follow the name.
    QTest::newRow("rights") << "lblCopyright"
                            << "^Copyright \\(C\\) \\d{4} Wyxo" << lightBlue;
    // The four captions and the gaps between them are fixed, while each \S+ takes any run of
    // characters without white space.
    QTest::newRow("credits") << "lblLicenseTo"
                             << "^音声データ：\\S+  音声編集：\\S+  ハード：\\S+  ソフト：\\S+$"
                             << QColor(255, 255, 0);
    QTest::newRow("disclaimer")
        << "lblWarning"
        << exactly("警告：本プログラムにより如何なる障害が起こってもWyxoは責任を持ちません")
        << lightBlue;
}

void SplashTest::loadSetsTheTextsAndPlaysNothing() {
    QFETCH(QString, name);
    QFETCH(QString, pattern);
    QFETCH(QColor, colour);
    const auto* label = splash_->findChild<QLabel*>(name);
    QVERIFY(label);
    QVERIFY2(QRegularExpression(pattern).match(label->text()).hasMatch(),
             qPrintable(label->text()));
    QCOMPARE(label->palette().color(QPalette::WindowText), colour);
    QVERIFY(!label->autoFillBackground());
    // The slot already exists, but nothing has been called on it, not even the close that starts
    // each clip.
    QCOMPARE(factory_->createdSlots.size(), std::size_t{1});
    QVERIFY(slotLog().empty());
}

void SplashTest::closesOnKeysThatTypeACharacter_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("closes");
    QTest::newRow("letter") << int(Qt::Key_A) << "a" << int(Qt::NoModifier) << true;
    QTest::newRow("capital") << int(Qt::Key_A) << "A" << int(Qt::ShiftModifier) << true;
    QTest::newRow("digit") << int(Qt::Key_7) << "7" << int(Qt::NoModifier) << true;
    QTest::newRow("space") << int(Qt::Key_Space) << " " << int(Qt::NoModifier) << true;
    // This key has no code of its own, so only the text can tell that a character was typed.
    QTest::newRow("kana") << int(Qt::Key_unknown) << "あ" << int(Qt::NoModifier) << true;
    QTest::newRow("return") << int(Qt::Key_Return) << "\r" << int(Qt::NoModifier) << true;
    QTest::newRow("escape") << int(Qt::Key_Escape) << "\x1b" << int(Qt::NoModifier) << true;
    QTest::newRow("shift alone") << int(Qt::Key_Shift) << "" << int(Qt::ShiftModifier) << false;
    QTest::newRow("arrow") << int(Qt::Key_Left) << "" << int(Qt::NoModifier) << false;
    QTest::newRow("function key") << int(Qt::Key_F1) << "" << int(Qt::NoModifier) << false;
    // Delete does carry a text, the character 0x7f, so having a text is not enough to close the
    // screen.
    QTest::newRow("delete") << int(Qt::Key_Delete) << "\x7f" << int(Qt::NoModifier) << false;
    // Alt with a letter or digit is a menu key and types nothing.
    QTest::newRow("Alt+letter") << int(Qt::Key_A) << "a" << int(Qt::AltModifier) << false;
    QTest::newRow("Alt+Shift+letter")
        << int(Qt::Key_A) << "A" << int(Qt::AltModifier | Qt::ShiftModifier) << false;
    QTest::newRow("Alt+digit") << int(Qt::Key_7) << "7" << int(Qt::AltModifier) << false;
    QTest::newRow("Ctrl+letter") << int(Qt::Key_A) << "\x01" << int(Qt::ControlModifier) << true;
    // Where AltGr arrives as Ctrl+Alt, the character it makes is typed.
    QTest::newRow("AltGr character")
        << int(Qt::Key_At) << "@" << int(Qt::AltModifier | Qt::ControlModifier) << true;
}

void SplashTest::closesOnKeysThatTypeACharacter() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(bool, closes);
    // sendKeyEvent takes the text separately from the key, which these rows need; keyClick would
    // derive it from the key code.
    QTest::sendKeyEvent(QTest::Click, splash_.get(), Qt::Key(key), text,
                        Qt::KeyboardModifiers(modifiers));
    QCOMPARE(splash_->isVisible(), !closes);
}

void SplashTest::closesOnlyOnAClickOnTheFrameBackground_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("at");  // a null point is the middle of the element
    QTest::addColumn<bool>("closes");
    QTest::newRow("frame background") << "Frame1" << QPoint(400, 20) << true;
    // The frame starts 8 pixels from the window's left edge, so x = 3 hits the window beside it.
    QTest::newRow("window margin") << "" << QPoint(3, 100) << false;
    // The logo and the title are left out because a click on them plays a clip, which would break
    // the check for an empty log.
    for (const char* name : {"lblCompanyProduct", "lblPlatform", "lblVersion", "lblCopyright",
                             "lblLicenseTo", "lblWarning"}) {
        QTest::newRow(name) << name << QPoint() << false;
    }
}

void SplashTest::closesOnlyOnAClickOnTheFrameBackground() {
    QFETCH(QString, name);
    QFETCH(QPoint, at);
    QFETCH(bool, closes);
    QWidget* target = element(name);
    QVERIFY(target);
    // Makes sure that the chosen point is bare frame. With a label there, the click would test the
    // label instead.
    if (target == control<QWidget>(*splash_, "Frame1")) {
        QCOMPARE(target->childAt(at), nullptr);
    }
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QCOMPARE(splash_->isVisible(), !closes);
    QVERIFY(slotLog().empty());
}

void SplashTest::logoAndTitlePlayTheirClips_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("waveDir");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("logo") << "imgLogo"
                          << "/home/r/voices"
                          << "/home/r/voices/114.wav";
    QTest::newRow("logo before the settings are read") << "imgLogo"
                                                       << ""
                                                       << "/114.wav";
    QTest::newRow("title") << "lblProductName"
                           << "/home/r/voices"
                           << "/home/r/voices/091.wav";
}

void SplashTest::logoAndTitlePlayTheirClips() {
    QFETCH(QString, name);
    QFETCH(QString, waveDir);
    QFETCH(QString, fileName);
    // The folder is the one in force at the click, not at the screen's creation.
    settings_.waveDir = waveDir.toStdString();
    // Without a position, the click lands in the middle of the element.
    QTest::mouseClick(element(name), Qt::LeftButton);
    // The whole log is compared, so an extra or misplaced call fails too. The close comes first
    // even though nothing was opened before.
    QCOMPARE(joined(slotLog()), joined(singleClip(fileName.toStdString())));
    QVERIFY(splash_->isVisible());
}

void SplashTest::aSecondClickCutsOffTheFirstClip_data() {
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("secondFile");
    QTest::newRow("logo again") << "imgLogo"
                                << "/v/114.wav";
    QTest::newRow("title while the logo clip plays") << "lblProductName"
                                                     << "/v/091.wav";
}

void SplashTest::aSecondClickCutsOffTheFirstClip() {
    QFETCH(QString, second);
    QFETCH(QString, secondFile);
    settings_.waveDir = "/v";
    QTest::mouseClick(control<QLabel>(*splash_, "imgLogo"), Qt::LeftButton);
    QTest::mouseClick(element(second), Qt::LeftButton);
    // Both clips go through the same slot. For the title row the log is close, open /v/114.wav,
    // play, close, open /v/091.wav, play, and the second close is what ends the first clip.
    Log expected = singleClip("/v/114.wav");
    const Log secondClip = singleClip(secondFile.toStdString());
    expected.insert(expected.end(), secondClip.begin(), secondClip.end());
    QCOMPARE(joined(slotLog()), joined(expected));
}

void SplashTest::aFailingBackEndIsSilence() {
    // Declared before the local dialog, so that the factory and the log its slot writes to outlive
    // it. The fixture's own dialog stays open with the recording factory and takes no part.
    FailingClipSlotFactory failing;
    OpeningScreenDialog splash(settings_, failing);
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QTest::mouseClick(control<QLabel>(splash, "imgLogo"), Qt::LeftButton);
    // The second click shows that a failed open does not stop the slot from being tried again.
    QTest::mouseClick(control<QLabel>(splash, "lblProductName"), Qt::LeftButton);
    // Each click gives up after the failing open; the screen stays.
    QCOMPARE(joined(failing.log), QStringLiteral("close | open | close | open"));
    QVERIFY(splash.isVisible());
}

void SplashTest::laysOutTheCardInsideTheFrame() {
    QCOMPARE(splash_->size(), QSize(487, 276));
    QVERIFY(splash_->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(splash_->palette().color(QPalette::Window), QColor(Qt::black));
    // Child geometry is relative to the parent: the frame's to the window, the labels' to the
    // frame.
    QCOMPARE(control<QWidget>(*splash_, "Frame1")->geometry(), QRect(8, 0, 472, 270));
    QCOMPARE(control<QWidget>(*splash_, "Frame1")->palette().color(QPalette::Window),
             QColor(Qt::black));
    QCOMPARE(control<QLabel>(*splash_, "imgLogo")->geometry(), QRect(8, 48, 121, 159));
    // The picture is exactly as large as its label, so it is neither cropped nor surrounded by a
    // gap.
    QCOMPARE(control<QLabel>(*splash_, "imgLogo")->pixmap().size(), QSize(121, 159));
    QCOMPARE(control<QLabel>(*splash_, "lblCompanyProduct")->pos(), QPoint(160, 64));
    QCOMPARE(control<QLabel>(*splash_, "lblProductName")->pos(), QPoint(160, 96));
    // QRect::right() is left + width - 1, so 440 means that left and width add up to 441. The left
    // edge itself is not checked.
    QCOMPARE(control<QLabel>(*splash_, "lblPlatform")->geometry().right(), 440);
    QCOMPARE(control<QLabel>(*splash_, "lblVersion")->geometry().right(), 457);
    QCOMPARE(control<QLabel>(*splash_, "lblLicenseTo")->pos(), QPoint(0, 232));
    QCOMPARE(control<QLabel>(*splash_, "lblLicenseTo")->width(), 449);

    // rect() starts at 0, 0 in the frame's own coordinates, the system in which its children's
    // geometry is given.
    const QRect frame = control<QWidget>(*splash_, "Frame1")->rect();
    for (const QLabel* label : control<QWidget>(*splash_, "Frame1")->findChildren<QLabel*>()) {
        const QSize text = label->sizeHint();
        QVERIFY2(text.width() <= label->width() && text.height() <= label->height(),
                 qPrintable(label->objectName()));
        // Finds where the text falls within its label. A text 100 pixels wide, aligned right in a
        // label whose right() is 440, covers 341 to 440. Only this area must lie inside the frame,
        // so the label itself may reach beyond it.
        const QRect drawn =
            QStyle::alignedRect(Qt::LeftToRight, label->alignment(), text, label->geometry());
        QVERIFY2(frame.contains(drawn), qPrintable(label->objectName()));
    }

    const QPoint screenMiddle = splash_->screen()->geometry().center();
    // Centres are whole pixels, so an even size such as the height of 276 can round by one. The
    // offsets of both axes are added, so being one pixel off in each gives 2 and fails.
    QVERIFY((splash_->geometry().center() - screenMiddle).manhattanLength() <= 1);
}

void SplashTest::showsModallyUntilClosed() {
    bool sawModalSplash = false;
    // Queued before the call below, which blocks until its dialog closes. The function then runs
    // inside that dialog's event loop.
    QTimer::singleShot(0, [&sawModalSplash] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            return;
        }
        const auto* splash = qobject_cast<OpeningScreenDialog*>(modal);
        // The null test comes first, so a modal window of another type gives false and is not
        // read.
        sawModalSplash =
            splash != nullptr && !splash->windowIcon().isNull() &&
            control<QLabel>(*splash, "lblVersion")->text() == QStringLiteral("ﾊﾞｰｼﾞｮﾝ 1.0.2");
        // Sent to whatever modal window is up, even one that failed the check, so that the
        // blocking call can return and the flag can be tested.
        QTest::keyClick(modal, Qt::Key_X);
    });
    zentavo::showOpeningScreen(settings_, *factory_, splash_.get());
    QVERIFY(sawModalSplash);
    // One slot belongs to the fixture's dialog and one to the dialog just shown.
    QCOMPARE(factory_->createdSlots.size(), std::size_t{2});
}

void SplashTest::iconIsThirtyTwoPixelsInVgaColours() {
    QVERIFY(!zentavo::programIcon().isNull());
    // Converted so that each pixel reads as plain alpha, red, green and blue, as in the set below.
    const QImage image =
        zentavo::programIconPixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(image.size(), QSize(32, 32));
    // All sixteen entries have full alpha, so a partly transparent pixel fails the lookup, while a
    // fully transparent one is skipped before it.
    const QSet<QRgb> vga = {0xff000000, 0xff000080, 0xff008000, 0xff008080, 0xff800000, 0xff800080,
                            0xff808000, 0xffc0c0c0, 0xff808080, 0xff0000ff, 0xff00ff00, 0xff00ffff,
                            0xffff0000, 0xffff00ff, 0xffffff00, 0xffffffff};
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0) {
                continue;
            }
            QVERIFY2(vga.contains(pixel), qPrintable(QString::number(pixel, 16)));
            ++opaque;
        }
    }
    // More than 512 of the 1024 pixels must be drawn. Without this, a fully transparent image
    // would pass, as the loop would skip every pixel.
    QVERIFY(opaque > 32 * 32 / 2);
}

QTEST_MAIN(SplashTest)
#include "opening_screen_dialog_test.moc"
