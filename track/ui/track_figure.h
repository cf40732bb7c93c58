#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRawFont>
#include <QRect>
#include <QString>
#include <QTextLayout>
#include <QWidget>
#include <array>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace zentavo {

// One figure of the track display: a line of large type, centred, that looks as a label with
// the same font and colours (pixel for pixel, but for a level of rounding at an antialiased
// edge here and there), and is cheap to keep changing. Each glyph is drawn
// once for the font and size into a picture of its own, so a new text repaints only the
// glyphs that changed, from those pictures, and never asks the layout to measure it again.
// It paints every pixel of its own, so nothing behind it is painted with it.
class TrackFigure : public QWidget {
    Q_OBJECT

  public:
    explicit TrackFigure(const QString& text, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }

    // The layout sizes the figure, never the other way round.
    QSize sizeHint() const override { return {0, 0}; }
    QSize minimumSizeHint() const override { return {0, 0}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    // A glyph at its origin's offset within a pixel, in 64ths of a pixel as the font engine
    // places glyphs: pixel for pixel the same picture at every whole-pixel place.
    struct PictureKey {
        quint32 glyph = 0;
        int subX = 0;
        int subY = 0;
        bool operator==(const PictureKey&) const = default;
        bool operator<(const PictureKey& other) const {
            return std::tie(glyph, subX, subY) < std::tie(other.glyph, other.subX, other.subY);
        }
    };
    struct Picture {
        QPixmap pixmap;  // the glyph in the figure's colour over its background
        QPoint offset;   // of its top left from the origin's whole pixel
    };
    // A glyph of the text where it is drawn.
    struct PlacedGlyph {
        PictureKey key;
        QRect area;
        bool operator==(const PlacedGlyph&) const = default;
    };

    // The glyphs of the figures' characters for this font.
    static constexpr std::size_t kFigureCharacterCount = 13;
    struct FigureGlyphs {
        QRawFont font;
        std::array<quint32, kFigureCharacterCount> glyphs{};
        std::array<int, kFigureCharacterCount> advances{};  // in 64ths of a pixel
        qreal baseline = 0;
        qreal lineHeight = 0;
    };

    const std::vector<PlacedGlyph>& placed();
    std::vector<PlacedGlyph> layOut(const QString& text);
    QTextLine layOutLine(QTextLayout& layout) const;
    void place(const QRawFont& font, const std::vector<quint32>& glyphs,
               const std::vector<QPoint>& advances, QPointF origin,
               std::vector<PlacedGlyph>& placed);
    void lookUpFigureGlyphs();
    Picture drawPicture(const QRawFont& font, const PictureKey& key) const;
    bool drawnFromPictures() const;
    bool glyphsOverlap();
    void forgetLayout();

    QString text_;
    // The glyphs of text_ for this size and font, once laid out.
    std::vector<PlacedGlyph> placed_;
    bool placedKnown_ = false;
    std::map<PictureKey, Picture> pictures_;
    std::optional<FigureGlyphs> figureGlyphs_;
    bool figureGlyphsLookedUp_ = false;
};

}  // namespace zentavo
