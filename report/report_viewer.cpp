#include "report/report_viewer.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace zentavo {
namespace {

// 5175 x 4590 twips at 15 twips a pixel.
constexpr QSize kDesignSize(345, 306);
constexpr int kReportColumns = 48;

// The design width, or more when the fixed-pitch font needs it to show a whole report line.
int widthForReportLines(const QPlainTextEdit& box) {
    const int lineWidth = box.fontMetrics().horizontalAdvance(QString(kReportColumns, u'-'));
    const int margins = 2 * (box.frameWidth() + static_cast<int>(box.document()->documentMargin()));
    const int scrollBar = box.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &box);
    return std::max(kDesignSize.width(), lineWidth + margins + scrollBar + 2);
}

}  // namespace

ReportViewer::ReportViewer(QWidget* parent)
    : QWidget(parent, Qt::Window), RichTextBox1(new QPlainTextEdit(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Zentavo Data Read"));
    RichTextBox1->setReadOnly(true);
    // A report's columns line up only in a fixed-pitch font and unwrapped lines.
    RichTextBox1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    RichTextBox1->setLineWrapMode(QPlainTextEdit::NoWrap);
    resize(widthForReportLines(*RichTextBox1), kDesignSize.height());
}

void ReportViewer::showText(const QString& text) { RichTextBox1->setPlainText(text); }

void ReportViewer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitTextBox();
}

void ReportViewer::fitTextBox() { RichTextBox1->setGeometry(rect()); }

}  // namespace zentavo
