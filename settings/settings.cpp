#include "settings/settings.h"

namespace zentavo {

Settings& Module1() {
    static Settings settings;
    return settings;
}

}  // namespace zentavo
