/*
 * Turns the raw bytes of a text file into UTF-8. decodeTextFile keeps bytes that pass the strict
 * check of isValidUtf8 and sends all others through shiftJisToUtf8. That conversion runs on an
 * iconv decoder opened for the one call and closed when its handle goes out of scope.
 */
#include "common/text_encoding.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <memory>

namespace zentavo {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// iconv_t is a plain handle whose error value is not null, so a heap copy of it is held and a null
// pointer can mean "no decoder".
struct IconvCloser {
    void operator()(iconv_t* handle) const {
        iconv_close(*handle);
        delete handle;  // NOLINT(cppcoreguidelines-owning-memory): owned by this deleter
    }
};
using IconvHandle = std::unique_ptr<iconv_t, IconvCloser>;

IconvHandle openShiftJisDecoder() {
    // The encoding's name differs between iconv implementations; the first one accepted is used.
    for (const char* name : {"CP932", "SHIFT_JIS", "SJIS"}) {
        const iconv_t handle = iconv_open("UTF-8", name);
        if (handle != reinterpret_cast<iconv_t>(-1)) {  // NOLINT: iconv's error value
            return IconvHandle(new iconv_t(handle));    // NOLINT(cppcoreguidelines-owning-memory)
        }
    }
    return nullptr;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<std::uint8_t>(bytes[i]);
        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > bytes.size()) {
            return false;
        }
        // Each further byte adds six bits: E3 81 82 gives 0x3, then 0xC1, then 0x3042.
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<std::uint8_t>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // A code point must use its shortest form: C0 AF would give 0x2F, which fits in one byte,
        // so it is refused.
        const bool overlong = (length == 2 && codePoint < 0x80) ||
                              (length == 3 && codePoint < 0x800) ||
                              (length == 4 && codePoint < 0x10000);
        const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
        if (overlong || surrogate || codePoint > 0x10FFFF) {
            return false;
        }
        i += length;
    }
    return true;
}

std::string shiftJisToUtf8(std::string_view bytes, const std::stop_token& stop) {
    const IconvHandle decoder = openShiftJisDecoder();
    std::string out;
    // Without a decoder ASCII still reads, and each other byte becomes its own U+FFFD.
    if (!decoder) {
        for (const char c : bytes) {
            if (static_cast<std::uint8_t>(c) < 0x80) {
                out.push_back(c);
            } else {
                out.append(kReplacement);
            }
        }
        return out;
    }
    std::string input(bytes);
    char* in = input.data();
    std::size_t inLeft = input.size();
    std::array<char, 4096> buffer{};
    while (inLeft > 0 && !stop.stop_requested()) {
        char* outPtr = buffer.data();
        std::size_t outLeft = buffer.size();
        const std::size_t result = iconv(*decoder, &in, &inLeft, &outPtr, &outLeft);
        // What was converted before an error is appended first, so that the replacement lands in
        // its place. With E2BIG the buffer was merely full, and the next round goes on from where
        // iconv moved the input pointer.
        out.append(buffer.data(), static_cast<std::size_t>(outPtr - buffer.data()));
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // An invalid or cut-off sequence: replace one byte and go on.
            out.append(kReplacement);
            ++in;
            --inLeft;
            // Puts the decoder back into its initial state before the next byte.
            iconv(*decoder, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

std::string decodeTextFile(std::string_view bytes, const std::stop_token& stop) {
    return isValidUtf8(bytes) ? std::string(bytes) : shiftJisToUtf8(bytes, stop);
}

}  // namespace zentavo
