#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace zentavo {

// |pattern| with "%1" replaced by the first of |parts|, "%2" by the second and so on (up to
// "%9"); a part is put in as it is, so a "%2" inside the first part stays. A number with no part
// stays as it stands.
std::string filledIn(std::string_view pattern, std::initializer_list<std::string_view> parts);

}  // namespace zentavo
