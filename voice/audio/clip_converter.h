#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zentavo {

// Turns a whole clip of float frames (any of 1 to 8 channels, in the channel order WAV files
// use) into 16-bit frames of the output's rate and channels. Every output frame is worked out
// from the clip's samples alone, so a clip converted block by block is the very same as one
// converted whole, and a decoding can stop between blocks.
class ClipConverter {
  public:
    // |samples| are interleaved frames of |channels|; a mono clip stays mono.
    ClipConverter(std::vector<float> samples, int channels, int sampleRate, int outputChannels,
                  int outputRate);

    int outputChannels() const { return outputChannels_; }
    std::size_t outputFrames() const { return outputFrames_; }

    // Appends output frames [first, first + count) to |out|, as far as there are.
    void convert(std::size_t first, std::size_t count, std::vector<std::int16_t>& out) const;

  private:
    float inputSample(std::int64_t frame, int channel) const;
    void kernelFor(std::uint64_t phase, std::vector<float>& taps) const;

    std::vector<float> frames_;  // the clip in the output's channels, at its own rate
    int outputChannels_;
    std::uint64_t inputRate_;
    std::uint64_t outputRate_;
    std::size_t inputFrames_;
    std::size_t outputFrames_;
    // The resampling filter: taps either side of the input position, and its cut-off in
    // cycles per input sample.
    int halfTaps_ = 0;
    double cutoff_ = 0.5;
    std::uint64_t phases_ = 1;    // distinct positions of an output frame between inputs
    std::vector<float> kernels_;  // (2 * halfTaps_) taps per phase, when few enough
};

}  // namespace zentavo
