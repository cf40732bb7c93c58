#include "app/ui/clock_display.h"

#include <QBackingStore>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVarLengthArray>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "app/ui/accessible_widgets.h"

namespace zentavo {
namespace {

const QString kClockCharacters = QStringLiteral("0123456789.-");

// The gaps a line edit leaves between its contents area and its text.
constexpr int kHorizontalMargin = 2;

// Twenty frames a second: every tenth of a second shows for two frames, and the hundredths
// still change at every frame.
constexpr int kShortestFrameMilliseconds = 50;

}  // namespace

ClockDisplay::ClockDisplay(QWidget* parent) : QWidget(parent) {
    installAccessibleWidgets();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    nextFrame_.setSingleShot(true);
    connect(&nextFrame_, &QTimer::timeout, this, &ClockDisplay::paintTextArea);
}

QSize ClockDisplay::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(QLatin1Char('x')) * 17, metrics.height() + 8};
}

void ClockDisplay::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    if (paintRequested_) {
        // The paint asked for shows this text: it must reach what this change adds.
        paintTextArea();
    } else if (!shownInFrames_) {
        requestTextPaint();
    }
}

void ClockDisplay::setShownInFrames(bool shown) {
    shownInFrames_ = shown;
    if (shown) {
        nextFrame_.stop();
    } else if (!paintRequested_ && text_ != screenText_) {
        requestTextPaint();
    }
}

// A frame paints the changed glyphs straight into the window's backing store and flushes them
// at once: asking Qt for a paint would post an update request, wake the event loop for it and
// go through the window's dirty widgets and paint events, several times the frame's own work.
// A display that cannot be painted so (hidden, not painted whole since a change of its looks,
// covered, or in a window that is not shown as it stands) asks for a paint as before.
void ClockDisplay::showFrames(std::initializer_list<ClockDisplay*> displays) {
    QWidget* window = nullptr;
    QRegion region;
    QVarLengthArray<std::pair<ClockDisplay*, QRect>, 2> painted;
    for (ClockDisplay* display : displays) {
        display->nextFrame_.stop();
        if (display->paintRequested_ || display->text_ == display->screenText_) {
            continue;
        }
        const QRect area = display->frame_.isNull() ? QRect() : display->changedArea();
        if (area.isEmpty() || !display->paintsIntoTheWindow(area) ||
            (window != nullptr && display->window() != window)) {
            display->paintTextArea();
            continue;
        }
        window = display->window();
        display->screenText_ = display->text_;
        painted.append({display, area});
        region += area.translated(display->mapTo(window, QPoint(0, 0)));
    }
    if (painted.isEmpty()) {
        return;
    }
    QBackingStore* store = window->backingStore();
    store->beginPaint(region);
    QPaintDevice* device = store->paintDevice();
    auto* image = device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    if (image == nullptr || !copyAreaPixels(painted, *window, *image)) {
        QPainter painter(device);
        for (const auto& [display, area] : painted) {
            painter.save();
            painter.translate(display->mapTo(window, QPoint(0, 0)));
            display->paintArea(painter, area);
            painter.restore();
        }
    }
    for (const auto& [display, area] : painted) {
        display->sincePaint_.start();
    }
    const bool put =
        image != nullptr && painted.front().first->windowPut_.put(*window, *image, region);
    store->endPaint();
    if (!put) {
        store->flush(region, window->windowHandle());
    }
}

// The areas' pixels as frames painted them before, or painted now, copied into the window's
// backing store |image| without a painter; false, with nothing copied, where they cannot be
// kept (a scaled screen, a text not drawn from the looked-up glyphs).
bool ClockDisplay::copyAreaPixels(
    const QVarLengthArray<std::pair<ClockDisplay*, QRect>, 2>& painted, const QWidget& window,
    QImage& image) {
    if (image.devicePixelRatio() != 1 || image.depth() != 32) {
        return false;
    }
    QVarLengthArray<const QImage*, 2> pixels;
    for (const auto& [display, area] : painted) {
        const QImage* kept = display->areaPixels(area, image.format());
        if (kept == nullptr) {
            return false;
        }
        pixels.append(kept);
    }
    for (qsizetype i = 0; i < painted.size(); ++i) {
        const auto& [display, area] = painted[i];
        const QPoint place = area.topLeft() + display->mapTo(&window, QPoint(0, 0));
        const auto rowBytes = static_cast<std::size_t>(area.width()) * 4;
        for (int y = 0; y < area.height(); ++y) {
            std::memcpy(image.scanLine(place.y() + y) + std::ptrdiff_t{4} * place.x(),
                        pixels[i]->constScanLine(y), rowBytes);
        }
    }
    return true;
}

