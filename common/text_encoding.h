#pragma once

#include <string>
#include <string_view>

namespace zentavo {

bool isValidUtf8(std::string_view bytes);

// Converts Shift-JIS (code page 932) bytes to UTF-8; a byte sequence that does not convert
// becomes U+FFFD so that a damaged file still reads.
std::string shiftJisToUtf8(std::string_view bytes);

// Files are written in UTF-8; a file that is not valid UTF-8 comes from an older installation
// and is read as Shift-JIS.
std::string decodeTextFile(std::string_view bytes);

}  // namespace zentavo
