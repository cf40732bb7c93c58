#pragma once

#include <string>
#include <vector>

namespace zentavo {

// The captions of one menu (or of the menu bar) with a keyboard mnemonic each: an "&" before
// the first letter of the caption that no earlier caption of the menu uses yet, so that Alt and
// that letter choose it. A caption that has its "&" already keeps it, and its letter is taken
// first; a caption with no free letter stays as it is. Letters count without case; captions are
// UTF-8, and only ASCII letters and digits serve.
std::vector<std::string> withMnemonics(const std::vector<std::string>& captions);

}  // namespace zentavo
