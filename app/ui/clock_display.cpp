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

// Where |character| stands in kClockCharacters, -1 where it is none of them.
int clockCharacterIndex(QChar character) {
    const char16_t code = character.unicode();
    if (code >= u'0' && code <= u'9') {
        return code - u'0';
    }
    return code == u'.' ? 10 : (code == u'-' ? 11 : -1);
}

// Room for any clock's text, so that a buffer kept from text to text is seldom made anew.
constexpr qsizetype kTextRoom = 16;

// |to| holds |from| in a buffer of its own, the one it had where it can: two texts sharing one
// buffer would make the next text written in place take a new one.
void copyInto(std::optional<QString>& to, const QString& from) {
    if (to && to->isDetached() && to->capacity() >= from.size()) {
        to->resize(from.size());
        std::copy(from.cbegin(), from.cend(), to->begin());
        return;
    }
    QString copy;
    copy.reserve(std::max(from.size(), kTextRoom));
    copy.append(from);
    to = std::move(copy);
}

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
    textChanged();
}

// A text of ASCII characters is written into the buffer of the text before where no copy of
// that one is held, without a new one: a running clock takes two texts a frame.
void ClockDisplay::setUtf8Text(std::string_view text) {
    const auto size = static_cast<qsizetype>(text.size());
    if (!std::all_of(text.begin(), text.end(),
                     [](char character) { return static_cast<unsigned char>(character) < 0x80; })) {
        setText(QString::fromUtf8(text.data(), size));
        return;
    }
    const QLatin1StringView ascii(text.data(), size);
    if (text_ == ascii) {
        return;
    }
    if (text_.isDetached() && text_.capacity() >= size) {
        text_.resize(size);
        std::copy(ascii.begin(), ascii.end(), text_.begin());
    } else {
        QString fresh;
        fresh.reserve(std::max(size, kTextRoom));
        fresh.append(ascii);
        text_ = std::move(fresh);
    }
    textChanged();
}

