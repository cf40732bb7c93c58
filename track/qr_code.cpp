/*
 * Encodes text with libqrencode and copies the resulting symbol into the middle of a larger square
 * whose border stays light.
 */
#include "track/qr_code.h"

#include <qrencode.h>

#include <memory>
#include <string>

namespace zentavo {

QrCode qrCodeOf(std::string_view text) {
    // The encoder reads up to a NUL, which a string_view need not have at its end.
    const std::string terminated(text);
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> encoded(
        QRcode_encodeString8bit(terminated.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
    QrCode code;
    if (!encoded) {
        return code;
    }
    const int inner = encoded->width;
    code.size = inner + 2 * QrCode::kQuietModules;
    code.dark.assign(static_cast<std::size_t>(code.size) * static_cast<std::size_t>(code.size),
                     false);
    for (int row = 0; row < inner; ++row) {
        for (int column = 0; column < inner; ++column) {
            // The lowest bit of each of libqrencode's bytes is the module's colour.
            const bool dark = (encoded->data[row * inner + column] & 1) != 0;
            // With 21 modules a side, size is 29 and the symbol's first module lands at 4 * 29 + 4
            // = 120.
            const int at =
                (row + QrCode::kQuietModules) * code.size + column + QrCode::kQuietModules;
            code.dark[static_cast<std::size_t>(at)] = dark;
        }
    }
    return code;
}

}  // namespace zentavo
