#include "splash/opening_screen_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>

#include "settings/settings.h"
#include "splash/opening_screen.h"
#include "splash/program_icon.h"
#include "voice/clip_slot.h"

namespace zentavo {
namespace {

constexpr int kTwipsPerPixel = 15;

// A place as the layout gives it, in twips.
struct TwipsBox {
    int left;
    int top;
    int width;
    int height;
};

QRect toPixels(const TwipsBox& box) {
    return {box.left / kTwipsPerPixel, box.top / kTwipsPerPixel, box.width / kTwipsPerPixel,
            box.height / kTwipsPerPixel};
}

const QColor kLightBlue(192, 192, 255);
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);

const QString kCompanyText = QStringLiteral("Wyxo");
const QString kPlatformText = QStringLiteral("Ver.2.2 Type B");
const QString kCopyrightText = QStringLiteral("Copyright (C) 2026 Wyxo");
const QString kCreditsText =
    QStringLiteral("音声データ：白石奏  音声編集：柏木透  ハード：真柴航  ソフト：葉山樹");
const QString kWarningText =
    QStringLiteral("警告：本プログラムにより如何なる障害が起こってもWyxoは責任を持ちません");

enum class Weight { Regular, Bold };
enum class Slant { Upright, Italic };

// Sizes in points at 96 dpi, held in pixels so that the texts keep their size against the
// pixel layout on any screen.
QFont face(const QString& family, double points, Weight weight, Slant slant) {
    QFont font(family);
    font.setPixelSize(qRound(points * 96.0 / 72.0));
    font.setBold(weight == Weight::Bold);
    font.setItalic(slant == Slant::Italic);
    return font;
}

// The Japanese Gothic face of the texts.
QFont gothic(double points, Weight weight = Weight::Regular, Slant slant = Slant::Upright) {
    return face(QStringLiteral("Noto Sans CJK JP"), points, weight, slant);
}

// The condensed heavy display face of the title and the platform line.
QFont display(double points) {
    return face(QStringLiteral("DejaVu Sans Condensed"), points, Weight::Bold, Slant::Italic);
}

void paintBlack(QWidget& widget) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, Qt::black);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

// A label draws no background of its own, so the frame's black shows through.
QLabel* makeLabel(QWidget* frame, const char* name, const QString& text, const QColor& colour,
                  const QFont& font, Qt::Alignment alignment) {
    auto* label = new QLabel(text, frame);
    label->setObjectName(QLatin1String(name));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setFont(font);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setAutoFillBackground(false);
    return label;
}

// A label of fixed size, never lower than its line of text so that no glyph is cut off (the
// Gothic face here is taller than its point size suggests).
void placeFixed(QLabel& label, const TwipsBox& box) {
    QRect place = toPixels(box);
    place.setHeight(std::max(place.height(), label.sizeHint().height()));
    label.setGeometry(place);
}

// A label sized to its text; a right-aligned one keeps the right edge of its place.
void placeSizedToText(QLabel& label, const TwipsBox& box) {
    const QRect place = toPixels(box);
    const QSize size = label.sizeHint();
    const bool right = (label.alignment() & Qt::AlignRight) != 0;
    const int left = right ? place.left() + place.width() - size.width() : place.left();
    label.setGeometry(left, place.top(), size.width(), size.height());
}

// A key that types a character: printable text, or a control character such as those of
// Return, Escape and Backspace. Shift alone, arrows, function keys and Delete type none.
bool typesCharacter(const QKeyEvent& event) {
    const QString text = event.text();
    if (text.isEmpty()) {
        return false;
    }
    const QChar first = text.front();
    return first.unicode() < 0x20 || first.isPrint();
}

bool isMouseButtonEvent(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

}  // namespace

