/*
 * Fills numbered markers in one pass over the pattern, so inserted text is never searched for
 * markers.
 */
#include "common/text_pattern.h"

namespace zentavo {

std::string filledIn(std::string_view pattern, std::initializer_list<std::string_view> parts) {
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const char next = at + 1 < pattern.size() ? pattern[at + 1] : '\0';
        const auto part = static_cast<std::size_t>(next - '1');
        // With two parts "%3" gives index 2, which is out of range, so its characters are copied
        // unchanged.
        if (pattern[at] == '%' && next >= '1' && next <= '9' && part < parts.size()) {
            text += *(parts.begin() + part);
            ++at;
        } else {
            text += pattern[at];
        }
    }
    return text;
}

}  // namespace zentavo
