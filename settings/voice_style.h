#pragma once

#include <cstdint>

namespace zentavo {

// The voice style: 0 to 3 by the captions of the four option buttons. A value outside 0 to 3
// may come from the settings file and is kept as it is.
using VoiceStyle = std::int16_t;
inline constexpr VoiceStyle kOrnivar = 0;
inline constexpr VoiceStyle kYuvessa = 1;
inline constexpr VoiceStyle kSimple = 2;
inline constexpr VoiceStyle kSilent = 3;

}  // namespace zentavo
