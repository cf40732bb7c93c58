#include "voice/audio/sdl_clip_cache.h"

#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <utility>
#include <vector>

#include "common/regular_file.h"
#include "voice/clip_catalogue.h"
#include "voice/clip_names.h"

namespace zentavo {
namespace {

// How much the background decoding of a voice folder may keep: a bundled voice takes about
// 2.5 MB; a folder of huge clips stops being prepared there and its clips decode when opened.
constexpr std::uint64_t kPreparedBytesBudget = 128ULL << 20;
// Samples handed to the format converter at a time, so that its buffers stay small.
constexpr int kConversionChunkBytes = 64 << 10;

std::int64_t modifiedNanos(const struct stat& info) {
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

// A clip file opened for reading, only ever a regular one.
class ClipFile {
  public:
    explicit ClipFile(const std::string& path) : file_(path) {}

    ClipStatus status() const {
        if (file_.isOpen()) {
            return ClipStatus::Open;
        }
        return file_.isMissing() ? ClipStatus::Missing : ClipStatus::Unreadable;
    }
    std::uint64_t size() const { return file_.size(); }

    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> into) const {
        std::size_t done = 0;
        while (done < into.size()) {
            const ssize_t count = ::pread(file_.descriptor(), into.data() + done,
                                          into.size() - done, static_cast<off_t>(offset + done));
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                break;
            }
            done += static_cast<std::size_t>(count);
        }
        return done;
    }

    WaveLayout layout() const {
        return inspectWave([this](std::uint64_t offset,
                                  std::span<std::uint8_t> into) { return readAt(offset, into); },
                           file_.size());
    }

  private:
    const RegularFile file_;
};

struct SdlWave {
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 bytes = 0;
    SdlWave() = default;
    ~SdlWave() { SDL_FreeWAV(samples); }
    SdlWave(const SdlWave&) = delete;
    SdlWave& operator=(const SdlWave&) = delete;
};

std::optional<std::vector<std::int16_t>> convert(const SdlWave& wave, int channels,
                                                 int sampleRate) {
    const std::unique_ptr<SDL_AudioStream, decltype(&SDL_FreeAudioStream)> stream(
        SDL_NewAudioStream(wave.spec.format, wave.spec.channels, wave.spec.freq, AUDIO_S16SYS,
                           static_cast<Uint8>(channels), sampleRate),
        SDL_FreeAudioStream);
    if (!stream) {
        return std::nullopt;
    }
    const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(wave.spec.format) / 8) *
                           static_cast<int>(wave.spec.channels);
    const int chunkBytes = kConversionChunkBytes - kConversionChunkBytes % frameBytes;
    for (Uint32 offset = 0; offset < wave.bytes; offset += static_cast<Uint32>(chunkBytes)) {
        const auto count = static_cast<int>(
            std::min<Uint32>(static_cast<Uint32>(chunkBytes), wave.bytes - offset));
        if (SDL_AudioStreamPut(stream.get(), wave.samples + offset, count) != 0) {
            return std::nullopt;
        }
    }
    if (SDL_AudioStreamFlush(stream.get()) != 0) {
        return std::nullopt;
    }
    // Exactly the converted samples, without the converter's slack.
    std::vector<std::int16_t> samples(
        static_cast<std::size_t>(SDL_AudioStreamAvailable(stream.get())) / sizeof(std::int16_t));
    const int got = SDL_AudioStreamGet(stream.get(), samples.data(),
                                       static_cast<int>(samples.size() * sizeof(std::int16_t)));
    if (got < 0) {
        return std::nullopt;
    }
    samples.resize(static_cast<std::size_t>(got) / sizeof(std::int16_t));
    return samples;
}

bool isVoiceClipName(const std::string& name) {
    constexpr std::string_view kSuffix = ".wav";
    if (name.size() < 3 + kSuffix.size() || !name.ends_with(kSuffix)) {
        return false;
    }
    int number = -1;
    const char* const first = name.data();
    const auto [end, error] = std::from_chars(first, first + 3, number);
    if (error != std::errc() || end != first + 3 || !isCatalogueClip(number)) {
        return false;
    }
    const std::string_view rest(end, name.size() - 3 - kSuffix.size());
    if (rest.empty()) {
        return true;
    }
    return rest.size() == 2 && rest[0] == '-' && rest[1] >= '1' && rest[1] <= '0' + kAlternateClips;
}

}  // namespace

ClipStatus checkWaveBytes(std::span<const std::uint8_t> bytes, const OutputFormat& output) {
    return checkDecodable(inspectWave(bytes), output);
}

DecodedClip decodeClipFile(const std::string& path, const std::optional<OutputFormat>& output) {
    const ClipFile file(path);
    if (file.status() != ClipStatus::Open) {
        return {file.status(), {}};
    }
    const WaveLayout layout = file.layout();
    if (const ClipStatus status = checkDecodable(layout, output.value_or(OutputFormat{}));
        status != ClipStatus::Open) {
        return {status, {}};
    }
    std::vector<std::uint8_t> data(static_cast<std::size_t>(layout.dataBytes));
    data.resize(file.readAt(layout.dataOffset, data));
    const std::vector<std::uint8_t> wave = canonicalWave(layout, data);
    data = {};
    SDL_RWops* const source = SDL_RWFromConstMem(wave.data(), static_cast<int>(wave.size()));
    if (source == nullptr) {
        return {ClipStatus::Unreadable, {}};
    }
    SdlWave decoded;
    if (SDL_LoadWAV_RW(source, 1, &decoded.spec, &decoded.samples, &decoded.bytes) == nullptr) {
        return {ClipStatus::Damaged, {}};
    }
    if (!output) {
        return {ClipStatus::Open, {}};
    }
    // A mono clip stays mono: the mixer sounds it on every channel.
    const int channels = decoded.spec.channels == 1 ? 1 : output->channels;
    auto samples = convert(decoded, channels, output->sampleRate);
    if (!samples) {
        return {ClipStatus::Damaged, {}};
    }
    return {ClipStatus::Open, std::move(*samples), channels};
}

