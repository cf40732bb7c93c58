#pragma once

#include <string>
#include <string_view>

namespace zentavo {

// |text| (UTF-8) as one line: every line break in it (CR LF, CR, LF, and the Unicode line and
// paragraph separators U+2028 and U+2029) becomes a single space. A text box that holds one item
// of a file stores this, so that a pasted line break cannot split the item over two lines.
std::string singleLineText(std::string_view text);

}  // namespace zentavo
