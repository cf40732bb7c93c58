#pragma once

#include <sys/stat.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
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
// to decode for. A decoding whose |cancelled| turned true on the way gives no samples.
struct DecodedClip {
    ClipStatus status = ClipStatus::Open;
    std::vector<std::int16_t> samples;
    int channels = 0;
    bool cancelled = false;
};
DecodedClip decodeClipFile(const std::string& path, const std::optional<OutputFormat>& output,
                           const std::function<bool()>& cancelled = {});

// A clip as an open finds it: its status, and its samples (perhaps still being decoded) when it
// opened and there is an audio device to decode for.
struct CachedClip {
    ClipStatus status = ClipStatus::Open;
    std::shared_ptr<const ClipSamples> samples;
};

// The decoded clips by path. An open on the user-interface thread never decodes: a clip known
// already costs no file-system call (a watch of its folder tells of every change, and the open
// only reads the watch's queue), and a new or changed one no more than its header, which a
// thread of the cache's own then decodes. A clip that the header shows to be fit opens at once;
// one that turns out undecodable plays as a clip of no samples and reports ClipStatus::Damaged
// from its next open on. Where no watch can be set (the system's limit, a linked file), the
// open compares the file's stat with the one it was decoded from.
//
// The cache keeps the chosen voice folder's clips: choosing another drops what the old one
// holds, stops its decoding, and keeps the total within kHeldBytesBudget.
class ClipCache {
  public:
    // Without an output there is no device: files are checked, and nothing is kept.
    explicit ClipCache(std::optional<OutputFormat> output);
    ~ClipCache();
    ClipCache(const ClipCache&) = delete;
    ClipCache& operator=(const ClipCache&) = delete;

    CachedClip open(const std::string& path);

    // How much decoded sound the cache holds at most: a bundled voice takes about 2.5 MB.
    static constexpr std::uint64_t kHeldBytesBudget = 128ULL << 20;

    // Makes |folder| the chosen voice folder: drops the clips of every other folder and the
    // decoding still to do for them, then decodes, in the background, every clip of a voice in
    // |folder| (its catalogue's numbers and their alternates) that is not decoded yet or has
    // changed.
    void prepareFolder(const std::string& folder);

    void clear();

    // The bytes of decoded samples the cache holds.
    std::uint64_t decodedBytes();

    // Returns once the decoder has nothing left to do; for tests and benchmarks.
    void waitUntilIdle();
    // How many clips the decoder has finished or given up since the cache was made; for tests.
    std::uint64_t decodingsEnded() const { return decodingsEnded_.load(); }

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
        bool watched = false;  // false: the stamp tells whether the file changed
        ClipStatus status = ClipStatus::Open;
        std::shared_ptr<ClipSamples> samples;
    };
    struct Job {
        std::string path;
        std::shared_ptr<ClipSamples> samples;
    };

    CachedClip openCold(const std::string& path);
    void decodeLoop(const std::stop_token& stop);
    void decode(const Job& job, const std::stop_token& stop);
    void prepare(const std::string& folder, std::uint64_t choice, const std::stop_token& stop);
    bool isChosen(const std::string& path) const;           // with mutex_ held
    void keepWithinBudget(const std::string& decodedPath);  // with mutex_ held
    bool watchFolderOf(const std::string& path);            // with mutex_ held
    void readWatch();                                       // with mutex_ held
    void forgetWatches();                                   // with mutex_ held

    const std::optional<OutputFormat> output_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::condition_variable idle_;
    std::unordered_map<std::string, Entry> entries_;
    std::deque<Job> jobs_;
    std::optional<std::string> folderToPrepare_;
    std::string chosenFolder_;              // "" until one is chosen: every clip is kept
    std::atomic<std::uint64_t> choice_{0};  // counts the folder choices
    std::atomic<std::uint64_t> decodingsEnded_{0};
    bool busy_ = false;
    // The watch of the clips' folders: its descriptor, and the prefixes ("folder/") of the
    // entries each watched folder holds.
    int watch_ = -1;
    std::unordered_map<int, std::vector<std::string>> watchedPrefixes_;
    std::jthread decoder_;  // last: it stops and joins before the rest goes
};

}  // namespace zentavo
