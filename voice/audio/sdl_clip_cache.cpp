#include "voice/audio/sdl_clip_cache.h"

#include <SDL.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "common/regular_file.h"
#include "voice/audio/clip_converter.h"
#include "voice/clip_catalogue.h"
#include "voice/clip_names.h"

namespace zentavo {
namespace {

// Output frames converted between two looks at whether the decoding is still wanted: about
// 0.4 s of sound, a few milliseconds of work.
constexpr std::size_t kConversionBlockFrames = 16 << 10;
// Bytes read from a clip file between two such looks.
constexpr std::size_t kReadBlockBytes = 4 << 20;
// What the watch reports of a folder: any change to a file's contents, its permissions or its
// name, and the folder's own going.
constexpr std::uint32_t kWatchedEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE |
                                         IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                         IN_MOVE_SELF;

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
    int descriptor() const { return file_.descriptor(); }

    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> into,
                       const std::function<bool()>& cancelled = {}) const {
        std::size_t done = 0;
        std::size_t nextLook = kReadBlockBytes;
        while (done < into.size()) {
            if (done >= nextLook) {
                if (cancelled && cancelled()) {
                    break;
                }
                nextLook += kReadBlockBytes;
            }
            const ssize_t count = ::pread(file_.descriptor(), into.data() + done,
                                          std::min(into.size() - done, kReadBlockBytes),
                                          static_cast<off_t>(offset + done));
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

// The decoded samples as floats of full scale 1; SDL's WAV reader gives 8-bit unsigned, 16 and
// 32-bit signed, and 32-bit float samples.
std::optional<std::vector<float>> floatSamples(const SdlWave& wave) {
    const SDL_AudioFormat format = wave.spec.format;
    const auto width = static_cast<std::size_t>(SDL_AUDIO_BITSIZE(format) / 8);
    if ((width != 1 && width != 2 && width != 4) || (SDL_AUDIO_ISFLOAT(format) && width != 4)) {
        return std::nullopt;
    }
    const std::size_t count = wave.bytes / width;
    std::vector<float> samples(count);
    if (format == AUDIO_S16SYS) {  // what most clips hold
        for (std::size_t index = 0; index < count; ++index) {
            std::int16_t sample = 0;
            std::memcpy(&sample, wave.samples + index * width, sizeof sample);
            samples[index] = static_cast<float>(sample) / 32768.0F;
        }
        return samples;
    }
    const bool bigEndian = SDL_AUDIO_ISBIGENDIAN(format);
    for (std::size_t index = 0; index < count; ++index) {
        const Uint8* const bytes = wave.samples + index * width;
        std::uint32_t bits = 0;
        for (std::size_t byte = 0; byte < width; ++byte) {
            const std::size_t from = bigEndian ? width - 1 - byte : byte;
            bits |= static_cast<std::uint32_t>(bytes[from]) << (8 * byte);
        }
        float value = 0.0F;
        if (SDL_AUDIO_ISFLOAT(format)) {
            value = std::bit_cast<float>(bits);
            value = std::isfinite(value) ? std::clamp(value, -1.0F, 1.0F) : 0.0F;
        } else if (width == 1) {
            value = SDL_AUDIO_ISSIGNED(format)
                        ? static_cast<float>(static_cast<std::int8_t>(bits)) / 128.0F
                        : (static_cast<float>(bits) - 128.0F) / 128.0F;
        } else if (width == 2) {
            value = SDL_AUDIO_ISSIGNED(format)
                        ? static_cast<float>(static_cast<std::int16_t>(bits)) / 32768.0F
                        : (static_cast<float>(bits) - 32768.0F) / 32768.0F;
        } else {
            value = static_cast<float>(static_cast<double>(static_cast<std::int32_t>(bits)) /
                                       2147483648.0);
        }
        samples[index] = value;
    }
    return samples;
}

// Converts the clip block by block, so that a cancelled decoding stops within one block.
std::optional<std::vector<std::int16_t>> convert(const ClipConverter& converter,
                                                 const std::function<bool()>& cancelled) {
    std::vector<std::int16_t> samples;
    samples.reserve(converter.outputFrames() *
                    static_cast<std::size_t>(converter.outputChannels()));
    for (std::size_t first = 0; first < converter.outputFrames(); first += kConversionBlockFrames) {
        if (cancelled && cancelled()) {
            return std::nullopt;
        }
        converter.convert(first, kConversionBlockFrames, samples);
    }
    return samples;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".")
                                      : path.substr(0, std::max<std::size_t>(slash, 1));
}

// What an entry's key starts with when its file lies in the folder named so.
std::string prefixOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withoutTrailingSlashes(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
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

DecodedClip decodeClipFile(const std::string& path, const std::optional<OutputFormat>& output,
                           const std::function<bool()>& cancelled) {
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
    data.resize(file.readAt(layout.dataOffset, data, cancelled));
    if (cancelled && cancelled()) {
        return {ClipStatus::Open, {}, 0, true};
    }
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
    const int channels = decoded.spec.channels == 1 ? 1 : output->channels;
    if (decoded.spec.format == AUDIO_S16SYS && decoded.spec.freq == output->sampleRate &&
        decoded.spec.channels == channels) {
        // Already in the output's format: copied as it is.
        std::vector<std::int16_t> samples(decoded.bytes / sizeof(std::int16_t));
        if (!samples.empty()) {  // a clip of no samples may come without a buffer
            std::memcpy(samples.data(), decoded.samples, samples.size() * sizeof(std::int16_t));
        }
        return {ClipStatus::Open, std::move(samples), channels};
    }
    auto floats = floatSamples(decoded);
    if (!floats || decoded.spec.channels == 0) {
        return {ClipStatus::Damaged, {}};
    }
    // The whole clip goes through one converter: SDL's stream converter, fed in pieces, starts
    // its resampling afresh at every piece and clicks there.
    const ClipConverter converter(std::move(*floats), decoded.spec.channels, decoded.spec.freq,
                                  output->channels, output->sampleRate);
    auto samples = convert(converter, cancelled);
    if (!samples) {
        return {ClipStatus::Open, {}, 0, true};
    }
    // A mono clip stays mono: the mixer sounds it on every channel.
    return {ClipStatus::Open, std::move(*samples), converter.outputChannels()};
}

ClipCache::ClipCache(std::optional<OutputFormat> output)
    : output_(output),
      watch_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
      decoder_([this](const std::stop_token& stop) {
          decodeLoop(stop);
          // SDL keeps its error texts per thread, and frees them only for threads it made.
          SDL_TLSCleanup();
      }) {}

ClipCache::~ClipCache() {
    decoder_.request_stop();
    wake_.notify_all();
    decoder_.join();
    if (watch_ >= 0) {
        ::close(watch_);
    }
}

CachedClip ClipCache::open(const std::string& path) {
    FileStamp stamp;
    {
        const std::lock_guard lock(mutex_);
        readWatch();
        const auto found = entries_.find(path);
        if (found == entries_.end()) {
            return openCold(path);
        }
        if (found->second.watched) {
            return {found->second.status, found->second.samples};
        }
        stamp = found->second.stamp;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
        FileStamp{info.st_dev, info.st_ino, info.st_size, modifiedNanos(info)} == stamp) {
        const std::lock_guard lock(mutex_);
        if (const auto found = entries_.find(path);
            found != entries_.end() && found->second.stamp == stamp) {
            return {found->second.status, found->second.samples};
        }
    }
    const std::lock_guard lock(mutex_);
    return openCold(path);
}

// With mutex_ held. The watch is set before the file is looked at, so that no change after the
// look goes unnoticed.
CachedClip ClipCache::openCold(const std::string& path) {
    entries_.erase(path);
    const bool watched = watchFolderOf(path);
    // Only a regular file opens: reading a pipe or a device could block for ever.
    const ClipFile file(path);
    if (file.status() != ClipStatus::Open) {
        // Permissions can change without touching the stamp; look again next time.
        return {file.status(), nullptr};
    }
    struct stat info {};
    if (::fstat(file.descriptor(), &info) != 0) {
        return {ClipStatus::Unreadable, nullptr};
    }
    const FileStamp stamp{info.st_dev, info.st_ino, info.st_size, modifiedNanos(info)};
    // A linked file changes where the watch does not look.
    struct stat link {};
    const bool isLink = watched && (::lstat(path.c_str(), &link) != 0 || S_ISLNK(link.st_mode));
    const ClipStatus status = checkDecodable(file.layout(), output_.value_or(OutputFormat{}));
    Entry entry{stamp, watched && !isLink, status, nullptr};
    if (status != ClipStatus::Open) {
        entries_.insert_or_assign(path, std::move(entry));
        return {status, nullptr};
    }
    auto samples = std::make_shared<ClipSamples>();
    entry.samples = samples;
    entries_.insert_or_assign(path, std::move(entry));
    jobs_.push_back({path, samples});
    wake_.notify_all();
    return {status, std::move(samples)};
}

bool ClipCache::watchFolderOf(const std::string& path) {
    if (watch_ < 0) {
        return false;
    }
    const int watched = ::inotify_add_watch(watch_, folderOf(path).c_str(), kWatchedEvents);
    if (watched < 0) {
        return false;
    }
    auto& prefixes = watchedPrefixes_[watched];
    if (std::ranges::find(prefixes, prefixOf(path)) == prefixes.end()) {
        prefixes.push_back(prefixOf(path));
    }
    return true;
}

// Drops the entries of every file that the watch reports changed; one read of its queue when
// nothing changed.
void ClipCache::readWatch() {
    if (watch_ < 0) {
        return;
    }
    // Not cleared first: an announcement opens a dozen clips, and read() fills what it returns.
    alignas(inotify_event) std::array<char, 16 << 10> buffer;
    for (;;) {
        const ssize_t got = ::read(watch_, buffer.data(), buffer.size());
        if (got <= 0) {
            return;
        }
        for (std::size_t offset = 0; offset < static_cast<std::size_t>(got);) {
            inotify_event event{};
            std::memcpy(&event, buffer.data() + offset, sizeof event);
            const char* const name = buffer.data() + offset + sizeof event;
            offset += sizeof event + event.len;
            if ((event.mask & IN_Q_OVERFLOW) != 0) {
                entries_.clear();  // changes were lost: every clip is looked at afresh
                continue;
            }
            const auto watched = watchedPrefixes_.find(event.wd);
            if (watched == watchedPrefixes_.end()) {
                continue;
            }
            if ((event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0) {
                std::erase_if(entries_, [&](const auto& item) {
                    return std::ranges::find(watched->second, prefixOf(item.first)) !=
                           watched->second.end();
                });
                if ((event.mask & IN_IGNORED) != 0) {
                    watchedPrefixes_.erase(watched);
                }
                continue;
            }
            if (event.len == 0) {
                continue;
            }
            const std::string changed(name);
            for (const std::string& prefix : watched->second) {
                entries_.erase(prefix + changed);
            }
        }
    }
}

void ClipCache::forgetWatches() {
    for (auto watched = watchedPrefixes_.begin(); watched != watchedPrefixes_.end();) {
        const bool inUse = std::ranges::any_of(entries_, [&](const auto& item) {
            return std::ranges::find(watched->second, prefixOf(item.first)) !=
                   watched->second.end();
        });
        if (inUse) {
            ++watched;
        } else {
            ::inotify_rm_watch(watch_, watched->first);
            watched = watchedPrefixes_.erase(watched);
        }
    }
}

bool ClipCache::isChosen(const std::string& path) const {
    return chosenFolder_.empty() || withoutTrailingSlashes(folderOf(path)) == chosenFolder_;
}

void ClipCache::prepareFolder(const std::string& folder) {
    std::vector<std::shared_ptr<ClipSamples>> abandoned;
    {
        const std::lock_guard lock(mutex_);
        readWatch();
        chosenFolder_ = withoutTrailingSlashes(folder);
        ++choice_;
        std::erase_if(entries_, [this](const auto& item) { return !isChosen(item.first); });
        forgetWatches();
        for (auto job = jobs_.begin(); job != jobs_.end();) {
            if (isChosen(job->path)) {
                ++job;
            } else {
                abandoned.push_back(std::move(job->samples));
                job = jobs_.erase(job);
            }
        }
        // Only the folder chosen last is worth preparing.
        folderToPrepare_ = folder;
        wake_.notify_all();
    }
    // A slot still holding one of these plays it as a clip of no samples.
    for (const auto& samples : abandoned) {
        samples->fail();
    }
}

void ClipCache::clear() {
    const std::lock_guard lock(mutex_);
    entries_.clear();
    forgetWatches();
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
    idle_.wait(lock, [this] { return !busy_ && jobs_.empty() && !folderToPrepare_; });
}

void ClipCache::decodeLoop(const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        if (!jobs_.empty()) {
            const Job job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            lock.unlock();
            decode(job, stop);
            lock.lock();
        } else if (folderToPrepare_) {
            const std::string folder = std::move(*folderToPrepare_);
            folderToPrepare_.reset();
            busy_ = true;
            const std::uint64_t choice = choice_.load();
            lock.unlock();
            prepare(folder, choice, stop);
            lock.lock();
        } else {
            busy_ = false;
            idle_.notify_all();
            wake_.wait(lock, stop, [this] { return !jobs_.empty() || folderToPrepare_; });
        }
    }
    busy_ = false;
    idle_.notify_all();
}

void ClipCache::decode(const Job& job, const std::stop_token& stop) {
    // A decoding stops when the program ends or the clip's folder is no longer the chosen one.
    // The choice read first: a folder chosen after it shows in the counter, one before it in
    // the check below.
    const std::uint64_t choice = choice_.load();
    {
        const std::lock_guard lock(mutex_);
        if (!isChosen(job.path)) {
            ++decodingsEnded_;
            job.samples->fail();
            return;
        }
    }
    const auto cancelled = [&] {
        if (stop.stop_requested()) {
            return true;
        }
        if (choice_.load() == choice) {
            return false;
        }
        const std::lock_guard lock(mutex_);
        return !isChosen(job.path);
    };
    DecodedClip decoded = decodeClipFile(job.path, output_, cancelled);
    ++decodingsEnded_;
    if (decoded.cancelled) {
        job.samples->fail();
        return;
    }
    if (decoded.status == ClipStatus::Open) {
        job.samples->publish(std::move(decoded.samples), decoded.channels);
        const std::lock_guard lock(mutex_);
        keepWithinBudget(job.path);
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

// Over the budget, the clips of other folders go first, then the clip just decoded: the slot
// that asked for it still plays it, and its next open decodes it again.
void ClipCache::keepWithinBudget(const std::string& decodedPath) {
    std::uint64_t held = 0;
    for (const auto& [path, entry] : entries_) {
        if (entry.samples && entry.samples->state() == ClipSamples::State::Ready) {
            held += entry.samples->samples().size_bytes();
        }
    }
    for (auto entry = entries_.begin(); held > kHeldBytesBudget && entry != entries_.end();) {
        if (entry->first != decodedPath && !isChosen(entry->first) && entry->second.samples &&
            entry->second.samples->state() == ClipSamples::State::Ready) {
            held -= entry->second.samples->samples().size_bytes();
            entry = entries_.erase(entry);
        } else {
            ++entry;
        }
    }
    if (held > kHeldBytesBudget) {
        entries_.erase(decodedPath);
    }
}

// Opens each clip of the folder as a slot would, and decodes it before the next; opens asked
// for meanwhile by the slots go first. Another folder's choice ends it.
void ClipCache::prepare(const std::string& folder, std::uint64_t choice,
                        const std::stop_token& stop) {
    const auto overtaken = [&] { return stop.stop_requested() || choice_.load() != choice; };
    std::vector<std::string> paths;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end;
         !error && entry != end && !overtaken(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (isVoiceClipName(name)) {
            // Named as the slots name it, so that their opens find it.
            paths.push_back(folder);
            paths.back().append("/").append(name);
        }
    }
    std::uint64_t preparedBytes = 0;
    for (const std::string& path : paths) {
        if (overtaken() || preparedBytes >= kHeldBytesBudget) {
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
            decode(job, stop);
        }
        if (clip.samples && clip.samples->state() == ClipSamples::State::Ready) {
            preparedBytes += clip.samples->samples().size_bytes();
        }
    }
}

}  // namespace zentavo
