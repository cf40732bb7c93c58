/*
 * Checks the status a clip slot reports for whole, cut, oversized, unreadable and missing files,
 * and that clips which did not open stay silent. One table of file contents feeds a shared
 * routine, run once with SDL's disk driver and once with no device. The remaining tests cover
 * background decoding, slots used without a device or engine, and which engine holds the device.
 * Done handlers count completions, and the posted queue has to run before such a count means
 * anything.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "chain.h"
#include "support/audio_fixture.h"
#include "voice/audio/sdl_audio.h"

namespace zentavo {
namespace {

using std::chrono_literals::operator""ms;
using ::testing::IsEmpty;
using std::string_literals::operator""s;

// A row with sparseSize also needs bytes, since stretching a file that was never created fails.
struct FileCase {
    const char* name;
    std::optional<std::string> bytes;  // none: the file is not created
    ClipStatus status;
    std::uint64_t sparseSize = 0;  // when set, the file is stretched to this size with zeros
};

std::string wavWithFormatTag(std::uint16_t tag) {
    std::string bytes = testing::constantWave(1000, 100);
    // A plain wave header keeps its format tag at offset 20, low byte first, so 0x1234 is stored
    // as 0x34 and then 0x12.
    bytes[20] = static_cast<char>(tag & 0xff);
    bytes[21] = static_cast<char>(tag >> 8);
    return bytes;
}

// A header of |format| that says its data chunk holds |dataBytes|, followed by |heldBytes| of
// silence (or none, for a file stretched afterwards).
std::string wavOf(const testing::WaveFormat& format, std::uint32_t dataBytes,
                  std::size_t heldBytes) {
    // Two filler bytes make the 16-bit sample 0x0101, or 257, so filler that was played would not
    // render as zeros. The two sizes are independent, so a header can claim 4,006 bytes over
    // 4,000.
    return testing::waveHeader(format, dataBytes) + std::string(heldBytes, '\x01');
}

// Neighbouring rows pin each limit from both sides: 3,999 Hz is refused and 4,000 Hz opens, 8
// channels open and 9 are refused. Zero channels counts as Damaged, not Refused.
std::vector<FileCase> fileCases() {
    const std::string wave = testing::constantWave(1000, 2000);
    // One byte is one frame, so size divided by 8,000 gives seconds: 2,880,000 bytes are 360 s and
    // open, 3,360,000 are 420 s and are refused.
    const testing::WaveFormat mono8{.channels = 1, .sampleRate = 8000, .bitsPerSample = 8};
    // One byte lasts a whole second here, so 219,000 bytes would decode to almost 61 hours of
    // sound.
    const testing::WaveFormat oneHertz{.channels = 1, .sampleRate = 1, .bitsPerSample = 8};
    // The cuts follow the plain 44-byte header: 30 bytes end inside the format chunk, 36 end just
    // before the data chunk, and 1,000 leave 956 bytes of samples. The AVI row needs its literal
    // suffix, because a plain C string would end at the first zero byte.
    return {
        {"a whole clip", wave, ClipStatus::Open},
        {"no such file", std::nullopt, ClipStatus::Missing},
        {"an empty file", "", ClipStatus::NotWave},
        {"a text", "not a clip\r\n", ClipStatus::NotWave},
        {"another RIFF kind", "RIFF\x04\0\0\0AVI LIST"s, ClipStatus::NotWave},
        {"cut inside the header", wave.substr(0, 30), ClipStatus::Damaged},
        {"no data chunk", wave.substr(0, 36), ClipStatus::Damaged},
        {"no samples", testing::constantWave(1000, 0), ClipStatus::Open},
        {"an unknown encoding", wavWithFormatTag(0x1234), ClipStatus::Damaged},
        // A header that overstates its data: the samples that the file holds play.
        {"cut inside the samples", wave.substr(0, 1000), ClipStatus::Open},
        {"a streaming writer's data size", wavOf({}, 0xffffffff, 4000), ClipStatus::Open},
        {"a data size a few bytes long", wavOf({}, 4006, 4000), ClipStatus::Open},
        // Rates, channels and sizes that would decode to far too much, or make no sense.
        {"1 Hz, 219 KB", wavOf(oneHertz, 219'000, 219'000), ClipStatus::Refused},
        {"1 Hz, 1 KB", wavOf(oneHertz, 1'000, 1'000), ClipStatus::Refused},
        {"3,999 Hz", wavOf({.sampleRate = 3999}, 400, 400), ClipStatus::Refused},
        {"4,000 Hz", wavOf({.sampleRate = 4000}, 400, 400), ClipStatus::Open},
        {"192,000 Hz", wavOf({.sampleRate = 192'000}, 400, 400), ClipStatus::Open},
        {"192,001 Hz", wavOf({.sampleRate = 192'001}, 400, 400), ClipStatus::Refused},
        {"8 channels", wavOf({.channels = 8}, 320, 320), ClipStatus::Open},
        {"9 channels", wavOf({.channels = 9}, 360, 360), ClipStatus::Refused},
        {"no channels", wavOf({.channels = 0}, 400, 400), ClipStatus::Damaged},
        {"45 MB at 8 kHz, 8-bit", wavOf(mono8, 45'000'000, 0), ClipStatus::Refused, 45'000'044},
        {"6 minutes at 8 kHz, 8-bit", wavOf(mono8, 2'880'000, 0), ClipStatus::Open, 2'880'044},
        {"7 minutes at 8 kHz, 8-bit", wavOf(mono8, 3'360'000, 0), ClipStatus::Refused, 3'360'044},
    };
}

// Opens each kind of file on a fresh slot, checks its status, and plays it.
void expectStatusesAndSilence(SdlAudio& audio, testing::PostedQueue& queue) {
    const testing::TemporaryFolder folder;
    int completions = 0;
    // Slots live until the function returns, so a late completion from an early file is still
    // counted. Growing the vector moves the pointers, not the slots, so returned references stay
    // valid.
    std::vector<std::unique_ptr<ClipSlot>> slots;
    const auto openOnNewSlot = [&](const std::string& path) -> ClipSlot& {
        slots.push_back(audio.createSlot());
        ClipSlot& slot = *slots.back();
        slot.setDoneHandler([&](int) { ++completions; });
        slot.open(path);
        return slot;
    };
    for (const auto& file : fileCases()) {
        SCOPED_TRACE(file.name);
        // The case name becomes the file name, so it must be unique and hold no slash.
        const auto path = folder.file(std::string(file.name) + ".wav");
        if (file.bytes) {
            testing::writeFile(path, *file.bytes);
        }
        if (file.sparseSize != 0) {
            std::filesystem::resize_file(path, file.sparseSize);
        }
        ClipSlot& slot = openOnNewSlot(path);
        EXPECT_EQ(slot.status(), file.status);
        // Open clips are left unplayed: their sound and their ends would break the checks for
        // silence. The others must ignore both calls.
        if (file.status != ClipStatus::Open) {
            slot.rewind();
            slot.play();
        }
    }

    const auto folderAsClip = folder.file("folder.wav");
    std::filesystem::create_directory(folderAsClip);
    EXPECT_EQ(openOnNewSlot(folderAsClip).status(), ClipStatus::Unreadable);
    // Reading a pipe would wait for a writer that never comes.
    const auto pipe = folder.file("pipe.wav");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(openOnNewSlot(pipe).status(), ClipStatus::Unreadable);
    // A missing parent folder counts as a missing clip, not an unreadable one.
    EXPECT_EQ(openOnNewSlot(folder.file("no-folder/075.wav")).status(), ClipStatus::Missing);
    EXPECT_EQ(openOnNewSlot("").status(), ClipStatus::Missing);
    if (::geteuid() != 0) {  // the superuser reads anything
        const auto locked = folder.file("locked.wav");
        testing::writeFile(locked, testing::constantWave(1000, 100));
        ::chmod(locked.c_str(), 0);
        EXPECT_EQ(openOnNewSlot(locked).status(), ClipStatus::Unreadable);
    }

    queue.runFor(100ms);
    EXPECT_EQ(completions, 0);
}

TEST(ClipStatus, EachKindOfFileUnderTheDiskDriver) {
    const testing::DiskAudioOutput output;
    testing::PostedQueue queue;
    // The optional lets the test destroy the engine before it reads what was rendered.
    std::optional<SdlAudio> audio{std::in_place, queue.poster()};
    // Without a device the empty rendering at the end would prove nothing.
    ASSERT_TRUE(audio->hasDevice());

    expectStatusesAndSilence(*audio, queue);

    audio.reset();
    EXPECT_THAT(testing::segmentsOf(output.renderedLeft()), IsEmpty());
}

TEST(ClipStatus, EachKindOfFileWithoutAnAudioDevice) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing::PostedQueue queue;
    SdlAudio audio(queue.poster());
    ASSERT_FALSE(audio.hasDevice());

    // The same table must pass here, so a status may depend on the file but not on the device.
    expectStatusesAndSilence(audio, queue);
}

// Preparing a voice folder in the background reads only regular files and decodes only clips
// that its checks let through; what it prepared opens and plays as a clip opened cold would.
TEST(PreparedFolder, SkipsWhatIsNoClipAndPlaysWhatIs) {
    const testing::DiskAudioOutput output;
    const testing::TemporaryFolder voice;
    testing::writeFile(voice.path() / "010.wav", testing::constantWave(1200, 300));
    // If the background reader opened this pipe to read it, the wait for decoding below could last
    // for ever.
    ASSERT_EQ(::mkfifo(voice.file("011.wav").c_str(), 0600), 0);
    std::filesystem::create_directory(voice.path() / "012.wav");
    testing::writeFile(
        voice.path() / "013.wav",
        testing::waveHeader({.channels = 1, .sampleRate = 1, .bitsPerSample = 8}, 219'000) +
            std::string(219'000, '\x90'));
    testing::writeFile(voice.path() / "014-2.wav", testing::constantWave(1300, 300));
    testing::PostedQueue queue;
    std::optional<SdlAudio> audio{std::in_place, queue.poster()};

    audio->prepareFolder(voice.path().string());
    audio->waitUntilDecoded();
    // The two clips, stereo at the device's rate: 300 frames of 4 bytes each.
    EXPECT_EQ(audio->decodedBytes(), 2u * 300 * 4);

    const struct {
        const char* name;
        ClipStatus status;
    } clips[] = {{"010.wav", ClipStatus::Open},
                 {"011.wav", ClipStatus::Unreadable},
                 {"012.wav", ClipStatus::Unreadable},
                 {"013.wav", ClipStatus::Refused},
                 {"014-2.wav", ClipStatus::Open}};
    std::vector<std::unique_ptr<ClipSlot>> slots;
    int completions = 0;
    for (const auto& clip : clips) {
        SCOPED_TRACE(clip.name);
        slots.push_back(audio->createSlot());
        slots.back()->setDoneHandler([&](int) { ++completions; });
        slots.back()->open(voice.file(clip.name));
        EXPECT_EQ(slots.back()->status(), clip.status);
    }
    slots[0]->play();
    // The second clip waits for the first to end. Together they would add up to 1200 + 1300 = 2500
    // instead of showing two levels.
    ASSERT_TRUE(queue.runUntil([&] { return completions == 1; }));
    slots[4]->play();
    ASSERT_TRUE(queue.runUntil([&] { return completions == 2; }));
    slots.clear();
    audio.reset();

    const auto segments = testing::segmentsOf(output.renderedLeft());
    EXPECT_THAT(testing::levelsOf(segments), ::testing::ElementsAre(1200, 1300));
}

TEST(NoAudioDevice, SlotsAnswerEveryCallQuietly) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const testing::TemporaryFolder folder;
    const auto clip = folder.file("075.wav");
    testing::writeFile(clip, testing::constantWave(1000, 200));
    testing::PostedQueue queue;
    std::optional<SdlAudio> audio{std::in_place, queue.poster()};
    auto slot = audio->createSlot();
    int completions = 0;
    slot->setDoneHandler([&](int) { ++completions; });

    using testing::SlotCall;
    // The calls include Play before any Open, Play twice in a row and Close on a closed slot; none
    // may report an end.
    for (const SlotCall call :
         {SlotCall::Play, SlotCall::Rewind, SlotCall::Close, SlotCall::Open, SlotCall::Play,
          SlotCall::Play, SlotCall::Rewind, SlotCall::Play, SlotCall::Close, SlotCall::Close}) {
        testing::apply(*slot, call, clip);
    }
    audio.reset();  // a slot may outlive its engine
    // With the engine gone, opening must still check the file and give Open, while playing reports
    // no end.
    slot->open(clip);
    slot->play();
    queue.runFor(100ms);

    EXPECT_EQ(slot->status(), ClipStatus::Open);
    EXPECT_EQ(completions, 0);
}

TEST(DummyAudioDriver, PlaysToTheEndAndReportsIt) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const testing::TemporaryFolder folder;
    const auto clip = folder.file("075.wav");
    testing::writeFile(clip, testing::constantWave(1000, 200));
    testing::PostedQueue queue;
    SdlAudio audio(queue.poster());
    auto slot = audio.createSlot();
    int completions = 0;
    slot->setDoneHandler([&](int) { ++completions; });

    slot->open(clip);
    slot->play();

    EXPECT_TRUE(audio.hasDevice());
    // The dummy driver discards the sound but still consumes it, so the clip reaches its end and
    // the handler runs.
    EXPECT_TRUE(queue.runUntil([&] { return completions == 1; }));
}

TEST(SecondEngine, RunsSilentWhileTheFirstHoldsTheDevice) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    testing::PostedQueue queue;
    std::optional<SdlAudio> first{std::in_place, queue.poster()};
    const SdlAudio second(queue.poster());
    EXPECT_TRUE(first->hasDevice());
    EXPECT_FALSE(second.hasDevice());

    // The second engine is still alive when the third is made, so it is the first one's end that
    // frees the device.
    first.reset();
    const SdlAudio third(queue.poster());
    EXPECT_TRUE(third.hasDevice());
}

}  // namespace
}  // namespace zentavo
