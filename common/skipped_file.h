#pragma once

#include <string>

#include "common/text_pattern.h"

namespace zentavo {

// A file that was passed over and why. |reason| is either one of the program's own sentences
// (in English; a "%1" in it is filled from |detail|) or the system's message as it gave it, so
// that a window can put the program's own sentences into its language.
struct SkippedFile {
    std::string path;
    std::string reason;
    std::string detail;

    // "path: reason", in English.
    std::string text() const {
        return path + ": " + (detail.empty() ? reason : filledIn(reason, {detail}));
    }
};

}  // namespace zentavo
