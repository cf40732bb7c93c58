#pragma once

// Scoring of what a speech recogniser heard against what was said: exact matches, the word
// errors of a minimal alignment and the confusions behind them.

#include <algorithm>
#include <cstddef>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zentavo::test {

using Words = std::vector<std::string>;

// The words of a text: lower case, letters only, split at anything else ("seconds." gives
// "seconds", "Lap, one" gives "lap" and "one").
inline Words splitWords(const std::string& text) {
    Words words;
    std::string word;
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            word.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}

inline std::string joinWords(const Words& words) {
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

// One step of an alignment: a word said and a word heard; an empty side is a word deleted
// (nothing heard) or inserted (nothing said).
struct AlignedPair {
    std::string said;
    std::string heard;
    bool operator==(const AlignedPair&) const = default;
};

// An alignment with the fewest substitutions, deletions and insertions (each costs one); of
// equally short ones, the one that prefers substitutions, then deletions. Matching words are
// left out, so the result lists only the errors, in order.
inline std::vector<AlignedPair> wordErrors(const Words& said, const Words& heard) {
    const std::size_t rows = said.size() + 1;
    const std::size_t columns = heard.size() + 1;
    std::vector<std::size_t> cost(rows * columns);
    const auto at = [columns](std::size_t i, std::size_t j) { return i * columns + j; };
    for (std::size_t i = 0; i < rows; ++i) {
        cost[at(i, 0)] = i;
    }
    for (std::size_t j = 0; j < columns; ++j) {
        cost[at(0, j)] = j;
    }
    for (std::size_t i = 1; i < rows; ++i) {
        for (std::size_t j = 1; j < columns; ++j) {
            const std::size_t diagonal =
                cost[at(i - 1, j - 1)] + (said[i - 1] == heard[j - 1] ? 0 : 1);
            cost[at(i, j)] = std::min({diagonal, cost[at(i - 1, j)] + 1, cost[at(i, j - 1)] + 1});
        }
    }
    std::vector<AlignedPair> errors;
    std::size_t i = said.size();
    std::size_t j = heard.size();
    while (i > 0 || j > 0) {
        if (i > 0 && j > 0 &&
            cost[at(i, j)] == cost[at(i - 1, j - 1)] + (said[i - 1] == heard[j - 1] ? 0 : 1)) {
            if (said[i - 1] != heard[j - 1]) {
                errors.push_back({said[i - 1], heard[j - 1]});
            }
            --i;
            --j;
        } else if (i > 0 && cost[at(i, j)] == cost[at(i - 1, j)] + 1) {
            errors.push_back({said[i - 1], {}});
            --i;
        } else {
            errors.push_back({{}, heard[j - 1]});
            --j;
        }
    }
    std::reverse(errors.begin(), errors.end());
    return errors;
}

// The tally of many utterances.
struct RecognitionScore {
    int utterances = 0;
    int exact = 0;
    std::size_t wordsSaid = 0;
    std::size_t substituted = 0;
    std::size_t deleted = 0;
    std::size_t inserted = 0;
    std::map<std::pair<std::string, std::string>, int> confusions;  // (said, heard) → count

    // Adds one utterance; true when it was heard exactly.
    bool add(const Words& said, const Words& heard) {
        ++utterances;
        wordsSaid += said.size();
        const auto errors = wordErrors(said, heard);
        for (const AlignedPair& error : errors) {
            if (error.heard.empty()) {
                ++deleted;
            } else if (error.said.empty()) {
                ++inserted;
            } else {
                ++substituted;
            }
            ++confusions[{error.said, error.heard}];
        }
        const bool heardExactly = errors.empty();
        exact += heardExactly ? 1 : 0;
        return heardExactly;
    }

    std::size_t wordErrorCount() const { return substituted + deleted + inserted; }

    // The confusions, most frequent first (ties in the order of the words): "four→five 3",
    // with "-" for the missing side of a deletion or an insertion.
    std::string confusionText() const {
        std::vector<std::pair<int, std::pair<std::string, std::string>>> sorted;
        for (const auto& [words, count] : confusions) {
            sorted.emplace_back(count, words);
        }
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        std::ostringstream text;
        for (const auto& [count, words] : sorted) {
            text << (text.tellp() > 0 ? ", " : "") << (words.first.empty() ? "-" : words.first)
                 << "→" << (words.second.empty() ? "-" : words.second) << " " << count;
        }
        return text.str();
    }
};

}  // namespace zentavo::test
