#include "app/ui/pass_catcher.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <cstring>
#include <memory>

namespace zentavo {
namespace {

// The opcode of the X input extension, whose generic events carry the presses Qt selects.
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

// Each press reaches the widget under it and, while unaccepted, its parents; the copies share
// the stamp. Keys are first seen by the window and taken there, so no widget acts on them.
bool PassCatcher::eventFilter(QObject* watched, QEvent* event) {
    if (watched->isWidgetType() && isRightPress(event)) {
        signal(PassSource::Mouse, static_cast<QMouseEvent*>(event)->timestamp());
    } else if (isLapKey(event) && !focusTakesLapKey()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
            signal(PassSource::Key, key->timestamp());
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool PassCatcher::nativeEventFilter(const QByteArray& eventType, void* message,
                                    qintptr* /*result*/) {
    if (eventType != "xcb_generic_event_t" || message == nullptr) {
        return false;
    }
    // Every event xcb delivers is at least 32 bytes long.
    const auto* bytes = static_cast<const unsigned char*>(message);
    if (const auto stamp = rightPressStamp(bytes, sizeof(xcb_generic_event_t), inputOpcode_)) {
        signal(PassSource::Mouse, *stamp);
    }
    return false;
}

void PassCatcher::signal(PassSource source, std::uint64_t stamp) {
    if (inputs_.windowSignal(source, stamp)) {
        emit passTaken();
    }
}

}  // namespace zentavo
