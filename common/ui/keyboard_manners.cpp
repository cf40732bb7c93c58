#include "common/ui/keyboard_manners.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QWidget>
#include <string>
#include <vector>

#include "common/mnemonics.h"

namespace zentavo {
namespace {

void giveMnemonics(const QList<QAction*>& actions) {
    std::vector<std::string> captions;
    for (const QAction* action : actions) captions.push_back(action->text().toStdString());
    const std::vector<std::string> marked = withMnemonics(captions);
    for (qsizetype i = 0; i < actions.size(); ++i) {
        actions[i]->setText(QString::fromStdString(marked[static_cast<std::size_t>(i)]));
        if (QMenu* menu = actions[i]->menu()) giveMnemonics(menu->actions());
    }
}

}  // namespace

void giveMnemonics(QMenuBar& bar) { giveMnemonics(bar.actions()); }

void openMenuBarOnF10(QWidget& window, QMenuBar& bar) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F10), &window);
    QObject::connect(shortcut, &QShortcut::activated, &bar, [&bar] {
        if (!bar.actions().isEmpty()) bar.setActiveAction(bar.actions().first());
    });
}

void closeOnEscape(QWidget& window) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    QObject::connect(shortcut, &QShortcut::activated, &window, &QWidget::close);
}

}  // namespace zentavo
