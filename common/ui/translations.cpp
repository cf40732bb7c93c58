#include "common/ui/translations.h"

#include <QAbstractButton>
#include <QAbstractSeries>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QTranslator>
#include <QValueAxis>
#include <QWidget>
#include <string>
#include <vector>

#include "common/mnemonics.h"

namespace zentavo {
namespace {

constexpr const char* kContext = "Zentavo";
constexpr const char* kUntranslated = "zentavoUntranslated";

// A caption without its mnemonic's "&" ("&&" stays a plain "&").
QString withoutMnemonic(QString caption) {
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QStringLiteral("\x01"), QStringLiteral("&&"));
    return caption;
}

// The captions of one menu, translated, each with a mnemonic for the translated text.
void translateMenu(const QList<QAction*>& actions) {
    std::vector<std::string> captions;
    bool changed = false;
    for (const QAction* action : actions) {
        const QString plain = withoutMnemonic(action->text());
        const QString text = translated(plain);
        changed = changed || text != plain;
        captions.push_back(text.toStdString());
    }
    if (!changed) return;
    const std::vector<std::string> marked = withMnemonics(captions);
    for (qsizetype i = 0; i < actions.size(); ++i) {
        actions[i]->setText(QString::fromStdString(marked[static_cast<std::size_t>(i)]));
    }
}

void translateChart(QChart& chart) {
    chart.setTitle(translated(chart.title()));
    for (QAbstractSeries* series : chart.series()) series->setName(translated(series->name()));
    for (QAbstractAxis* axis : chart.axes()) axis->setTitleText(translated(axis->titleText()));
}

void translateControl(QWidget& widget) {
    if (widget.property(kUntranslated).toBool()) return;
    if (!widget.toolTip().isEmpty()) widget.setToolTip(translated(widget.toolTip()));
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        button->setText(translated(button->text()));
    } else if (auto* label = qobject_cast<QLabel*>(&widget)) {
        label->setText(translated(label->text()));
    } else if (auto* group = qobject_cast<QGroupBox*>(&widget)) {
        group->setTitle(translated(group->title()));
    } else if (auto* chartView = qobject_cast<QChartView*>(&widget);
               chartView && chartView->chart()) {
        translateChart(*chartView->chart());
    }
}

// Translates each window as it is shown.
class WindowTranslation final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow()) {
                translateWindow(*widget);
            }
        }
        return false;
    }
};

}  // namespace

bool installTranslations(const QLocale& locale, const QString& folder) {
    auto* program = new QTranslator(qApp);
    if (!program->load(locale, QStringLiteral("zentavo"), QStringLiteral("_"), folder)) {
        delete program;
        return false;
    }
    QCoreApplication::installTranslator(program);
    auto* qt = new QTranslator(qApp);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
    } else {
        delete qt;
    }
    qApp->installEventFilter(new WindowTranslation(qApp));
    return true;
}

QString translationsFolder() {
    const QDir programFolder(QCoreApplication::applicationDirPath());
    QString beside = programFolder.filePath(QStringLiteral("translations"));
    if (QDir(beside).exists()) return beside;
    return QDir::cleanPath(programFolder.filePath(QStringLiteral("../share/zentavo/translations")));
}

void keepUntranslated(QWidget& widget) { widget.setProperty(kUntranslated, true); }

QString translated(const QString& text) {
    if (text.isEmpty()) return text;
    const QByteArray source = text.toUtf8();
    return QCoreApplication::translate(kContext, source.constData());
}

void translateWindow(QWidget& window) {
    window.setWindowTitle(translated(window.windowTitle()));
    translateControl(window);
    for (QWidget* widget : window.findChildren<QWidget*>()) translateControl(*widget);
    for (QMenuBar* bar : window.findChildren<QMenuBar*>()) translateMenu(bar->actions());
    for (QMenu* menu : window.findChildren<QMenu*>()) translateMenu(menu->actions());
}

}  // namespace zentavo
