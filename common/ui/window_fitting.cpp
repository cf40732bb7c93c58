#include "common/ui/window_fitting.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "common/window_fit.h"

namespace zentavo {
namespace {

WindowPlace placeOf(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

// The window a dialog belongs to, if it is one that has been placed.
const QWidget* ownerOf(const QWidget& window) {
    const QWidget* parent = window.parentWidget();
    if (parent == nullptr || qobject_cast<const QDialog*>(&window) == nullptr) return nullptr;
    return parent->window();
}

constexpr int kSettleDelaysMs[] = {0, 250};

bool isPlacedByUs(const QWidget& widget) {
    if (!widget.isWindow()) return false;
    const Qt::WindowType type = widget.windowType();
    // Menus, tool tips and the like are placed by Qt beside what opened them.
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) return false;
    return (widget.windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)) == 0;
}

// Fits the window's frame, where the window system has told its size, into the free area.
void place(QWidget& window, bool centreOverOwner) {
    if (!isPlacedByUs(window)) return;
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(),
                           frame.right() - inner.right(), frame.bottom() - inner.bottom());
    const WindowPlace area = placeOf(availableAreaFor(window));
    const QWidget* owner = centreOverOwner ? ownerOf(window) : nullptr;
    const WindowPlace placed = owner != nullptr ? centredOver(frame.width(), frame.height(),
                                                              placeOf(owner->frameGeometry()), area)
                                                : fitIntoArea(placeOf(frame), area);
    const QRect wanted = QRect(placed.x, placed.y, placed.width, placed.height) - margins;
    if (wanted != inner) window.setGeometry(wanted);
}

class WindowFitting final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::WindowStateChange) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || !widget->isWindow()) return false;
        if (type == QEvent::Show) place(*widget, !widget->testAttribute(Qt::WA_Moved));
        // The window system tells the size of the frame around a window only once it is shown,
        // and the window manager gives back the old size only after a change of state: look
        // again once they have.
        for (const int delay : kSettleDelaysMs) {
            QTimer::singleShot(delay, widget, [window = QPointer<QWidget>(widget)] {
                if (window) place(*window, false);
            });
        }
        return false;
    }
};

}  // namespace

QRect availableAreaFor(const QWidget& window) {
    const QWidget* owner =
        window.parentWidget() != nullptr ? window.parentWidget()->window() : nullptr;
    const QScreen* screen = owner != nullptr ? owner->screen() : window.screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

void fitIntoItsScreen(QWidget& window) { place(window, false); }

void fitWindowsIntoTheirScreens() {
    QCoreApplication* const application = QCoreApplication::instance();
    application->installEventFilter(new WindowFitting(application));
}

}  // namespace zentavo