OpeningScreenDialog::OpeningScreenDialog(const Settings& settings, ClipSlotFactory& slotFactory,
                                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      settings_(settings),
      MMControl1(slotFactory.createSlot()) {
    setWindowTitle(QString::fromUtf8(kApplicationTitle.data(), kApplicationTitle.size()));
    setWindowIcon(programIcon());
    setFixedSize(toPixels({0, 0, 7305, 4140}).size());
    paintBlack(*this);

    Frame1 = new QWidget(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(toPixels({120, 0, 7080, 4050}));
    paintBlack(*Frame1);

    imgLogo = new QLabel(Frame1);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(toPixels({120, 720, 1815, 2385}));
    imgLogo->setPixmap(
        programIconPixmap().scaled(imgLogo->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));

    lblCompanyProduct = makeLabel(Frame1, "lblCompanyProduct", kCompanyText, kLightBlue,
                                  gothic(18, Weight::Bold, Slant::Italic), Qt::AlignLeft);
    lblProductName =
        makeLabel(Frame1, "lblProductName", windowTitle(), kRed, display(32.25), Qt::AlignLeft);
    lblPlatform =
        makeLabel(Frame1, "lblPlatform", kPlatformText, kLightBlue, display(15.75), Qt::AlignRight);
    lblVersion = makeLabel(Frame1, "lblVersion", QString(), kLightBlue, gothic(12, Weight::Bold),
                           Qt::AlignRight);
    lblCopyright =
        makeLabel(Frame1, "lblCopyright", kCopyrightText, kLightBlue, gothic(9), Qt::AlignLeft);
    lblLicenseTo =
        makeLabel(Frame1, "lblLicenseTo", kCreditsText, kYellow, gothic(9), Qt::AlignRight);
    lblWarning =
        makeLabel(Frame1, "lblWarning", kWarningText, kLightBlue, gothic(9), Qt::AlignLeft);

    showTexts();

    placeSizedToText(*lblCompanyProduct, {2400, 960, 960, 600});
    placeSizedToText(*lblProductName, {2400, 1440, 2265, 780});
    placeSizedToText(*lblPlatform, {4800, 2280, 1815, 375});
    placeSizedToText(*lblVersion, {3690, 2760, 3180, 240});
    placeFixed(*lblCopyright, {3960, 3120, 2415, 255});
    placeFixed(*lblLicenseTo, {0, 3480, 6735, 255});
    placeFixed(*lblWarning, {360, 3720, 6855, 195});

    // Every click stops at the element it lands on, so only the frame's own background closes.
    Frame1->installEventFilter(this);
    for (QLabel* element : Frame1->findChildren<QLabel*>()) {
        element->installEventFilter(this);
    }

    if (const QScreen* screen = this->screen()) {
        move(screen->geometry().center() - rect().center());
    }
}

OpeningScreenDialog::~OpeningScreenDialog() = default;

void OpeningScreenDialog::showTexts() {
    lblVersion->setText(QString::fromStdString(versionText(programVersion())));
    lblProductName->setText(QString::fromUtf8(kApplicationTitle.data(), kApplicationTitle.size()));
}

void OpeningScreenDialog::keyPressEvent(QKeyEvent* event) {
    if (typesCharacter(*event)) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool OpeningScreenDialog::eventFilter(QObject* watched, QEvent* event) {
    if (!isMouseButtonEvent(event->type())) {
        return QDialog::eventFilter(watched, event);
    }
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    const auto* element = static_cast<const QWidget*>(watched);
    if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
        element->rect().contains(mouse->position().toPoint())) {
        clicked(watched);
    }
    return true;
}

void OpeningScreenDialog::clicked(const QObject* element) {
    if (element == Frame1) {
        onBackgroundClicked();
    } else if (element == imgLogo) {
        playLogoClip();
    } else if (element == lblProductName) {
        playTitleClip();
    }
}

void OpeningScreenDialog::onBackgroundClicked() { accept(); }

void OpeningScreenDialog::playLogoClip() {
    playOpeningClip(*MMControl1, settings_.waveDir, kLogoClip);
}

void OpeningScreenDialog::playTitleClip() {
    playOpeningClip(*MMControl1, settings_.waveDir, kTitleClip);
}

void showOpeningScreen(const Settings& settings, ClipSlotFactory& slotFactory, QWidget* parent) {
    OpeningScreenDialog splash(settings, slotFactory, parent);
    splash.exec();
}

}  // namespace zentavo
