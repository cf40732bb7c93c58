#include "common/single_line_text.h"

namespace zentavo {
namespace {

constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";
constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9";

// The length of the line break at the start of |text|; 0 when it starts with none.
std::size_t lineBreakLength(std::string_view text) {
    if (text.starts_with("\r\n")) {
        return 2;
    }
    if (text.starts_with('\r') || text.starts_with('\n')) {
        return 1;
    }
    if (text.starts_with(kLineSeparator) || text.starts_with(kParagraphSeparator)) {
        return kLineSeparator.size();
    }
    return 0;
}

}  // namespace

std::string singleLineText(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    while (!text.empty()) {
        if (const std::size_t length = lineBreakLength(text); length > 0) {
            line.push_back(' ');
            text.remove_prefix(length);
        } else {
            line.push_back(text.front());
            text.remove_prefix(1);
        }
    }
    return line;
}

}  // namespace zentavo
