#include "report/form4.h"

#include <QFontDatabase>
#include <QPlainTextEdit>

namespace zentavo {
namespace {

// 5175 x 4590 twips at 15 twips a pixel.
constexpr QSize kDesignSize(345, 306);

}  // namespace

Form4::Form4(QWidget* parent)
    : QWidget(parent, Qt::Window), RichTextBox1(new QPlainTextEdit(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Zentavo Data Read"));
    RichTextBox1->setReadOnly(true);
    // A report's columns line up only in a fixed-pitch font and unwrapped lines.
    RichTextBox1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    RichTextBox1->setLineWrapMode(QPlainTextEdit::NoWrap);
    resize(kDesignSize);
}

void Form4::showText(const QString& text) { RichTextBox1->setPlainText(text); }

void Form4::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Form_Resize();
}

void Form4::Form_Resize() { RichTextBox1->setGeometry(rect()); }

}  // namespace zentavo