ClipCache::ClipCache(std::optional<OutputFormat> output)
    : output_(output), decoder_([this](const std::stop_token& stop) {
          decodeLoop(stop);
          // SDL keeps its error texts per thread, and frees them only for threads it made.
          SDL_TLSCleanup();
      }) {}

ClipCache::~ClipCache() {
    decoder_.request_stop();
    wake_.notify_all();
}

CachedClip ClipCache::open(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        const std::lock_guard lock(mutex_);
        entries_.erase(path);
        return {isMissingFileError(error) ? ClipStatus::Missing : ClipStatus::Unreadable, nullptr};
    }
    // Reading a pipe or a device could block for ever.
    if (!S_ISREG(info.st_mode)) {
        const std::lock_guard lock(mutex_);
        entries_.erase(path);
        return {ClipStatus::Unreadable, nullptr};
    }
    const FileStamp stamp{info.st_dev, info.st_ino, info.st_size, modifiedNanos(info)};
    {
        const std::lock_guard lock(mutex_);
        if (const auto found = entries_.find(path);
            found != entries_.end() && found->second.stamp == stamp) {
            return {found->second.status, found->second.samples};
        }
    }
    return openCold(path, stamp);
}

CachedClip ClipCache::openCold(const std::string& path, const FileStamp& stamp) {
    const ClipFile file(path);
    if (file.status() != ClipStatus::Open) {
        // Permissions can change without touching the stamp; look again next time.
        const std::lock_guard lock(mutex_);
        entries_.erase(path);
        return {file.status(), nullptr};
    }
    const ClipStatus status = checkDecodable(file.layout(), output_.value_or(OutputFormat{}));
    const std::lock_guard lock(mutex_);
    if (status != ClipStatus::Open) {
        entries_.insert_or_assign(path, Entry{stamp, status, nullptr});
        return {status, nullptr};
    }
    auto samples = std::make_shared<ClipSamples>();
    entries_.insert_or_assign(path, Entry{stamp, status, samples});
    jobs_.push_back({path, samples});
    wake_.notify_all();
    return {status, std::move(samples)};
}

void ClipCache::prepareFolder(const std::string& folder) {
    const std::lock_guard lock(mutex_);
    folders_.push_back(folder);
    wake_.notify_all();
}

void ClipCache::clear() {
    const std::lock_guard lock(mutex_);
    entries_.clear();
}

std::uint64_t ClipCache::decodedBytes() {
    const std::lock_guard lock(mutex_);
    std::uint64_t bytes = 0;
    for (const auto& [path, entry] : entries_) {
        if (entry.samples && entry.samples->state() == ClipSamples::State::Ready) {
            bytes += entry.samples->samples().size_bytes();
        }
    }
    return bytes;
}

void ClipCache::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !busy_ && jobs_.empty() && folders_.empty(); });
}

void ClipCache::decodeLoop(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        if (!jobs_.empty()) {
            const Job job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            lock.unlock();
            decode(job);
            lock.lock();
        } else if (!folders_.empty()) {
            const std::string folder = std::move(folders_.front());
            folders_.pop_front();
            busy_ = true;
            lock.unlock();
            prepare(folder, stop);
            lock.lock();
        } else {
            busy_ = false;
            idle_.notify_all();
            wake_.wait(lock, stop, [this] { return !jobs_.empty() || !folders_.empty(); });
        }
    }
    busy_ = false;
    idle_.notify_all();
}

void ClipCache::decode(const Job& job) {
    DecodedClip decoded = decodeClipFile(job.path, output_);
    if (decoded.status == ClipStatus::Open) {
        job.samples->publish(std::move(decoded.samples), decoded.channels);
        return;
    }
    job.samples->fail();
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(job.path);
    if (found == entries_.end() || found->second.samples != job.samples) {
        return;  // opened afresh since
    }
    if (decoded.status == ClipStatus::Unreadable || decoded.status == ClipStatus::Missing) {
        entries_.erase(found);
    } else {
        found->second.status = decoded.status;
    }
}

// Opens each clip of the folder as a slot would, and decodes it before the next; opens asked
// for meanwhile by the slots go first.
void ClipCache::prepare(const std::string& folder, const std::stop_token& stop) {
    std::vector<std::string> paths;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (isVoiceClipName(name)) {
            // Named as the slots name it, so that their opens find it.
            paths.push_back(folder);
            paths.back().append("/").append(name);
        }
    }
    std::uint64_t preparedBytes = 0;
    for (const std::string& path : paths) {
        if (stop.stop_requested() || preparedBytes > kPreparedBytesBudget) {
            return;
        }
        const CachedClip clip = open(path);
        for (;;) {
            std::unique_lock lock(mutex_);
            if (jobs_.empty()) {
                break;
            }
            const Job job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            decode(job);
        }
        if (clip.samples && clip.samples->state() == ClipSamples::State::Ready) {
            preparedBytes += clip.samples->samples().size_bytes();
        }
    }
}

}  // namespace zentavo
