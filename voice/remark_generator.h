#pragma once

#include <cstdint>

namespace zentavo {

// Where the remark draws come from: uniform values on [0, 1).
class RemarkSource {
  public:
    virtual ~RemarkSource() = default;
    virtual double nextDraw() = 0;
};

// A SplitMix64 sequence from a fixed seed: every program run draws the same values, on every
// standard library.
class RemarkGenerator final : public RemarkSource {
  public:
    double nextDraw() override;

  private:
    static constexpr std::uint64_t kSeed = 0x5A454E5441564FULL;
    std::uint64_t state_ = kSeed;
};

}  // namespace zentavo
