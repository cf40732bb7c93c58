#pragma once

#include <QLatin1String>
#include <QObject>

namespace zentavo {

// Gives a control its traditional name ("List1", "Command2", "M_save") as its object name, by
// which tests and docs/names.md find it.
template <typename Control>
Control* named(Control* control, const char* name) {
    control->setObjectName(QLatin1String(name));
    return control;
}

}  // namespace zentavo
