#include "report/ui/report_viewer.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTextCursor>
#include <algorithm>

#include "common/ui/keyboard_manners.h"
#include "common/ui/object_name.h"
#include "common/ui/twips.h"

namespace zentavo {
namespace {

constexpr QSize kDesignSize = twipsSize(5175, 4590);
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
    : QWidget(parent, Qt::Window), text_(named(new QPlainTextEdit(this), "RichTextBox1")) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(tr("Zentavo Data Read"));
    closeOnEscape(*this);
    text_->setReadOnly(true);
    // A report's columns line up only in a fixed-pitch font and unwrapped lines.
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    resize(widthForReportLines(*text_), kDesignSize.height());
}

void ReportViewer::showText(const QString& text) {
    text_->setPlainText(text);
    // A read-only box needs no undo history; without it, appending keeps no copy of the text.
    text_->document()->setUndoRedoEnabled(false);
}

void ReportViewer::appendText(const QString& text) {
    QTextCursor end(text_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
}

void ReportViewer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitTextBox();
}

void ReportViewer::fitTextBox() { text_->setGeometry(rect()); }

}  // namespace zentavo
