/*
 * Answers questions about a voice folder's clips from memory, going to the file system for what is
 * not yet known. Each lookup first calls useFolder(), which drops all answers when the folder
 * differs, then tries its own cache; wholeNumbers() is built from holds() and so fills that cache
 * too. Lengths come from waveFileSeconds(), which walks the chunks of a WAV file up to its data
 * chunk and reads no samples.
 */
#include "voice/voice_folder_clips.h"

#include <array>
#include <cstdint>
#include <fstream>

#include "voice/clip_catalogue.h"
#include "voice/voice_folder_check.h"

namespace zentavo {
namespace {

constexpr std::size_t kChunkHead = 8;
constexpr std::size_t kRiffHead = 12;
// Chunks before the data chunk are few and small; a header past this is not a voice clip's.
constexpr std::uint64_t kLongestHeader = std::uint64_t{64} * 1024;
constexpr std::uint32_t kUnknownSize = 0xFFFFFFFFU;

// Goes from the highest byte down; the unsigned cast keeps bytes above 0x7F from being
// sign-extended. Bytes 44 AC 00 00 give 0xAC44, or 44100.
std::uint32_t littleEndian(const std::array<char, kChunkHead>& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = value << 8U | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

}  // namespace

double waveFileSeconds(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<char, kChunkHead> head{};
    if (!in.read(head.data(), 4) || std::string_view(head.data(), 4) != "RIFF" ||
        !in.seekg(kRiffHead - 4, std::ios::cur)) {
        return 0.0;
    }
    std::uint32_t bytesPerSecond = 0;
    std::uint64_t position = kRiffHead;
    while (position < kLongestHeader && in.read(head.data(), kChunkHead)) {
        const std::string_view id(head.data(), 4);
        const std::uint32_t size = littleEndian(head, 4, 4);
        position += kChunkHead;
        if (id == "fmt " && size >= 16) {
            std::array<char, kChunkHead> format{};
            // The second read overwrites the first, leaving bytes 8 to 15 of the chunk, whose
            // first four hold the byte rate.
            if (!in.read(format.data(), kChunkHead) || !in.read(format.data(), kChunkHead)) {
                return 0.0;
            }
            bytesPerSecond = littleEndian(format, 0, 4);
            // Sixteen bytes are already read; a chunk of odd size is followed by a padding byte.
            in.seekg(static_cast<std::streamoff>(size) - 16 + size % 2, std::ios::cur);
        } else if (id == "data") {
            if (bytesPerSecond == 0) {
                return 0.0;
            }
            in.seekg(0, std::ios::end);
            const auto fileBytes = static_cast<std::uint64_t>(in.tellg());
            // With the data starting at byte 44 of a 1044-byte file, 1000 bytes are held; a header
            // claiming 4000 is cut to that, which at 500 bytes a second lasts 2 seconds.
            const std::uint64_t held = fileBytes > position ? fileBytes - position : 0;
            const std::uint64_t data = size == kUnknownSize || size > held ? held : size;
            return static_cast<double>(data) / bytesPerSecond;
        } else {
            in.seekg(static_cast<std::streamoff>(size) + size % 2, std::ios::cur);
        }
        position += size + size % 2;
    }
    return 0.0;
}

bool VoiceFolderClips::holds(std::string_view waveDir, int number) {
    useFolder(waveDir);
    const auto known = held_.find(number);
    if (known != held_.end()) {
        return known->second;
    }
    // An absent clip is remembered as well, so one added later goes unseen until the answers are
    // dropped.
    const bool held = findClip(waveDir, number);
    held_.emplace(number, held);
    return held;
}

WholeNumberClips VoiceFolderClips::wholeNumbers(std::string_view waveDir) {
    useFolder(waveDir);
    if (!wholeNumbers_) {
        WholeNumberClips clips;
        for (int value = 0; value < kWholeNumberCount; ++value) {
            clips.set(static_cast<std::size_t>(value), holds(waveDir, wholeNumberClip(value)));
        }
        wholeNumbers_ = clips;
    }
    return *wholeNumbers_;
}

double VoiceFolderClips::seconds(std::string_view waveDir, const ClipName& clip) {
    useFolder(waveDir);
    const auto known = seconds_.find(clip);
    if (known != seconds_.end()) {
        return known->second;
    }
    const double length = clipSeconds(waveDir, clip);
    seconds_.emplace(clip, length);
    return length;
}

void VoiceFolderClips::forget() {
    held_.clear();
    wholeNumbers_.reset();
    seconds_.clear();
}

bool VoiceFolderClips::findClip(std::string_view waveDir, int number) const {
    return folderHoldsClip(waveDir, number);
}

// The file the sequence player would open: the clip's own, else the first alternate that reads.
double VoiceFolderClips::clipSeconds(std::string_view waveDir, const ClipName& clip) const {
    double length = waveFileSeconds(clipPath(waveDir, clip));
    // A length of 0 stands for failure, so a file with an empty data chunk also gives way to the
    // next alternate.
    for (int number = 1; length <= 0.0 && number <= kAlternateClips; ++number) {
        length = waveFileSeconds(alternateClipPath(waveDir, clip, number));
    }
    return length;
}

void VoiceFolderClips::useFolder(std::string_view waveDir) {
    // The cache keys do not name the folder, so a lookup made before this call could return
    // another folder's answer.
    if (waveDir != folder_) {
        forget();
        folder_ = waveDir;
    }
}

}  // namespace zentavo
