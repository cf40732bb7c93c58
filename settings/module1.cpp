/*
 * Hands out one function-local static record, constructed on the first call.
 */
#include "settings/module1.h"

namespace zentavo {

Settings& Module1() {
    static Settings settings;
    return settings;
}

}  // namespace zentavo
