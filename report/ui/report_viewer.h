#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace zentavo {

// The report viewer "Zentavo Data Read": a modeless, sizable window whose one
// read-only text box always covers the client area. It deletes itself when closed.
class ReportViewer : public QWidget {
    Q_OBJECT

  public:
    explicit ReportViewer(QWidget* parent = nullptr);

    // Replaces what the box shows.
    void showText(const QString& text);
    // Adds |text| at the end of what the box shows, line ends included.
    void appendText(const QString& text);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void fitTextBox();

    QPlainTextEdit* text_;  // RichTextBox1
};

}  // namespace zentavo
