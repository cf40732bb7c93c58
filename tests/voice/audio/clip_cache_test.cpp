#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "support/audio_fixture.h"
#include "voice/audio/sdl_clip_cache.h"

namespace zentavo {
namespace {

constexpr OutputFormat kOutput{testing::kFixtureRate, testing::kFixtureChannels, 2};

// A clip long enough that decoding it takes a good while: two minutes at 48 kHz, which must be
// converted to the output's rate.
std::string longClip() {
    constexpr int kRate = 48000;
    constexpr int kFrames = kRate * 120;
    std::string bytes = testing::waveHeader({.sampleRate = kRate}, kFrames * 4);
    bytes.reserve(bytes.size() + std::size_t{kFrames} * 4);
    for (int frame = 0; frame < kFrames; ++frame) {
        const auto value = static_cast<std::uint16_t>(
            static_cast<std::int16_t>(std::lround(8000.0 * std::sin(frame * 0.05))));
        testing::appendLittleEndian(bytes, value, 2);
        testing::appendLittleEndian(bytes, value, 2);
    }
    return bytes;
}

// Waits for the decoder, never longer than a minute; the state it ended in is the test's.
ClipSamples::State settled(const ClipSamples& samples) {
    for (int look = 0; look < 60'000 && samples.state() == ClipSamples::State::Pending; ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return samples.state();
}

std::int16_t firstSample(const CachedClip& clip) {
    return clip.samples && settled(*clip.samples) == ClipSamples::State::Ready &&
                   !clip.samples->samples().empty()
               ? clip.samples->samples().front()
               : std::int16_t{0};
}

// Choosing one voice folder after another used to keep every folder's clips decoded.
TEST(ClipCacheFolders, ChoosingAnotherFolderKeepsOnlyItsClips) {
    const testing::TemporaryFolder first;
    const testing::TemporaryFolder second;
    for (const char* name : {"010.wav", "011.wav", "012.wav"}) {
        testing::writeFile(first.path() / name, testing::constantWave(1000, 3000));
    }
    for (const char* name : {"010.wav", "013-1.wav"}) {
        testing::writeFile(second.path() / name, testing::constantWave(2000, 1000));
    }
    ClipCache cache(kOutput);

    cache.prepareFolder(first.path().string());
    cache.waitUntilIdle();
    EXPECT_EQ(cache.decodedBytes(), 3u * 3000 * 4);
    cache.prepareFolder(second.path().string());
    cache.waitUntilIdle();
    EXPECT_EQ(cache.decodedBytes(), 2u * 1000 * 4);
    cache.prepareFolder(first.path().string() + "/");
    cache.waitUntilIdle();
    EXPECT_EQ(cache.decodedBytes(), 3u * 3000 * 4);
}

// A folder of huge clips keeps no more decoded than the budget; a clip beyond it still plays
// when opened, and is decoded again at its next open.
TEST(ClipCacheFolders, TheDecodedClipsStayWithinTheBudget) {
    const testing::TemporaryFolder folder;
    constexpr int kFrames = (48 << 20) / 4;  // 48 MiB of stereo samples each
    for (const char* name : {"010.wav", "011.wav", "012.wav"}) {
        testing::writeFile(folder.path() / name, testing::constantWave(1000, kFrames));
    }
    ClipCache cache(kOutput);

    cache.prepareFolder(folder.path().string());
    cache.waitUntilIdle();
    const CachedClip last = cache.open(folder.file("012.wav"));
    cache.waitUntilIdle();

    EXPECT_LE(cache.decodedBytes(), ClipCache::kHeldBytesBudget);
    EXPECT_EQ(firstSample(last), 1000);
}

// The first announcement in a newly chosen folder must not wait while the decoder finishes a
// clip of the old one: that decoding stops, and its clip plays as one of no samples.
TEST(ClipCacheFolders, NewFolderWaitsForNoClipOfTheOldOne) {
    const testing::TemporaryFolder old;
    const testing::TemporaryFolder chosen;
    testing::writeFile(old.path() / "075.wav", longClip());
    testing::writeFile(chosen.path() / "075.wav", testing::constantWave(1500, 500));
    ClipCache cache(kOutput);
    cache.prepareFolder(old.path().string());
    const CachedClip oldClip = cache.open(old.file("075.wav"));
    ASSERT_EQ(oldClip.status, ClipStatus::Open);

    cache.prepareFolder(chosen.path().string());
    const CachedClip newClip = cache.open(chosen.file("075.wav"));

    EXPECT_EQ(settled(*newClip.samples), ClipSamples::State::Ready);
    EXPECT_EQ(oldClip.samples->state(), ClipSamples::State::Failed);
}

// A quit must not wait for a long clip to be decoded to its end.
TEST(ClipCacheFolders, DestroyingTheCacheStopsTheDecodingUnderWay) {
    const testing::TemporaryFolder folder;
    testing::writeFile(folder.path() / "010.wav", testing::constantWave(1000, 100));
    testing::writeFile(folder.path() / "075.wav", longClip());
    std::optional<ClipCache> cache(std::in_place, kOutput);
    const CachedClip marker = cache->open(folder.file("010.wav"));
    const CachedClip longOne = cache->open(folder.file("075.wav"));
    // Once the clip before it is decoded, the decoder has moved on to the long one.
    ASSERT_EQ(settled(*marker.samples), ClipSamples::State::Ready);

    cache.reset();

    EXPECT_NE(longOne.samples->state(), ClipSamples::State::Ready);
}

// The cache learns of a changed clip from the folder's watch, so an open costs no stat; even a
// change that leaves size, inode and time as they were is seen.
TEST(ClipCacheWatch, EveryKindOfChangeIsDecodedAfresh) {
    const testing::TemporaryFolder folder;
    const auto path = folder.file("075.wav");
    struct Change {
        const char* name;
        std::function<void()> make;
        ClipStatus status;
        std::int16_t level;
    };
    const Change changes[] = {
        {"rewritten in place, size and time kept",
         [&] {
             const auto written = std::filesystem::last_write_time(path);
             testing::writeFile(path, testing::constantWave(1002, 400));
             std::filesystem::last_write_time(path, written);
         },
         ClipStatus::Open, 1002},
        {"replaced by a rename, as editors save",
         [&] {
             testing::writeFile(folder.file("075.tmp"), testing::constantWave(1003, 400));
             std::filesystem::rename(folder.file("075.tmp"), path);
         },
         ClipStatus::Open, 1003},
        {"removed", [&] { std::filesystem::remove(path); }, ClipStatus::Missing, 0},
        {"back again", [&] { testing::writeFile(path, testing::constantWave(1004, 400)); },
         ClipStatus::Open, 1004},
    };
    testing::writeFile(path, testing::constantWave(1001, 400));
    ClipCache cache(kOutput);
    ASSERT_EQ(firstSample(cache.open(path)), 1001);
    ASSERT_EQ(firstSample(cache.open(path)), 1001);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.make();
        const CachedClip clip = cache.open(path);
        EXPECT_EQ(clip.status, change.status);
        EXPECT_EQ(firstSample(clip), change.level);
    }
}

}  // namespace
}  // namespace zentavo
