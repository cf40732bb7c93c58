#pragma once

#include <sys/stat.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>

#include "voice/audio/clip_mixer.h"
#include "voice/audio/wave_header.h"

namespace zentavo {

// The status a file's bytes earn as a WAV clip before decoding, for |output| (the default
// device format when there is none): ClipStatus::Open when a decoder may be given them.
ClipStatus checkWaveBytes(std::span<const std::uint8_t> bytes, const OutputFormat& output = {});

// What decoding a clip file gives: its status, and its samples at the output's rate in 16 bits
// (mono for a mono clip, else in the output's channels) when it opened and there was an output
// to decode for.
struct DecodedClip {
    ClipStatus status = ClipStatus::Open;
    std::vector<std::int16_t> samples;
    int channels = 0;
};
DecodedClip decodeClipFile(const std::string& path, const std::optional<OutputFormat>& output);

// A clip as an open finds it: its status, and its samples (perhaps still being decoded) when it
// opened and there is an audio device to decode for.
struct CachedClip {
    ClipStatus status = ClipStatus::Open;
    std::shared_ptr<const ClipSamples> samples;
};

// The decoded clips by path. An open on the user-interface thread never decodes: it costs one
// stat call for a clip known already, and reads no more than the header of a new or changed
// one, which a thread of the cache's own then decodes. A clip that the header shows to be fit
// opens at once; one that turns out undecodable plays as a clip of no samples and reports
// ClipStatus::Damaged from its next open on.
class ClipCache {
  public:
    // Without an output there is no device: files are checked, and nothing is kept.
    explicit ClipCache(std::optional<OutputFormat> output);
    ~ClipCache();
    ClipCache(const ClipCache&) = delete;
    ClipCache& operator=(const ClipCache&) = delete;

    CachedClip open(const std::string& path);

    // Decodes, in the background, every clip of a voice in |folder| (its catalogue's numbers
    // and their alternates) that is not decoded yet or has changed.
    void prepareFolder(const std::string& folder);

    void clear();

    // The bytes of decoded samples the cache holds.
    std::uint64_t decodedBytes();

    // Returns once the decoder has nothing left to do; for tests and benchmarks.
    void waitUntilIdle();

  private:
    struct FileStamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        std::int64_t modifiedNanos = 0;
        bool operator==(const FileStamp&) const = default;
    };
    struct Entry {
        FileStamp stamp;
        ClipStatus status = ClipStatus::Open;
        std::shared_ptr<ClipSamples> samples;
    };
    struct Job {
        std::string path;
        std::shared_ptr<ClipSamples> samples;
    };

    CachedClip openCold(const std::string& path, const FileStamp& stamp);
    void decodeLoop(const std::stop_token& stop);
    void decode(const Job& job);
    void prepare(const std::string& folder, const std::stop_token& stop);

    const std::optional<OutputFormat> output_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable idle_;
    std::unordered_map<std::string, Entry> entries_;
    std::deque<Job> jobs_;
    std::deque<std::string> folders_;
    bool busy_ = false;
    std::jthread decoder_;  // last: it stops and joins before the rest goes
};

}  // namespace zentavo
