#pragma once

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/temporary_folder.h"
#include "voice/audio/sdl_audio.h"

namespace zentavo::testing {

// Clips are stereo 16-bit at the engine's rate, so they reach the output unconverted, and
// each holds one constant level: the rendered output then shows which clip sounded when.
inline constexpr int kFixtureRate = 44100;
inline constexpr int kFixtureChannels = 2;

inline void appendLittleEndian(std::string& bytes, std::uint32_t value, int width) {
    for (int byte = 0; byte < width; ++byte) {
        bytes.push_back(static_cast<char>((value >> (8 * byte)) & 0xff));
    }
}

// The shape of a WAV header.
struct WaveFormat {
    int channels = kFixtureChannels;
    int sampleRate = kFixtureRate;
    int bitsPerSample = 16;
    std::uint16_t encoding = 1;  // PCM
};

// A RIFF/WAVE header with a format chunk and the head of a data chunk of |declaredDataBytes|,
// whatever follows it in the file.
inline std::string waveHeader(const WaveFormat& format, std::uint32_t declaredDataBytes) {
    const auto blockAlign = static_cast<std::uint32_t>(format.channels * format.bitsPerSample / 8);
    std::string bytes = "RIFF";
    appendLittleEndian(bytes, 36 + declaredDataBytes, 4);
    bytes += "WAVEfmt ";
    appendLittleEndian(bytes, 16, 4);
    appendLittleEndian(bytes, format.encoding, 2);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(format.channels), 2);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(format.sampleRate), 4);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(format.sampleRate) * blockAlign, 4);
    appendLittleEndian(bytes, blockAlign, 2);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(format.bitsPerSample), 2);
    bytes += "data";
    appendLittleEndian(bytes, declaredDataBytes, 4);
    return bytes;
}

// The bytes of a PCM WAV file holding |samples| as interleaved stereo frames.
inline std::string stereoWave(const std::vector<std::int16_t>& samples) {
    std::string bytes = waveHeader({}, static_cast<std::uint32_t>(samples.size() * 2));
    for (const std::int16_t sample : samples) {
        appendLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
    }
    return bytes;
}

// The bytes of a PCM WAV file holding |frames| stereo frames of |level|.
inline std::string constantWave(std::int16_t level, int frames) {
    return stereoWave(
        std::vector<std::int16_t>(static_cast<std::size_t>(frames) * kFixtureChannels, level));
}

// Interleaved stereo frames of a sine at |peak|, both channels alike.
inline std::vector<std::int16_t> sineSamples(double peak, double hertz, int frames) {
    std::vector<std::int16_t> samples;
    for (int frame = 0; frame < frames; ++frame) {
        const auto value = static_cast<std::int16_t>(
            std::lround(peak * std::sin(2.0 * M_PI * hertz * frame / kFixtureRate)));
        samples.insert(samples.end(), kFixtureChannels, value);
    }
    return samples;
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
}

// Stands in for the user-interface thread's event queue: the engine posts from the mixer's
// thread, and the test runs what was posted on its own thread, one function at a time.
class PostedQueue {
  public:
    SdlAudio::Poster poster() {
        return [this](std::function<void()> function) {
            const std::lock_guard lock(mutex_);
            pending_.push_back(std::move(function));
        };
    }

    // Runs what is queued now, one at a time; returns how many ran.
    int runPending() {
        int ran = 0;
        while (auto next = takeNext()) {
            next();
            ++ran;
        }
        return ran;
    }

    // Keeps running what arrives until |done| holds or |timeout| has passed.
    bool runUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            if (runPending() == 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        return true;
    }

    void runFor(std::chrono::milliseconds duration) {
        runUntil([] { return false; }, duration);
    }

  private:
    std::function<void()> takeNext() {
        const std::lock_guard lock(mutex_);
        if (pending_.empty()) {
            return {};
        }
        auto next = std::move(pending_.front());
        pending_.pop_front();
        return next;
    }

    std::mutex mutex_;
    std::deque<std::function<void()>> pending_;
};

// Sends SDL's output to a raw file instead of a sound card, at the pace of a real one.
class DiskAudioOutput {
  public:
    DiskAudioOutput() : file_(folder_.file("rendered.raw")) {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    }

    // What the device played, left channel only; read after the engine has gone.
    std::vector<std::int16_t> renderedLeft() const {
        std::ifstream file(file_, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>()};
        std::vector<std::int16_t> left;
        const std::size_t frameBytes = std::size_t{kFixtureChannels} * 2;
        for (std::size_t offset = 0; offset + frameBytes <= bytes.size(); offset += frameBytes) {
            left.push_back(
                static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                          static_cast<std::uint8_t>(bytes[offset + 1]) << 8));
        }
        return left;
    }

  private:
    TemporaryFolder folder_;
    std::string file_;
};

// A run of frames at one level in the rendered output; silence is not a segment.
struct Segment {
    std::int16_t level;
    std::size_t firstFrame;
    std::size_t frames;
    std::size_t endFrame() const { return firstFrame + frames; }
};

inline std::vector<Segment> segmentsOf(const std::vector<std::int16_t>& samples) {
    std::vector<Segment> segments;
    for (std::size_t frame = 0; frame < samples.size(); ++frame) {
        const std::int16_t level = samples[frame];
        if (level == 0) {
            continue;
        }
        if (!segments.empty() && segments.back().level == level &&
            segments.back().endFrame() == frame) {
            ++segments.back().frames;
        } else {
            segments.push_back({level, frame, 1});
        }
    }
    return segments;
}

inline std::vector<std::int16_t> levelsOf(const std::vector<Segment>& segments) {
    std::vector<std::int16_t> levels;
    levels.reserve(segments.size());
    for (const auto& segment : segments) {
        levels.push_back(segment.level);
    }
    return levels;
}

}  // namespace zentavo::testing