std::size_t ClockDisplay::AreaKeyHash::operator()(const AreaKey& key) const {
    std::size_t hash = qHashMulti(0, key.area.x(), key.area.y(), key.area.width(),
                                  key.area.height(), key.firstGlyphX);
    for (qsizetype i = 0; i < key.count; ++i) {
        hash = hash * 31 + key.characters[static_cast<std::size_t>(i)];
    }
    return hash;
}

// The characters before the key's first one end, ink and all, left of |area|, with two pixels
// to spare for where a glyph is put on the pixels; those from it on decide every pixel of it.
std::optional<ClockDisplay::AreaKey> ClockDisplay::areaKey(const QRect& area) const {
    if (!drawnFromGlyphs(text_) || devicePixelRatioF() != 1) {
        return std::nullopt;
    }
    qreal x = baseline_.x();
    qsizetype first = 0;
    for (; first < text_.size(); ++first) {
        const qreal next =
            x + advances_[static_cast<std::size_t>(kClockCharacters.indexOf(text_[first]))];
        if (next + inkRightOfAdvance_ + 2 >= area.left()) {
            break;
        }
        x = next;
    }
    AreaKey key;
    key.count = text_.size() - first;
    if (key.count > static_cast<qsizetype>(key.characters.size())) {
        return std::nullopt;
    }
    key.area = area;
    key.firstGlyphX = qRound(x * 64);
    std::copy(text_.utf16() + first, text_.utf16() + text_.size(), key.characters.begin());
    return key;
}

// Painted into a picture of their own the first time, as they would be into the window.
const QImage* ClockDisplay::areaPixels(const QRect& area, QImage::Format format) {
    const std::optional<AreaKey> key = areaKey(area);
    if (!key) {
        return nullptr;
    }
    if (const auto kept = areaPixels_.find(*key); kept != areaPixels_.end()) {
        if (kept->second.format() == format) {
            return &kept->second;
        }
        areaPixels_.erase(kept);
    }
    // Enough for the last two digits of a running clock at every place they take.
    constexpr std::size_t kMostKept = 400;
    if (areaPixels_.size() >= kMostKept) {
        areaPixels_.clear();
    }
    QImage pixels(area.size(), format);
    {
        QPainter painter(&pixels);
        painter.translate(-area.topLeft());
        paintArea(painter, area);
    }
    return &areaPixels_.emplace(*key, std::move(pixels)).first->second;
}

// Whether |area| of this display shows on the screen exactly as the window's backing store
// holds it, and nothing of another widget lies over it there.
bool ClockDisplay::paintsIntoTheWindow(const QRect& area) const {
    if (!isVisible() || !updatesEnabled()) {
        return false;
    }
    const QWidget* shown = window();
    const QWindow* handle = shown->windowHandle();
    const QBackingStore* store = shown->backingStore();
    if (handle == nullptr || !handle->isExposed() || store == nullptr ||
        store->size() != shown->size()) {
        return false;
    }
    const QRegion visible = visibleRegion();
    return visible.rectCount() == 1 && visible.boundingRect().contains(area);
}

// A new text waits for the next frame of the screen; texts set in between are never painted.
void ClockDisplay::requestTextPaint() {
    if (nextFrame_.isActive()) {
        return;
    }
    const qint64 sinceLast = sincePaint_.isValid() ? sincePaint_.elapsed() : frameInterval();
    if (sinceLast >= frameInterval()) {
        paintTextArea();
    } else {
        nextFrame_.start(static_cast<int>(frameInterval() - sinceLast));
    }
}

