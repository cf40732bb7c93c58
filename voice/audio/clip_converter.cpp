#include "voice/audio/clip_converter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace zentavo {
namespace {

// Zero crossings of the filter's sinc on either side: with the window below the filter lets
// through less than -80 dB of what lies above the lower rate's limit.
constexpr double kZeroCrossings = 16.0;
constexpr double kKaiserBeta = 8.0;
// The pass band ends a little under half the lower of the two rates.
constexpr double kPassFraction = 0.94;
// Up to this many phases the filter is worked out once per phase; beyond, once per frame.
constexpr std::uint64_t kMostTabledPhases = 2048;
constexpr double kPi = 3.14159265358979323846;

// The zeroth modified Bessel function, for the Kaiser window.
double besselI0(double x) {
    double sum = 1.0;
    double term = 1.0;
    const double quarterSquare = x * x / 4.0;
    for (int k = 1; k < 50 && term > sum * 1e-17; ++k) {
        term *= quarterSquare / (static_cast<double>(k) * static_cast<double>(k));
        sum += term;
    }
    return sum;
}

// Weights of each clip channel in a stereo output's left and right, in WAV's channel order
// (front left, front right, centre, low frequency, back or side pairs). The low-frequency
// channel is left out, as home players do; each side is scaled so that it cannot clip.
struct StereoWeights {
    std::array<float, 8> left{};
    std::array<float, 8> right{};
};

StereoWeights stereoWeights(int channels) {
    constexpr float kHalfPower = 0.7071F;
    StereoWeights weights;
    const auto set = [&](int channel, float left, float right) {
        weights.left.at(static_cast<std::size_t>(channel)) = left;
        weights.right.at(static_cast<std::size_t>(channel)) = right;
    };
    set(0, 1.0F, 0.0F);
    set(1, 0.0F, 1.0F);
    switch (channels) {
        case 3:  // front pair, low frequency
            break;
        case 4:  // front pair, back pair
            set(2, kHalfPower, 0.0F);
            set(3, 0.0F, kHalfPower);
            break;
        case 5:  // front pair, low frequency, back pair
            set(3, kHalfPower, 0.0F);
            set(4, 0.0F, kHalfPower);
            break;
        case 6:  // front pair, centre, low frequency, back pair
            set(2, kHalfPower, kHalfPower);
            set(4, kHalfPower, 0.0F);
            set(5, 0.0F, kHalfPower);
            break;
        case 7:  // front pair, centre, low frequency, back centre, side pair
            set(2, kHalfPower, kHalfPower);
            set(4, 0.5F, 0.5F);
            set(5, kHalfPower, 0.0F);
            set(6, 0.0F, kHalfPower);
            break;
        case 8:  // front pair, centre, low frequency, back pair, side pair
            set(2, kHalfPower, kHalfPower);
            set(4, kHalfPower, 0.0F);
            set(5, 0.0F, kHalfPower);
            set(6, kHalfPower, 0.0F);
            set(7, 0.0F, kHalfPower);
            break;
        default:
            break;
    }
    const auto normalise = [](std::array<float, 8>& side) {
        const float sum = std::accumulate(side.begin(), side.end(), 0.0F);
        for (float& weight : side) {
            weight /= sum;
        }
    };
    normalise(weights.left);
    normalise(weights.right);
    return weights;
}

std::vector<float> inOutputChannels(std::vector<float> samples, int channels, int outputChannels) {
    if (channels == outputChannels || channels == 1) {
        return samples;
    }
    const auto from = static_cast<std::size_t>(channels);
    const auto to = static_cast<std::size_t>(outputChannels);
    const std::size_t frames = samples.size() / from;
    std::vector<float> mixed(frames * to);
    if (outputChannels == 2 && channels <= 8) {
        const StereoWeights weights = stereoWeights(channels);
        for (std::size_t frame = 0; frame < frames; ++frame) {
            float left = 0.0F;
            float right = 0.0F;
            for (std::size_t channel = 0; channel < from; ++channel) {
                const float sample = samples[frame * from + channel];
                left += weights.left.at(channel) * sample;
                right += weights.right.at(channel) * sample;
            }
            mixed[frame * 2] = left;
            mixed[frame * 2 + 1] = right;
        }
        return mixed;
    }
    for (std::size_t frame = 0; frame < frames; ++frame) {
        for (std::size_t channel = 0; channel < to; ++channel) {
            mixed[frame * to + channel] = samples[frame * from + channel % from];
        }
    }
    return mixed;
}

std::int16_t toSample(float value) {
    const float scaled = std::clamp(value * 32768.0F, -32768.0F, 32767.0F);
    return static_cast<std::int16_t>(std::lrint(scaled));
}

}  // namespace

