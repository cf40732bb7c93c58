/*
 * Gives windows and menus their keyboard habits: mnemonics, an underline that follows Alt, F10 and
 * Escape. The mnemonics are written into the captions of the actions, while their underline is
 * decided at painting time by an application-wide proxy style. That style is also an event filter
 * on the application, so it has to be installed after the application object exists. The two
 * shortcuts belong to their window and end with it.
 */
#include "common/ui/keyboard_manners.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleFactory>
#include <QWidget>
#include <string>
#include <vector>

#include "common/mnemonics.h"

namespace zentavo {
namespace {

// Captions of one level are handed over together, and each submenu is a level of its own, handled
// by recursion. The result is read by index, so withMnemonics must give back one caption for each
// it gets, in the same order.
void giveMnemonics(const QList<QAction*>& actions) {
    std::vector<std::string> captions;
    for (const QAction* action : actions) captions.push_back(action->text().toStdString());
    const std::vector<std::string> marked = withMnemonics(captions);
    for (qsizetype i = 0; i < actions.size(); ++i) {
        actions[i]->setText(QString::fromStdString(marked[static_cast<std::size_t>(i)]));
        if (QMenu* menu = actions[i]->menu()) giveMnemonics(menu->actions());
    }
}

// The style in use, with the mnemonics' underline following the Alt key: it watches the keys
// the program is given and repaints the windows when Alt goes down or up. It only looks at the
// events, so no press is held up or taken.
class AltUnderlineStyle final : public QProxyStyle {
  public:
    explicit AltUnderlineStyle(QStyle* base) : QProxyStyle(base) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    AltUnderlineStyle(const AltUnderlineStyle&) = delete;
    AltUnderlineStyle& operator=(const AltUnderlineStyle&) = delete;
    ~AltUnderlineStyle() override {
        // The style may outlive the application object, in which case there is no filter left to
        // remove.
        if (QCoreApplication* application = QCoreApplication::instance()) {
            application->removeEventFilter(this);
        }
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // Styles and widgets ask this while painting, so a change of altHeld_ shows only after a
        // repaint.
        if (hint == SH_UnderlineShortcut) return altHeld_ ? 1 : 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease: {
                const auto* key = static_cast<const QKeyEvent*>(event);
                // For Alt itself the event type decides, as the modifiers of its own event are no
                // reliable sign of the new state. Any other key reports whether Alt is held, which
                // corrects the state if an Alt event was missed.
                const bool down = key->key() == Qt::Key_Alt
                                      ? event->type() == QEvent::KeyPress
                                      : key->modifiers().testFlag(Qt::AltModifier);
                showUnderline(down);
                break;
            }
            // A release that went to another program's window is never seen.
            case QEvent::ApplicationDeactivate:
                showUnderline(false);
                break;
            default:
                break;
        }
        return QProxyStyle::eventFilter(watched, event);
    }

  private:
    void showUnderline(bool shown) {
        // Repeated key events and the same event passing through several objects end here without
        // a repaint.
        if (shown == altHeld_) return;
        altHeld_ = shown;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible()) window->update();
        }
    }

    bool altHeld_ = false;
};

}  // namespace

void underlineMnemonicsWhileAltIsHeld() {
    // A fresh instance is made because the proxy takes ownership of its base, and setStyle deletes
    // the style it replaces.
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    QApplication::setStyle(new AltUnderlineStyle(base));
}

void giveMnemonics(QMenuBar& bar) { giveMnemonics(bar.actions()); }

void openMenuBarOnF10(QWidget& window, QMenuBar& bar) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F10), &window);
    // The bar is the context object, so the connection goes when the bar does and the captured
    // reference is not used afterwards. The first menu is looked up at each press.
    QObject::connect(shortcut, &QShortcut::activated, &bar, [&bar] {
        if (!bar.actions().isEmpty()) bar.setActiveAction(bar.actions().first());
    });
}

void closeOnEscape(QWidget& window) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), &window);
    // close() sends a close event, so the window can still refuse.
    QObject::connect(shortcut, &QShortcut::activated, &window, &QWidget::close);
}

}  // namespace zentavo
