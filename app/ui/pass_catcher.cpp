#include "app/ui/pass_catcher.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

namespace zentavo {
namespace {

bool isRightPress(const QEvent* event) {
    return (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick) &&
           static_cast<const QMouseEvent*>(event)->button() == Qt::RightButton;
}

bool focusTakesLapKey() {
    const QObject* focus = QGuiApplication::focusObject();
    return focus != nullptr && focus->property(PassCatcher::kTakesLapKey).toBool();
}

}  // namespace

int inputExtensionOpcode() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) {
        return 0;
    }
    xcb_connection_t* connection = x11->connection();
    constexpr char kName[] = "XInputExtension";
    const xcb_query_extension_cookie_t cookie =
        xcb_query_extension(connection, std::strlen(kName), kName);
    const std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
        xcb_query_extension_reply(connection, cookie, nullptr), &std::free);
    return reply && reply->present != 0 ? reply->major_opcode : 0;
}

std::optional<PointerButtonEvent> xcbPointerButtonEvent(const QByteArray& eventType,
                                                        const void* message, int inputOpcode) {
    if (eventType != "xcb_generic_event_t" || message == nullptr) {
        return std::nullopt;
    }
    // xcb hands over each event whole: 32 bytes, a generic event's length in words beyond
    // them, and the full sequence number it puts in after the first 32.
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    std::size_t size = sizeof(xcb_generic_event_t);
    if ((event->response_type & 0x7FU) == XCB_GE_GENERIC) {
        size += std::size_t{4} * static_cast<const xcb_ge_generic_event_t*>(message)->length;
    }
    return pointerButtonEvent(static_cast<const unsigned char*>(message), size, inputOpcode);
}

PassCatcher::PassCatcher(LapInputs& inputs, QObject* parent) : QObject(parent), inputs_(inputs) {}

PassCatcher::~PassCatcher() {
    if (armed_) {
        qApp->removeEventFilter(this);
        qApp->removeNativeEventFilter(this);
    }
}

void PassCatcher::arm() {
    if (armed_) {
        return;
    }
    armed_ = true;
    inputOpcode_ = inputExtensionOpcode();
    qApp->installEventFilter(this);
    qApp->installNativeEventFilter(this);
}

bool PassCatcher::isLapKey(const QEvent* event) const {
    if (!lapKey_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)) {
        return false;
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    return QKeyCombination(modifiers, static_cast<Qt::Key>(key->key())) == *lapKey_;
}

// Qt hands a press to its window first, then to the widget under it and, while unaccepted, to
// its parents, and a quick second press comes again as a double-click: the window's press is
// the one counted. Presses sent to a widget directly (no window saw them) count at the widget,
// once however far they travel. Keys are taken where first seen, so no widget acts on them.
bool PassCatcher::eventFilter(QObject* watched, QEvent* event) {
    if (isRightPress(event)) {
        const quint64 stamp = static_cast<QMouseEvent*>(event)->timestamp();
        if (watched->isWindowType()) {
            windowPressStamp_ = stamp;
            if (event->type() == QEvent::MouseButtonPress) {
                signal(PassSource::Mouse, stamp, LapInputs::Route::Qt);
            }
        } else if (watched->isWidgetType() && windowPressStamp_ != stamp &&
                   widgetPressStamp_ != stamp) {
            widgetPressStamp_ = stamp;
            signal(PassSource::Mouse, stamp, LapInputs::Route::Qt);
        }
    } else if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType()) {
        // A press's journey through the parents is over.
        widgetPressStamp_.reset();
    } else if (isLapKey(event) && !focusTakesLapKey()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
            signal(PassSource::Key, key->timestamp(), LapInputs::Route::Qt);
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool PassCatcher::nativeEventFilter(const QByteArray& eventType, void* message,
                                    qintptr* /*result*/) {
    const std::optional<PointerButtonEvent> button =
        xcbPointerButtonEvent(eventType, message, inputOpcode_);
    if (!button || !button->isRightButton()) {
        return false;
    }
    if (button->press) {
        signal(PassSource::Mouse, button->stamp, LapInputs::Route::Native);
    }
    return takenFromQt(*button);
}

// A release goes where its press went.
bool PassCatcher::takenFromQt(const PointerButtonEvent& button) {
    if (!button.press) {
        return std::exchange(rightPressTaken_, false);
    }
    rightPressTaken_ = isOnTrigger(button);
    if (rightPressTaken_ && (trigger_->focusPolicy() & Qt::ClickFocus) != 0 &&
        trigger_->isEnabled() && !trigger_->hasFocus()) {
        // As a click gives it.
        trigger_->setFocus(Qt::MouseFocusReason);
    }
    return rightPressTaken_;
}

// On the trigger itself, in its window, with no popup open and no widget holding the mouse:
// a popup closes at a press outside it, and a grabbing widget is owed every press.
bool PassCatcher::isOnTrigger(const PointerButtonEvent& button) const {
    if (trigger_ == nullptr || !trigger_->isVisible() ||
        QApplication::activePopupWidget() != nullptr || QWidget::mouseGrabber() != nullptr) {
        return false;
    }
    QWidget* window = trigger_->window();
    const QWindow* handle = window->windowHandle();
    if (handle == nullptr || handle->winId() != button.window) {
        return false;
    }
    const qreal ratio = handle->devicePixelRatio();
    const QPoint place(static_cast<int>(std::floor(button.x / ratio)),
                       static_cast<int>(std::floor(button.y / ratio)));
    return window->childAt(place) == trigger_;
}

void PassCatcher::signal(PassSource source, std::uint64_t stamp, LapInputs::Route route) {
    if (inputs_.windowSignal(source, stamp, route)) {
        emit passTaken();
    }
}

}  // namespace zentavo