// Asks for a paint of what differs between the text on the screen and the text set last.
void ClockDisplay::paintTextArea() {
    if (!isVisible()) {
        // Shown again, it is painted whole.
        screenText_.reset();
        return;
    }
    const QRect area = changedArea();
    screenText_ = text_;
    if (!area.isEmpty()) {
        paintRequested_ = true;
        update(area);
    }
}

// Every other frame of the screen or less often, and no more than 20 a second: the hundredths
// change 100 times a second, faster than anyone reads them, and each frame costs a wake-up, a
// repaint and a flush to the display, in this program and in the display server.
int ClockDisplay::frameInterval() const {
    const QScreen* shown = screen();
    const qreal rate = shown != nullptr ? shown->refreshRate() : 0;
    const int screenFrame = rate >= 1 ? static_cast<int>(std::ceil(1000 / rate)) : 0;
    return std::max(2 * screenFrame, kShortestFrameMilliseconds);
}

QRect ClockDisplay::textArea() const {
    QStyleOptionFrame option;
    option.initFrom(this);
    option.rect = rect();
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    option.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    return style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
}

// From the first character that changed to where the ink of the longer of the two texts ends:
// the characters before it keep their glyphs and places, and nothing is drawn after it. The
// whole text area when a text is not drawn from the looked-up glyphs, or the screen's text is
// not known.
QRect ClockDisplay::changedArea() const {
    if (frame_.isNull()) {
        return textArea();
    }
    if (!screenText_ || !drawnFromGlyphs(*screenText_) || !drawnFromGlyphs(text_)) {
        return contents_;
    }
    const QString& shown = *screenText_;
    if (shown == text_) {
        return {};
    }
    const qsizetype shorter = std::min(shown.size(), text_.size());
    qreal x = baseline_.x();
    for (qsizetype i = 0; i < shorter && shown[i] == text_[i]; ++i) {
        x += advances_[static_cast<std::size_t>(kClockCharacters.indexOf(text_[i]))];
    }
    // A pixel more on each side for the edge of an antialiased glyph.
    const int left = static_cast<int>(std::floor(x - inkLeftOfOrigin_)) - 1;
    const qreal end = std::max(endOfText(shown), endOfText(text_));
    const int right = static_cast<int>(std::ceil(end + inkRightOfAdvance_)) + 1;
    return QRect(QPoint(left, contents_.top()), QPoint(right, contents_.bottom()))
        .intersected(contents_);
}

// Where the advance of the last character of |text| ends; the text is drawn from the glyphs.
qreal ClockDisplay::endOfText(const QString& text) const {
    qreal x = baseline_.x();
    for (const QChar character : text) {
        x += advances_[static_cast<std::size_t>(kClockCharacters.indexOf(character))];
    }
    return x;
}

// The frame, the text area and where the text starts, for this size, palette, font and style.
void ClockDisplay::prepare() {
    if (!frame_.isNull()) {
        return;
    }
    drawFrame();
    lookUpGlyphs();
    contents_ = textArea();
    // Where a line edit puts a one-line text: centred in its contents area, 2 pixels in.
    const int lineHeight = fontMetrics().height();
    const int top = contents_.y() + (contents_.height() - lineHeight + 1) / 2;
    baseline_ = QPointF(contents_.x() + kHorizontalMargin, top + QFontMetricsF(font()).ascent());
}

// The panel of a read-only line edit, drawn once for this size, palette and style.
void ClockDisplay::drawFrame() {
    const qreal ratio = devicePixelRatioF();
    frame_ = QPixmap(size() * ratio);
    frame_.setDevicePixelRatio(ratio);
    // The window's background around the panel's rounded corners, so that the clock paints
    // every pixel of its own and nothing behind it is repainted with its text.
    frame_.fill(palette().color(QPalette::Window));
    QStyleOptionFrame option;
    option.initFrom(this);
    option.rect = rect();
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    QPainter painter(&frame_);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
}

