#pragma once

#include <SDL_mixer.h>
#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

namespace zentavo {

// The status a file's bytes earn as a WAV clip: clip_status::kOpen when it has a RIFF/WAVE
// header, a complete format chunk and a data chunk that the file holds in full.
std::int16_t checkWaveLayout(std::span<const std::uint8_t> bytes);

// A clip as "Open" finds it: its status, and the decoded samples when it opened and there is
// an audio device to decode for.
struct CachedClip {
    std::int16_t status = 0;
    std::shared_ptr<Mix_Chunk> chunk;
};

// The decoded clips by path, so that opening a clip again costs one stat call. An entry is
// decoded afresh when the file's size, modification time or identity has changed.
class ClipCache {
  public:
    // |decode| is false when there is no audio device: files are then only checked.
    explicit ClipCache(bool decode) : decode_(decode) {}

    CachedClip open(const std::string& path);
    void clear() { entries_.clear(); }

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
        CachedClip clip;
    };

    CachedClip load(const std::string& path, off_t size) const;

    bool decode_;
    std::unordered_map<std::string, Entry> entries_;
};

}  // namespace zentavo
