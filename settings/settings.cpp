/*
 * Keeps the shared record in a function-local static, constructed on first use.
 */
#include "settings/settings.h"

namespace zentavo {

Settings& programSettings() {
    static Settings settings;
    return settings;
}

}  // namespace zentavo
