#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zentavo {

// The texts of a list's rows, compact for a race of any length: a text of up to 15 bytes (every
// lap time and lap number) lives in its row's own 16 bytes, so a row costs no allocation and
// inserting in the middle moves plain bytes. Longer texts are kept aside.
class RowTexts {
  public:
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }

    // The text of |row|, valid until the next change; |row| must be below size().
    std::string_view at(std::size_t row) const;

    void insert(std::size_t row, std::string_view text);  // |row| at most size()
    void erase(std::size_t row);                          // |row| below size()
    void clear();

  private:
    static constexpr std::size_t kInline = 15;
    static constexpr std::uint8_t kAside = 0xFF;

    struct Row {
        std::array<char, kInline> bytes{};
        std::uint8_t size = 0;  // kAside: |bytes| hold the index of the text kept aside
    };

    std::vector<Row> rows_;
    std::vector<std::string> aside_;
};

}  // namespace zentavo