void ClockDisplay::lookUpGlyphs() {
    rawFont_ = QRawFont::fromFont(font());
    const QList<quint32> indexes = rawFont_.glyphIndexesForString(kClockCharacters);
    const QList<QPointF> advances = rawFont_.advancesForGlyphIndexes(indexes);
    glyphsKnown_ = rawFont_.isValid() && indexes.size() == kClockCharacters.size() &&
                   advances.size() == kClockCharacters.size() &&
                   std::none_of(indexes.begin(), indexes.end(), [](quint32 i) { return i == 0; });
    if (!glyphsKnown_) {
        return;
    }
    inkLeftOfOrigin_ = 0;
    inkRightOfAdvance_ = 0;
    for (qsizetype i = 0; i < kClockCharacters.size(); ++i) {
        glyphs_[static_cast<std::size_t>(i)] = indexes[i];
        advances_[static_cast<std::size_t>(i)] = advances[i].x();
        const QRectF ink = rawFont_.boundingRect(indexes[i]);
        inkLeftOfOrigin_ = std::max(inkLeftOfOrigin_, -ink.left());
        inkRightOfAdvance_ = std::max(inkRightOfAdvance_, ink.right() - advances[i].x());
    }
}

bool ClockDisplay::drawnFromGlyphs(const QString& text) const {
    return glyphsKnown_ && std::all_of(text.begin(), text.end(), [](QChar character) {
               return kClockCharacters.contains(character);
           });
}

// The text from the looked-up glyphs, without laying it out; false when a character of it is
// not among them.
bool ClockDisplay::drawFromGlyphs(QPainter& painter) const {
    if (!drawnFromGlyphs(text_)) {
        return false;
    }
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(text_.size());
    positions.reserve(text_.size());
    qreal x = 0;
    for (const QChar character : text_) {
        const auto known = static_cast<std::size_t>(kClockCharacters.indexOf(character));
        indexes.append(glyphs_[known]);
        positions.append(QPointF(x, 0));
        x += advances_[known];
    }
    QGlyphRun run;
    run.setRawFont(rawFont_);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    painter.drawGlyphRun(baseline_, run);
    return true;
}

void ClockDisplay::paintEvent(QPaintEvent* event) {
    sincePaint_.start();
    if (!paintRequested_ && text_ != screenText_) {
        // A paint for another reason shows the newest text where it reaches only.
        screenText_.reset();
    }
    paintRequested_ = false;
    prepare();
    QPainter painter(this);
    paintArea(painter, event->rect());
}

// The frame and the text as they show in |area|, with the painter in this display's coordinates.
void ClockDisplay::paintArea(QPainter& painter, const QRect& area) const {
    painter.setClipRect(area, Qt::IntersectClip);
    const qreal ratio = frame_.devicePixelRatio();
    painter.drawPixmap(
        area, frame_,
        QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio));
    if (text_.isEmpty()) {
        return;
    }
    painter.setClipRect(contents_, Qt::IntersectClip);
    painter.setPen(palette().text().color());
    painter.setFont(font());
    if (!drawFromGlyphs(painter)) {
        painter.drawText(baseline_, text_);
    }
}

void ClockDisplay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    forgetPrepared();
}

void ClockDisplay::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
        case QEvent::ActivationChange:
        case QEvent::EnabledChange:
            forgetPrepared();
            update();
            break;
        default:
            break;
    }
}

// The frame of a focused line edit differs.
void ClockDisplay::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    forgetPrepared();
    update();
}

void ClockDisplay::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    forgetPrepared();
    update();
}

// Painted whole next, from a frame drawn afresh.
void ClockDisplay::forgetPrepared() {
    frame_ = QPixmap();
    screenText_.reset();
    areaPixels_.clear();
}

void ClockDisplay::copy() const {
    if (!text_.isEmpty()) {
        QGuiApplication::clipboard()->setText(text_);
    }
}

void ClockDisplay::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The Copy of a line edit's menu, with its shortcut beside it.
void ClockDisplay::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("clockMenu"));
    QAction* copyAction =
        menu.addAction(tr("&Copy") + QLatin1Char('\t') +
                           QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText),
                       this, &ClockDisplay::copy);
    copyAction->setObjectName(QStringLiteral("edit-copy"));
    copyAction->setEnabled(!text_.isEmpty());
    menu.exec(event->globalPos());
}

}  // namespace zentavo
