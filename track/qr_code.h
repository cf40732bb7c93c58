#pragma once

#include <string_view>
#include <vector>

namespace zentavo {

// A QR code as its square of modules, with the quiet zone a reader needs around it.
struct QrCode {
    static constexpr int kQuietModules = 4;

    int size = 0;            // modules a side, quiet zone included; 0 when |text| did not fit
    std::vector<bool> dark;  // row by row

    bool isDark(int row, int column) const {
        const int at = row * size + column;
        return dark[static_cast<std::size_t>(at)];
    }
};

// The QR code of |text| at error correction level M.
QrCode qrCodeOf(std::string_view text);

}  // namespace zentavo