ClipConverter::ClipConverter(std::vector<float> samples, int channels, int sampleRate,
                             int outputChannels, int outputRate)
    : outputChannels_(channels == 1 ? 1 : outputChannels) {
    frames_ = inOutputChannels(std::move(samples), channels, outputChannels_);
    const auto common = std::gcd(sampleRate, outputRate);
    inputRate_ = static_cast<std::uint64_t>(sampleRate / common);
    outputRate_ = static_cast<std::uint64_t>(outputRate / common);
    inputFrames_ = frames_.size() / static_cast<std::size_t>(outputChannels_);
    outputFrames_ = static_cast<std::size_t>(
        (static_cast<std::uint64_t>(inputFrames_) * outputRate_ + inputRate_ / 2) / inputRate_);
    if (inputRate_ == outputRate_) {
        return;  // the same rate: every frame as it is
    }
    cutoff_ = 0.5 * kPassFraction *
              std::min(1.0, static_cast<double>(outputRate_) / static_cast<double>(inputRate_));
    halfTaps_ = static_cast<int>(std::ceil(kZeroCrossings / (2.0 * cutoff_)));
    phases_ = outputRate_;
    if (phases_ <= kMostTabledPhases) {
        std::vector<float> taps;
        kernels_.reserve(phases_ * 2 * static_cast<std::size_t>(halfTaps_));
        for (std::uint64_t phase = 0; phase < phases_; ++phase) {
            kernelFor(phase, taps);
            kernels_.insert(kernels_.end(), taps.begin(), taps.end());
        }
    }
}

// The filter's taps for input frames ip - halfTaps_ + 1 to ip + halfTaps_, where the output
// frame lies |phase| / outputRate_ of an input frame after ip; they add up to one, so a
// constant stays the same constant.
void ClipConverter::kernelFor(std::uint64_t phase, std::vector<float>& taps) const {
    const double fraction = static_cast<double>(phase) / static_cast<double>(outputRate_);
    const double windowNorm = besselI0(kKaiserBeta);
    taps.resize(2 * static_cast<std::size_t>(halfTaps_));
    double sum = 0.0;
    std::vector<double> weights(taps.size());
    for (int tap = 0; tap < 2 * halfTaps_; ++tap) {
        const double distance = static_cast<double>(tap - halfTaps_ + 1) - fraction;
        const double reach = distance / static_cast<double>(halfTaps_);
        double weight = 0.0;
        if (std::abs(reach) < 1.0) {
            const double argument = 2.0 * kPi * cutoff_ * distance;
            const double sinc = argument == 0.0 ? 1.0 : std::sin(argument) / argument;
            weight = sinc * besselI0(kKaiserBeta * std::sqrt(1.0 - reach * reach)) / windowNorm;
        }
        weights[static_cast<std::size_t>(tap)] = weight;
        sum += weight;
    }
    for (std::size_t tap = 0; tap < taps.size(); ++tap) {
        taps[tap] = static_cast<float>(weights[tap] / sum);
    }
}

float ClipConverter::inputSample(std::int64_t frame, int channel) const {
    if (frame < 0 || frame >= static_cast<std::int64_t>(inputFrames_)) {
        return 0.0F;
    }
    return frames_[static_cast<std::size_t>(frame) * static_cast<std::size_t>(outputChannels_) +
                   static_cast<std::size_t>(channel)];
}

void ClipConverter::convert(std::size_t first, std::size_t count,
                            std::vector<std::int16_t>& out) const {
    const std::size_t end = std::min(outputFrames_, first + std::min(count, outputFrames_));
    const auto channels = static_cast<std::size_t>(outputChannels_);
    if (halfTaps_ == 0) {
        for (std::size_t index = first * channels; index < end * channels; ++index) {
            out.push_back(toSample(frames_[index]));
        }
        return;
    }
    const auto width = 2 * static_cast<std::size_t>(halfTaps_);
    std::vector<float> computed;
    for (std::size_t frame = first; frame < end; ++frame) {
        const std::uint64_t position = static_cast<std::uint64_t>(frame) * inputRate_;
        const auto before = static_cast<std::int64_t>(position / outputRate_);
        const std::uint64_t phase = position % outputRate_;
        const float* taps = nullptr;
        if (kernels_.empty()) {
            kernelFor(phase, computed);
            taps = computed.data();
        } else {
            taps = kernels_.data() + phase * width;
        }
        const std::int64_t firstInput = before - halfTaps_ + 1;
        const bool inside = firstInput >= 0 && firstInput + static_cast<std::int64_t>(width) <=
                                                   static_cast<std::int64_t>(inputFrames_);
        if (inside && channels == 2) {
            const float* source = frames_.data() + static_cast<std::size_t>(firstInput) * 2;
            // Two sums a side, so that the additions need not wait for each other.
            std::array<float, 4> sums{};
            std::size_t tap = 0;
            for (; tap + 1 < width; tap += 2) {
                sums[0] += taps[tap] * source[tap * 2];
                sums[1] += taps[tap] * source[tap * 2 + 1];
                sums[2] += taps[tap + 1] * source[tap * 2 + 2];
                sums[3] += taps[tap + 1] * source[tap * 2 + 3];
            }
            for (; tap < width; ++tap) {
                sums[0] += taps[tap] * source[tap * 2];
                sums[1] += taps[tap] * source[tap * 2 + 1];
            }
            out.push_back(toSample(sums[0] + sums[2]));
            out.push_back(toSample(sums[1] + sums[3]));
            continue;
        }
        for (std::size_t channel = 0; channel < channels; ++channel) {
            float sum = 0.0F;
            if (inside) {
                const float* source =
                    frames_.data() + static_cast<std::size_t>(firstInput) * channels + channel;
                for (std::size_t tap = 0; tap < width; ++tap) {
                    sum += taps[tap] * source[tap * channels];
                }
            } else {
                for (std::size_t tap = 0; tap < width; ++tap) {
                    sum += taps[tap] * inputSample(firstInput + static_cast<std::int64_t>(tap),
                                                   static_cast<int>(channel));
                }
            }
            out.push_back(toSample(sum));
        }
    }
}

}  // namespace zentavo
