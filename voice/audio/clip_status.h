#pragma once

#include <cstdint>

namespace zentavo {

// The status a clip slot reports after "Open".
namespace clip_status {
inline constexpr std::int16_t kOpen = 0;
inline constexpr std::int16_t kMissing = 1;     // no such file
inline constexpr std::int16_t kUnreadable = 2;  // not a regular file, or it cannot be read
inline constexpr std::int16_t kNotWave = 3;     // no RIFF/WAVE header (an empty file, a text)
inline constexpr std::int16_t kDamaged = 4;     // a WAV that cannot be decoded
inline constexpr std::int16_t kRefused = 5;     // a WAV whose rate, channels or size are absurd
}  // namespace clip_status

}  // namespace zentavo
