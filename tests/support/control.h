#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtGlobal>

namespace zentavo::testing {

// The control of |window| that carries the traditional name |name| (its object name, such as
// "List1" or "M_save"). A missing control ends the test program with the name it looked for.
template <typename Control>
Control* control(const QObject& window, const QString& name) {
    auto* found = window.findChild<Control*>(name);
    if (found == nullptr) {
        qFatal("%s has no %s named %s", qPrintable(window.objectName()),
               Control::staticMetaObject.className(), qPrintable(name));
    }
    return found;
}

}  // namespace zentavo::testing
