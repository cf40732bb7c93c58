/*
 * Turns a path into a checked and, with an audio device, decoded clip, and remembers the result
 * until the file changes. Each open stats the file and compares its stamp with the stored one;
 * only on a difference are the bytes read, their chunk layout checked and the samples decoded.
 * Files that are malformed are remembered too, while those that could not be read are tried again
 * at the next open.
 */
#include "voice/sdl_clip_cache.h"

#include <SDL.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

#include "voice/sdl_audio.h"

namespace zentavo {
namespace {

constexpr std::size_t kRiffHeaderBytes = 12;
constexpr std::size_t kChunkHeaderBytes = 8;
constexpr std::uint32_t kFormatChunkMinimumBytes = 16;

// The length check makes this usable at an offset near or past the end of the file.
bool hasTag(std::span<const std::uint8_t> bytes, std::size_t offset, const char* tag) {
    return bytes.size() >= offset + 4 && std::memcmp(bytes.data() + offset, tag, 4) == 0;
}

// Does no bounds check: the caller must make sure that four bytes follow the offset.
std::uint32_t littleEndian32(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset]) |
           static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// A short read sets the end and fail flags but not bad(), so it still yields the bytes that
// arrived; only a failed open or a real read error gives no result.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path, off_t size) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (file.bad()) {
        return std::nullopt;
    }
    // The file may have shrunk since it was looked at.
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

std::int64_t modifiedNanos(const struct stat& info) {
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

}  // namespace

// Walks the chunks from byte 12 and decides at the first data chunk, which must come after a
// format chunk. With a 16-byte format chunk, the walk goes from offset 12 to 12 + 8 + 16 = 36, and
// samples start at 44. Other chunks are skipped.
std::int16_t checkWaveLayout(std::span<const std::uint8_t> bytes) {
    if (!hasTag(bytes, 0, "RIFF") || !hasTag(bytes, 8, "WAVE")) {
        return clip_status::kNotWave;
    }
    bool formatSeen = false;
    std::size_t offset = kRiffHeaderBytes;
    while (offset + kChunkHeaderBytes <= bytes.size()) {
        const std::uint64_t size = littleEndian32(bytes, offset + 4);
        const std::size_t body = offset + kChunkHeaderBytes;
        // The loop condition keeps body within the file, so the subtraction cannot wrap; adding
        // size to body instead could overflow where size_t has 32 bits.
        const bool complete = size <= bytes.size() - body;
        if (hasTag(bytes, offset, "fmt ")) {
            if (!complete || size < kFormatChunkMinimumBytes) {
                return clip_status::kDamaged;
            }
            formatSeen = true;
        } else if (hasTag(bytes, offset, "data")) {
            // A data chunk that runs past the end of the file is a cut-off copy.
            return formatSeen && complete ? clip_status::kOpen : clip_status::kDamaged;
        }
        if (!complete) {
            break;
        }
        offset = body + static_cast<std::size_t>(size) + (size & 1);  // chunks are padded to even
    }
    return clip_status::kDamaged;
}

CachedClip ClipCache::open(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // Saved at once, because the erase below could change errno.
        const int error = errno;
        entries_.erase(path);
        return {
            error == ENOENT || error == ENOTDIR ? clip_status::kMissing : clip_status::kUnreadable,
            nullptr};
    }
    // Reading a pipe or a device could block for ever.
    if (!S_ISREG(info.st_mode)) {
        entries_.erase(path);
        return {clip_status::kUnreadable, nullptr};
    }
    // The stamp is taken before the file is read. If the file changes in between, the entry
    // carries the older stamp and the next open normally loads it again.
    const FileStamp stamp{info.st_dev, info.st_ino, info.st_size, modifiedNanos(info)};
    if (const auto found = entries_.find(path);
        found != entries_.end() && found->second.stamp == stamp) {
        return found->second.clip;
    }
    CachedClip clip = load(path, info.st_size);
    if (clip.status == clip_status::kUnreadable) {
        // Permissions can change without touching the stamp; try again next time.
        entries_.erase(path);
    } else {
        entries_.insert_or_assign(path, Entry{stamp, clip});
    }
    return clip;
}

CachedClip ClipCache::load(const std::string& path, off_t size) const {
    const auto bytes = readWholeFile(path, size);
    if (!bytes) {
        return {clip_status::kUnreadable, nullptr};
    }
    if (const std::int16_t layout = checkWaveLayout(*bytes); layout != clip_status::kOpen) {
        return {layout, nullptr};
    }
    // The source reads straight from bytes, which therefore has to outlive the decoding below.
    // Both loaders are passed 1, so they close the source themselves, also when they fail.
    SDL_RWops* const source = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (source == nullptr) {
        return {clip_status::kUnreadable, nullptr};
    }
    if (decode_) {
        // The chunk holds its own samples, converted to the output format, and is freed when the
        // cache and the last slot using it have let go.
        std::shared_ptr<Mix_Chunk> chunk(Mix_LoadWAV_RW(source, 1), Mix_FreeChunk);
        if (!chunk) {
            return {clip_status::kDamaged, nullptr};
        }
        return {clip_status::kOpen, std::move(chunk)};
    }
    // Without a device there is no output format to decode for; SDL's own reader still tells
    // whether the samples can be decoded.
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 length = 0;  // a clip of no samples is still a clip
    if (SDL_LoadWAV_RW(source, 1, &spec, &samples, &length) == nullptr) {
        return {clip_status::kDamaged, nullptr};
    }
    SDL_FreeWAV(samples);
    // Open with a null chunk: the slot counts as open, but its play() starts nothing and reports
    // no completion.
    return {clip_status::kOpen, nullptr};
}

}  // namespace zentavo
