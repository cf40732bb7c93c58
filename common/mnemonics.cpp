/*
 * Gives menu captions their mnemonics in two passes: the first collects the letters already
 * marked, the second marks the rest in order. So "Edit", "Export", "&File" become "&Edit",
 * "E&xport", "&File".
 */
#include "common/mnemonics.h"

#include <cctype>
#include <set>

namespace zentavo {
namespace {

// The cast is needed because bytes of UTF-8 text beyond ASCII can be negative as char, which the
// cctype functions do not accept.
bool servesAsMnemonic(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
char folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The position of the letter after a mnemonic's "&" ("&&" is a plain "&"); npos when none.
std::string::size_type givenMnemonic(const std::string& caption) {
    for (std::string::size_type at = 0; at + 1 < caption.size(); ++at) {
        if (caption[at] != '&') continue;
        if (caption[at + 1] != '&') return at + 1;
        // Steps over the second "&" of a pair, so that "A&&B" is not taken to mark B.
        ++at;
    }
    return std::string::npos;
}

}  // namespace

std::vector<std::string> withMnemonics(const std::vector<std::string>& captions) {
    std::set<char> taken;
    for (const std::string& caption : captions) {
        if (const auto at = givenMnemonic(caption); at != std::string::npos) {
            taken.insert(folded(caption[at]));
        }
    }
    std::vector<std::string> result;
    result.reserve(captions.size());
    for (const std::string& caption : captions) {
        std::string marked = caption;
        if (givenMnemonic(caption) == std::string::npos) {
            for (std::string::size_type at = 0; at < caption.size(); ++at) {
                // The insertion both tests and claims the letter: it reports false when an earlier
                // caption holds it.
                if (servesAsMnemonic(caption[at]) && taken.insert(folded(caption[at])).second) {
                    marked.insert(at, 1, '&');
                    break;
                }
            }
        }
        result.push_back(std::move(marked));
    }
    return result;
}

}  // namespace zentavo
