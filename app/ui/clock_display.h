#pragma once

#include <QElapsedTimer>
#include <QGlyphRun>
#include <QImage>
#include <QPixmap>
#include <QRawFont>
#include <QString>
#include <QTimer>
#include <QVarLengthArray>
#include <QWidget>
#include <array>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "app/ui/x_window_put.h"

namespace zentavo {

// A read-only one-line display that looks like a read-only line edit and is cheap to keep
// changing: its frame is drawn once into a picture and the glyphs of the figures are looked
// up once, so a new text repaints only the characters from the first one that changed on,
// from those glyphs, at most once a frame. Frames come from the display itself, or, while its
// owner shows them (setShownInFrames), from the owner's showFrame() alone, so that a clock
// following a running race wakes the program once a frame. text() always answers the text set
// last, painted or not. A click gives it the focus, and its text is copied with Ctrl+C or the
// context menu's Copy.
class ClockDisplay : public QWidget {
    Q_OBJECT

  public:
    explicit ClockDisplay(QWidget* parent = nullptr);

    void setText(const QString& text);
    // setText(QString::fromUtf8(text)), mostly without a new buffer.
    void setUtf8Text(std::string_view text);
    const QString& text() const { return text_; }
    // A display only: nothing can be typed into it.
    bool isReadOnly() const { return true; }

    QSize sizeHint() const override;
    // The shortest time between two paintings of a new text: at least every other frame of
    // the screen.
    int frameInterval() const;

    // While shown in frames, a new text waits for the next showFrame(), which paints it at
    // once; otherwise the display paints it itself, a frame interval after the last at most.
    void setShownInFrames(bool shown);
    void showFrame() { showFrames({this}); }
    // The frame of several displays of one window, put on the screen with one flush.
    static void showFrames(std::initializer_list<ClockDisplay*> displays);

    // The whole text to the clipboard, as Ctrl+C and the context menu's Copy give it.
    void copy() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    // What an area of a frame shows: its place, where the first glyph that may reach into it
    // starts (in 64ths of a pixel), and the characters from that one on that decide its pixels.
    struct AreaKey {
        QRect area;
        int firstGlyphX = 0;
        std::array<char16_t, 12> characters{};
        qsizetype count = 0;
        bool operator==(const AreaKey& other) const = default;
    };
    struct AreaKeyHash {
        std::size_t operator()(const AreaKey& key) const;
    };
    // A part of a frame's area and what decides its pixels.
    struct AreaPart {
        QRect area;
        AreaKey key;
    };
    using AreaParts = QVarLengthArray<AreaPart, 4>;
    // The columns that the glyph of a clock's character, drawn alone at a place over the
    // frame, changes: the first any of them changes and the last (first > last where none does).
    struct Columns {
        int first = std::numeric_limits<int>::max();
        int last = std::numeric_limits<int>::min();
    };

    static bool copyAreaPixels(const QVarLengthArray<std::pair<ClockDisplay*, QRect>, 2>& painted,
                               const QWidget& window, QImage& image);
    bool paintsIntoTheWindow(const QRect& area) const;
    void paintArea(QPainter& painter, const QRect& area) const;
    bool measuresColumns() const;
    QRect frameArea();
    // None where the area cannot be kept.
    AreaParts areaParts(const QRect& area);
    std::optional<AreaKey> areaKey(const QRect& area) const;
    const QImage* areaPixels(const AreaPart& part, QImage::Format format);
    void placesOf(const QString& text, QVarLengthArray<int, 16>& places) const;
    Columns columnsAt(int place);
    void drawGlyphs(QPainter& painter, QStringView characters, qreal firstX) const;
    void textChanged();
    void requestTextPaint();
    void paintTextArea();
    QRect textArea() const;
    QRect changedArea() const;
    qreal endOfText(const QString& text) const;
    void prepare();
    void drawFrame();
    void lookUpGlyphs();
    bool drawnFromGlyphs(QStringView text) const;
    void paintCharacters(QPainter& painter, const QRect& area, QStringView characters,
                         qreal firstX) const;
    void forgetPrepared();
    void forgetMeasured();

    QString text_;
    // The text the screen shows once the paints asked for are done; none when a paint for
    // another reason may have shown part of a newer text.
    std::optional<QString> screenText_;
    QPixmap frame_;
    QRect contents_;
    QPointF baseline_;
    QRawFont rawFont_;
    // The glyph and advance of "0" to "9", "." and "-", the characters of a clock, and how far
    // left of its origin and right of its advance the ink of any of them reaches.
    std::array<quint32, 12> glyphs_{};
    std::array<qreal, 12> advances_{};
    qreal inkLeftOfOrigin_ = 0;
    qreal inkRightOfAdvance_ = 0;
    bool glyphsKnown_ = false;
    QElapsedTimer sincePaint_;
    QTimer nextFrame_;
    bool paintRequested_ = false;
    bool shownInFrames_ = false;
    // A frame's pixels to the X server, where its flush would take twice the requests.
    XWindowPut windowPut_;
    // The pixels frames painted, for the frames that show the same glyphs at the same place:
    // a running clock's last digits come round again and again.
    std::unordered_map<AreaKey, QImage, AreaKeyHash> areaPixels_;
    // The backing store's format at the last frame, in which the columns are measured; none
    // before the first frame painted straight into it, or where it is not 32 bits a pixel.
    std::optional<QImage::Format> storeFormat_;
    // By place of the glyph's origin in 64ths of a pixel, as the frames met them.
    std::unordered_map<int, Columns> columns_;
    // Whether an area's parts, each keyed by the characters whose glyphs reach it alone, gave
    // the pixels of the whole text at every part painted so far with these looks.
    bool partsExact_ = true;
};

}  // namespace zentavo
