/*
 * Each text takes one of two forms, told apart by its row's size byte: the characters themselves,
 * or the position of a string kept aside. insert() chooses the form and at() follows it back.
 */
#include "app/row_texts.h"

#include <cstring>

namespace zentavo {

std::string_view RowTexts::at(std::size_t row) const {
    const Row& stored = rows_[row];
    if (stored.size != kAside) {
        return {stored.bytes.data(), stored.size};
    }
    std::size_t index = 0;
    // The position was copied in as raw bytes, so it is copied out likewise; a cast would read it
    // misaligned.
    std::memcpy(&index, stored.bytes.data(), sizeof index);
    return aside_[index];
}

void RowTexts::insert(std::size_t row, std::string_view text) {
    Row stored;
    if (text.size() <= kInline) {
        std::memcpy(stored.bytes.data(), text.data(), text.size());
        stored.size = static_cast<std::uint8_t>(text.size());
    } else {
        // The third long text gets position 2.
        const std::size_t index = aside_.size();
        aside_.emplace_back(text);
        std::memcpy(stored.bytes.data(), &index, sizeof index);
        stored.size = kAside;
    }
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(row), stored);
}

// A long text stays aside until clear(): rows are removed one at a time by the user.
void RowTexts::erase(std::size_t row) {
    // An erased long text keeps its place aside, so positions held by other rows stay right.
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(row));
}

void RowTexts::clear() {
    rows_.clear();
    rows_.shrink_to_fit();
    aside_.clear();
    aside_.shrink_to_fit();
}

}  // namespace zentavo
