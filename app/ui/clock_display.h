#pragma once

#include <QElapsedTimer>
#include <QGlyphRun>
#include <QPixmap>
#include <QRawFont>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>

namespace zentavo {

// A read-only one-line display that looks like a read-only line edit and is cheap to keep
// changing: its frame is drawn once into a picture and the glyphs of the figures are looked
// up once, so a new text only repaints the text area, on every other frame of the screen at
// most. text() always answers the text set last, painted or not. A click gives it the focus,
// and its text is copied with Ctrl+C or the context menu's Copy.
class ClockDisplay : public QWidget {
    Q_OBJECT

  public:
    explicit ClockDisplay(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    // A display only: nothing can be typed into it.
    bool isReadOnly() const { return true; }

    QSize sizeHint() const override;
    // The shortest time between two paintings of a new text: every other frame of the screen.
    int frameInterval() const;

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
    void requestTextPaint();
    void paintTextArea();
    QRect textArea() const;
    void drawFrame();
    void lookUpGlyphs();
    bool drawFromGlyphs(QPainter& painter, QPointF baseline) const;

    QString text_;
    QPixmap frame_;
    QRawFont rawFont_;
    // The glyph and advance of "0" to "9", "." and "-", the characters of a clock.
    std::array<quint32, 12> glyphs_{};
    std::array<qreal, 12> advances_{};
    bool glyphsKnown_ = false;
    QElapsedTimer sincePaint_;
    QTimer nextFrame_;
    bool paintRequested_ = false;
};

}  // namespace zentavo