void ClockDisplay::textChanged() {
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
        const QRect area = display->frame_.isNull() ? QRect() : display->frameArea();
        if (area.isEmpty() || !display->paintsIntoTheWindow(area) ||
            (window != nullptr && display->window() != window)) {
            display->paintTextArea();
            continue;
        }
        window = display->window();
        copyInto(display->screenText_, display->text_);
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
    // The columns are measured in the store's format, where it has 32 bits a pixel at a pixel
    // ratio of 1; an area measured in another may have left out pixels of this frame, so such a
    // display is painted whole next.
    const std::optional<QImage::Format> format =
        image != nullptr && image->depth() == 32 && image->devicePixelRatio() == 1
            ? std::optional(image->format())
            : std::nullopt;
    QVarLengthArray<ClockDisplay*, 2> lookedAgain;
    for (const auto& [display, area] : painted) {
        if (display->storeFormat_ != format) {
            if (display->storeFormat_) {
                lookedAgain.append(display);
            }
            display->forgetMeasured();
            display->storeFormat_ = format;
        }
    }
    if (image == nullptr || !lookedAgain.isEmpty() || !copyAreaPixels(painted, *window, *image)) {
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
    for (ClockDisplay* display : lookedAgain) {
        display->forgetPrepared();
        display->update();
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
    struct Copy {
        QPoint place;
        const QImage* pixels;
    };
    QVarLengthArray<Copy, 8> copies;
    for (const auto& [display, area] : painted) {
        const QPoint offset = display->mapTo(&window, QPoint(0, 0));
        const AreaParts parts = display->areaParts(area);
        if (parts.isEmpty()) {
            return false;
        }
        for (const AreaPart& part : parts) {
            const QImage* kept = display->areaPixels(part, image.format());
            if (kept == nullptr) {
                return false;
            }
            copies.append({part.area.topLeft() + offset, kept});
        }
    }
    for (const auto& [place, pixels] : copies) {
        const auto rowBytes = static_cast<std::size_t>(pixels->width()) * 4;
        for (int y = 0; y < pixels->height(); ++y) {
            std::memcpy(image.scanLine(place.y() + y) + std::ptrdiff_t{4} * place.x(),
                        pixels->constScanLine(y), rowBytes);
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
    if (!drawnFromGlyphs(text_) || frame_.devicePixelRatio() != 1) {
        return std::nullopt;
    }
    qreal x = baseline_.x();
    qsizetype first = 0;
    for (; first < text_.size(); ++first) {
        const qreal next =
            x + advances_[static_cast<std::size_t>(clockCharacterIndex(text_[first]))];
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

// Painted into a picture of their own the first time, as they would be into the window. A part
// keyed by the characters whose glyphs reach it alone is painted from them alone as well, and
// where the two differ the parts are no longer keyed so for these looks.
const QImage* ClockDisplay::areaPixels(const AreaPart& part, QImage::Format format) {
    const AreaKey& key = part.key;
    if (const auto kept = areaPixels_.find(key); kept != areaPixels_.end()) {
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
    const QRect& area = part.area;
    QImage pixels(area.size(), format);
    {
        QPainter painter(&pixels);
        painter.translate(-area.topLeft());
        paintArea(painter, area);
    }
    if (measuresColumns()) {
        QImage alone(area.size(), format);
        {
            QPainter painter(&alone);
            painter.translate(-area.topLeft());
            const QStringView characters(key.characters.data(), key.count);
            paintCharacters(painter, area, characters, key.firstGlyphX / 64.0 - baseline_.x());
        }
        if (alone != pixels) {
            // The area itself was narrowed by the columns measured: painted whole next.
            partsExact_ = false;
            update();
            return nullptr;
        }
    }
    return &areaPixels_.emplace(key, std::move(pixels)).first->second;
}

// Whether the columns a glyph changes at a place can be measured and are: a part of an area is
// then keyed by the characters whose glyphs reach it alone.
bool ClockDisplay::measuresColumns() const {
    return storeFormat_.has_value() && partsExact_ && glyphsKnown_ && !frame_.isNull() &&
           frame_.devicePixelRatio() == 1;
}

// The changed area narrowed to the columns that the glyphs of the changed characters can change
// at their places, whichever of the clock's characters they are.
QRect ClockDisplay::frameArea() {
    const QRect area = changedArea();
    if (area.isEmpty() || !measuresColumns() || !screenText_ || !drawnFromGlyphs(*screenText_) ||
        !drawnFromGlyphs(text_)) {
        return area;
    }
    const QString& shown = *screenText_;
    const qsizetype shorter = std::min(shown.size(), text_.size());
    qsizetype same = 0;
    while (same < shorter && shown[same] == text_[same]) {
        ++same;
    }
    int left = std::numeric_limits<int>::max();
    QVarLengthArray<int, 16> places;
    for (const QString* text : {&shown, static_cast<const QString*>(&text_)}) {
        placesOf(*text, places);
        for (qsizetype i = same; i < text->size(); ++i) {
            left = std::min(left, columnsAt(places[i]).first);
        }
    }
    if (left == std::numeric_limits<int>::max()) {
        return area;
    }
    return QRect(QPoint(left, area.top()), area.bottomRight()).intersected(contents_);
}

// Where the glyphs of |text| start, in 64ths of a pixel.
void ClockDisplay::placesOf(const QString& text, QVarLengthArray<int, 16>& places) const {
    places.clear();
    qreal x = baseline_.x();
    for (const QChar character : text) {
        places.append(qRound(x * 64));
        x += advances_[static_cast<std::size_t>(clockCharacterIndex(character))];
    }
}

// The area in parts whose pixels each depend on the glyphs of a few characters: split where
// every glyph before ends left of every glyph after, whichever of the clock's characters they
// are. A running clock's last digit is then a part of its own, and the digit before it another.
ClockDisplay::AreaParts ClockDisplay::areaParts(const QRect& area) {
    AreaParts parts;
    const qsizetype count = text_.size();
    const auto kMostCharacters = static_cast<qsizetype>(AreaKey{}.characters.size());
    if (!measuresColumns() || !drawnFromGlyphs(text_) || count > kMostCharacters) {
        if (const std::optional<AreaKey> key = areaKey(area)) {
            parts.append({area, *key});
        }
        return parts;
    }
    QVarLengthArray<int, 16> places;
    placesOf(text_, places);
    QVarLengthArray<Columns, 16> columns;
    for (const int place : places) {
        columns.append(columnsAt(place));
    }
    // The first column that the glyphs from each character on may change.
    QVarLengthArray<int, 17> firstFrom(count + 1);
    firstFrom[count] = std::numeric_limits<int>::max();
    for (qsizetype i = count - 1; i >= 0; --i) {
        firstFrom[i] = std::min(columns[i].first, firstFrom[i + 1]);
    }
    // The characters whose glyphs, and those of every one before them, end left of the area.
    int lastBefore = std::numeric_limits<int>::min();
    qsizetype from = 0;
    while (from < count && std::max(lastBefore, columns[from].last) < area.left()) {
        lastBefore = std::max(lastBefore, columns[from].last);
        ++from;
    }
    const auto partOf = [&](int left, int right, qsizetype first, qsizetype end) {
        AreaPart part{QRect(QPoint(left, area.top()), QPoint(right, area.bottom())), {}};
        part.key.area = part.area;
        part.key.count = end - first;
        part.key.firstGlyphX = first < count ? places[first] : 0;
        std::copy(text_.utf16() + first, text_.utf16() + end, part.key.characters.begin());
        return part;
    };
    int left = area.left();
    for (qsizetype i = from; i + 1 < count; ++i) {
        lastBefore = std::max(lastBefore, columns[i].last);
        const int boundary = firstFrom[i + 1];
        if (lastBefore < boundary && boundary > left && boundary <= area.right()) {
            parts.append(partOf(left, boundary - 1, from, i + 1));
            left = boundary;
            from = i + 1;
        }
    }
    parts.append(partOf(left, area.right(), from, count));
    return parts;
}

// Measured by drawing each glyph alone at |place| over the frame, as a frame draws it there.
ClockDisplay::Columns ClockDisplay::columnsAt(int place) {
    if (const auto known = columns_.find(place); known != columns_.end()) {
        return known->second;
    }
    const qsizetype count = kClockCharacters.size();
    const int band = height();
    // The frame alone on top, then one glyph on it in each band below.
    QImage bands(width(), band * static_cast<int>(count + 1), *storeFormat_);
    {
        QPainter painter(&bands);
        for (qsizetype i = 0; i <= count; ++i) {
            painter.save();
            painter.translate(0, band * static_cast<int>(i));
            const QStringView character =
                i == 0 ? QStringView() : QStringView(kClockCharacters).mid(i - 1, 1);
            paintCharacters(painter, rect(), character, place / 64.0 - baseline_.x());
            painter.restore();
        }
    }
    Columns columns;
    for (int y = contents_.top(); y <= contents_.bottom(); ++y) {
        const auto* frame = reinterpret_cast<const quint32*>(bands.constScanLine(y));
        for (qsizetype i = 1; i <= count; ++i) {
            const auto* glyph = reinterpret_cast<const quint32*>(
                bands.constScanLine(band * static_cast<int>(i) + y));
            for (int x = contents_.left(); x <= contents_.right(); ++x) {
                if (glyph[x] != frame[x]) {
                    columns.first = std::min(columns.first, x);
                    columns.last = std::max(columns.last, x);
                }
            }
        }
    }
    return columns_.emplace(place, columns).first->second;
}

// Whether |area| of this display shows on the screen exactly as the window's backing store
// holds it: inside every widget it lies in, none of them masked or with an effect, and nothing
// of another widget over it there, whether that one paints a background of its own or not.
// Walked up the widgets rather than asked of visibleRegion(), which is dearer and leaves out
// the widgets above that do not paint a background.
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
    const auto coversPlace = [](const QObjectList& widgets, qsizetype from, const QRect& place) {
        for (qsizetype i = from; i < widgets.size(); ++i) {
            if (!widgets[i]->isWidgetType()) {
                continue;
            }
            const auto* widget = static_cast<const QWidget*>(widgets[i]);
            if (!widget->isWindow() && widget->isVisible() &&
                widget->geometry().intersects(place)) {
                return true;
            }
        }
        return false;
    };
    QRect place = area;
    if (coversPlace(children(), 0, place)) {
        return false;
    }
    for (const QWidget* widget = this; widget != shown; widget = widget->parentWidget()) {
        if (!widget->mask().isEmpty() || widget->graphicsEffect() != nullptr) {
            return false;
        }
        place.translate(widget->pos());
        const QWidget* parent = widget->parentWidget();
        const QObjectList& siblings = parent->children();
        // Later children lie over earlier ones.
        if (!parent->rect().contains(place) ||
            coversPlace(siblings, siblings.indexOf(widget) + 1, place)) {
            return false;
        }
    }
    return shown->graphicsEffect() == nullptr;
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
    copyInto(screenText_, text_);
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
        x += advances_[static_cast<std::size_t>(clockCharacterIndex(text_[i]))];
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
        x += advances_[static_cast<std::size_t>(clockCharacterIndex(character))];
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

bool ClockDisplay::drawnFromGlyphs(QStringView text) const {
    return glyphsKnown_ && std::all_of(text.begin(), text.end(), [](QChar character) {
               return clockCharacterIndex(character) >= 0;
           });
}

// Characters from the looked-up glyphs, without laying them out, the first |firstX| right of
// where the text starts.
void ClockDisplay::drawGlyphs(QPainter& painter, QStringView characters, qreal firstX) const {
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(characters.size());
    positions.reserve(characters.size());
    qreal x = firstX;
    for (const QChar character : characters) {
        const auto known = static_cast<std::size_t>(clockCharacterIndex(character));
        indexes.append(glyphs_[known]);
        positions.append(QPointF(x, 0));
        x += advances_[known];
    }
    QGlyphRun run;
    run.setRawFont(rawFont_);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    painter.drawGlyphRun(baseline_, run);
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
    if (drawnFromGlyphs(text_)) {
        paintCharacters(painter, area, text_, 0);
        return;
    }
    paintCharacters(painter, area, {}, 0);
    if (text_.isEmpty()) {
        return;
    }
    painter.setClipRect(contents_, Qt::IntersectClip);
    painter.setPen(palette().text().color());
    painter.setFont(font());
    painter.drawText(baseline_, text_);
}

// The frame and |characters| from the looked-up glyphs as they show in |area|, the first of
// them |firstX| right of where the text starts.
void ClockDisplay::paintCharacters(QPainter& painter, const QRect& area, QStringView characters,
                                   qreal firstX) const {
    painter.setClipRect(area, Qt::IntersectClip);
    const qreal ratio = frame_.devicePixelRatio();
    painter.drawPixmap(
        area, frame_,
        QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio));
    if (characters.isEmpty()) {
        return;
    }
    painter.setClipRect(contents_, Qt::IntersectClip);
    painter.setPen(palette().text().color());
    painter.setFont(font());
    drawGlyphs(painter, characters, firstX);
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
    forgetMeasured();
}

void ClockDisplay::forgetMeasured() {
    areaPixels_.clear();
    columns_.clear();
    partsExact_ = true;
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
