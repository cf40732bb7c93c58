#include "voice/remark_generator.h"

namespace zentavo {

double RemarkGenerator::nextDraw() {
    state_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t mixed = state_;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ULL;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBULL;
    mixed ^= mixed >> 31;
    // The top 53 bits fill a double's mantissa exactly, so the value stays below 1.
    constexpr double kUnit = 1.0 / static_cast<double>(1ULL << 53);
    return static_cast<double>(mixed >> 11) * kUnit;
}

}  // namespace zentavo
