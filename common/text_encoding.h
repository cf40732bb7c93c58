#pragma once

#include <stop_token>
#include <string>
#include <string_view>

namespace zentavo {

bool isValidUtf8(std::string_view bytes);

// Converts Shift-JIS (code page 932) bytes to UTF-8; a byte sequence that does not convert
// becomes U+FFFD so that a damaged file still reads. A stop asked for on the way ends the
// conversion early, with what it has converted.
std::string shiftJisToUtf8(std::string_view bytes, const std::stop_token& stop = {});

// Files are written in UTF-8; a file that is not valid UTF-8 comes from an older installation
// and is read as Shift-JIS.
std::string decodeTextFile(std::string_view bytes, const std::stop_token& stop = {});

}  // namespace zentavo
