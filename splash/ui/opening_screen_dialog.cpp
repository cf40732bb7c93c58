/*
 * Builds and runs a frameless black title card whose texts and logo sit inside one inner frame.
 * The constructor creates the labels, fills in the texts, sizes labels from them and then makes
 * the dialog the event filter of the frame and its labels; the later steps depend on the earlier
 * ones. Mouse events reach the filter, which hands a finished left click to the action of the
 * element hit, while keys go to the dialog and are judged by closesOpeningScreen. Both clips share
 * one slot, and a closing key or background click calls accept, which ends the modal loop.
 */
#include "splash/ui/opening_screen_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>

#include "common/ui/twips.h"
#include "settings/settings.h"
#include "splash/opening_screen.h"
#include "splash/ui/program_icon.h"
#include "voice/clip_slot.h"

namespace zentavo {
namespace {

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
    // setPixelSize takes whole pixels, hence the rounding: 32.25 points give 43 pixels, 15.75 give
    // 21 and 9 give 12.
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
    // A child widget paints its Window colour only with this switched on; the palette alone would
    // leave the frame unfilled.
    widget.setAutoFillBackground(true);
}

// A label draws no background of its own, so the frame's black shows through.
QLabel* makeLabel(QWidget* frame, const char* name, const QString& text, const QColor& colour,
                  const QFont& font, Qt::Alignment alignment) {
    // The frame as parent owns the label, and findChildren in the constructor finds it there to
    // install the click filter.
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
void placeFixed(QLabel& label, QRect place) {
    // The size hint depends on font and text, so both must be set before a label is placed.
    place.setHeight(std::max(place.height(), label.sizeHint().height()));
    label.setGeometry(place);
}

// A label sized to its text; a right-aligned one keeps the right edge of its place.
void placeSizedToText(QLabel& label, const QRect& place) {
    const QSize size = label.sizeHint();
    const bool right = (label.alignment() & Qt::AlignRight) != 0;
    // A place starting at 100 and 120 wide with a text of 80 gives 100 + 120 - 80 = 140, so the
    // text still ends at 220. QRect::right() would be one pixel short of that edge.
    const int left = right ? place.left() + place.width() - size.width() : place.left();
    label.setGeometry(left, place.top(), size.width(), size.height());
}

// Reduces the Qt event to the plain values closesOpeningScreen judges. Without text the first
// character keeps its default of 0, and front() is not called, as it needs a non-empty string.
OpeningScreenKey openingScreenKey(const QKeyEvent& event) {
    const QString text = event.text();
    const Qt::KeyboardModifiers held = event.modifiers();
    OpeningScreenKey key;
    key.typesText = !text.isEmpty();
    if (key.typesText) {
        key.firstCharacter = text.front().unicode();
        key.firstIsPrintable = text.front().isPrint();
    }
    key.alt = held.testFlag(Qt::AltModifier);
    key.control = held.testFlag(Qt::ControlModifier);
    return key;
}

// Qt sends the second press of a double click as MouseButtonDblClick, so it has to be listed for
// that press to be held back like the others.
bool isMouseButtonEvent(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

}  // namespace

OpeningScreenDialog::OpeningScreenDialog(const Settings& settings, ClipSlotFactory& slotFactory,
                                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      settings_(settings),
      clipSlot_(slotFactory.createSlot()) {
    // The title comes first because the product name label below takes its text from
    // windowTitle().
    setWindowTitle(QString::fromUtf8(kApplicationTitle.data(), kApplicationTitle.size()));
    setWindowIcon(programIcon());
    setFixedSize(twipsSize(7305, 4140));
    paintBlack(*this);

    setObjectName(QStringLiteral("frmSplash"));
    frame_ = new QWidget(this);
    frame_->setObjectName(QStringLiteral("Frame1"));
    frame_->setGeometry(twips(120, 0, 7080, 4050));
    paintBlack(*frame_);

    logo_ = new QLabel(frame_);
    logo_->setObjectName(QStringLiteral("imgLogo"));
    logo_->setGeometry(twips(120, 720, 1815, 2385));
    // Scaling uses the label's size, so the geometry must be set before this. The icon is
    // stretched to fill the whole place, and the fast transformation smooths nothing.
    logo_->setPixmap(
        programIconPixmap().scaled(logo_->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));

    companyProduct_ = makeLabel(frame_, "lblCompanyProduct", kCompanyText, kLightBlue,
                                gothic(18, Weight::Bold, Slant::Italic), Qt::AlignLeft);
    productName_ =
        makeLabel(frame_, "lblProductName", windowTitle(), kRed, display(32.25), Qt::AlignLeft);
    platform_ =
        makeLabel(frame_, "lblPlatform", kPlatformText, kLightBlue, display(15.75), Qt::AlignRight);
    version_ = makeLabel(frame_, "lblVersion", QString(), kLightBlue, gothic(12, Weight::Bold),
                         Qt::AlignRight);
    copyright_ =
        makeLabel(frame_, "lblCopyright", kCopyrightText, kLightBlue, gothic(9), Qt::AlignLeft);
    credits_ = makeLabel(frame_, "lblLicenseTo", kCreditsText, kYellow, gothic(9), Qt::AlignRight);
    warning_ = makeLabel(frame_, "lblWarning", kWarningText, kLightBlue, gothic(9), Qt::AlignLeft);

    // Has to run before the placing below: the version label is created empty, and its width and
    // right-aligned position are computed from its text.
    showTexts();

    placeSizedToText(*companyProduct_, twips(2400, 960, 960, 600));
    placeSizedToText(*productName_, twips(2400, 1440, 2265, 780));
    placeSizedToText(*platform_, twips(4800, 2280, 1815, 375));
    placeSizedToText(*version_, twips(3690, 2760, 3180, 240));
    placeFixed(*copyright_, twips(3960, 3120, 2415, 255));
    placeFixed(*credits_, twips(0, 3480, 6735, 255));
    placeFixed(*warning_, twips(360, 3720, 6855, 195));

    // Every click stops at the element it lands on, so only the frame's own background closes.
    frame_->installEventFilter(this);
    // The logo is a QLabel too and is found here. A label created after this loop would get no
    // filter.
    for (QLabel* element : frame_->findChildren<QLabel*>()) {
        element->installEventFilter(this);
    }

    // The size is already fixed at this point, so rect() gives the final centre to line up with
    // the screen's.
    if (const QScreen* screen = this->screen()) {
        move(screen->geometry().center() - rect().center());
    }
}

// Defined here, where ClipSlot is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
OpeningScreenDialog::~OpeningScreenDialog() = default;

void OpeningScreenDialog::showTexts() {
    version_->setText(QString::fromStdString(versionText(programVersion())));
    productName_->setText(QString::fromUtf8(kApplicationTitle.data(), kApplicationTitle.size()));
}

void OpeningScreenDialog::keyPressEvent(QKeyEvent* event) {
    // Asked before QDialog sees the key, so Escape ends in accept() here and not in the reject()
    // QDialog would call.
    if (closesOpeningScreen(openingScreenKey(*event))) {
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
    // Qt sends the release to the widget that took the press, even when the pointer has since left
    // it. The rect test drops such a release, so a press can be called off by dragging away.
    if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
        element->rect().contains(mouse->position().toPoint())) {
        clicked(watched);
    }
    // Reports each button event as handled, whichever button it was. Passed on, a click that a
    // label ignores would go to its parent, the frame, and close the screen.
    return true;
}

// Tells the elements apart by pointer. A click on a label other than the logo and the product name
// matches no branch and does nothing.
void OpeningScreenDialog::clicked(const QObject* element) {
    if (element == frame_) {
        onBackgroundClicked();
    } else if (element == logo_) {
        playLogoClip();
    } else if (element == productName_) {
        playTitleClip();
    }
}

void OpeningScreenDialog::onBackgroundClicked() { accept(); }

void OpeningScreenDialog::playLogoClip() {
    // The directory is read from the settings at each click, through a reference, so the settings
    // must outlive the dialog.
    playOpeningClip(*clipSlot_, settings_.waveDir, kLogoClip);
}

void OpeningScreenDialog::playTitleClip() {
    playOpeningClip(*clipSlot_, settings_.waveDir, kTitleClip);
}

void showOpeningScreen(const Settings& settings, ClipSlotFactory& slotFactory, QWidget* parent) {
    OpeningScreenDialog splash(settings, slotFactory, parent);
    // The result is dropped, so callers cannot tell how the screen was closed.
    splash.exec();
}

}  // namespace zentavo
