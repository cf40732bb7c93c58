// Writes the clip fuzzer's seed corpus into the folder given: one file per kind of clip that
// loading has to tell apart, from common recorders' output to absurd headers.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/audio_fixture.h"

namespace {

using zentavo::testing::appendLittleEndian;
using zentavo::testing::WaveFormat;
using zentavo::testing::waveHeader;

// The header states declared bytes of samples while held bytes really follow, so the two can
// disagree: 4000 declared with 1203 held makes a file that was cut short.
std::string withBody(const WaveFormat& format, std::uint32_t declared, std::size_t held,
                     char fill = '\x21') {
    return waveHeader(format, declared) + std::string(held, fill);
}

// A format chunk of |body| in a RIFF/WAVE file, followed by a data chunk of |data|.
std::string withFormat(const std::string& body, const std::string& data) {
    std::string bytes = "RIFF";
    // The RIFF size leaves out its own eight bytes: 4 for WAVE, 8 for the head of the format chunk
    // and 8 for that of the data chunk make the 20. No padding is written, so body and data need
    // even lengths; the callers' bodies have 20, 50 and 40 bytes.
    appendLittleEndian(bytes, static_cast<std::uint32_t>(20 + body.size() + data.size()), 4);
    bytes += "WAVEfmt ";
    appendLittleEndian(bytes, static_cast<std::uint32_t>(body.size()), 4);
    bytes += body;
    bytes += "data";
    appendLittleEndian(bytes, static_cast<std::uint32_t>(data.size()), 4);
    return bytes + data;
}

// Builds the 16 bytes that format chunks have in common, in the order the format fixes: tag,
// channels, rate, bytes per second, block size, bits. Encodings with an extension append theirs to
// the result.
std::string formatBody(std::uint16_t tag, int channels, int rate, int blockAlign, int bits) {
    std::string body;
    appendLittleEndian(body, tag, 2);
    appendLittleEndian(body, static_cast<std::uint32_t>(channels), 2);
    appendLittleEndian(body, static_cast<std::uint32_t>(rate), 4);
    appendLittleEndian(body, static_cast<std::uint32_t>(rate * blockAlign), 4);
    appendLittleEndian(body, static_cast<std::uint32_t>(blockAlign), 2);
    appendLittleEndian(body, static_cast<std::uint32_t>(bits), 2);
    return body;
}

// One mono block of 256 bytes. Its 4-byte header holds one sample and the other 252 bytes hold two
// 4-bit samples each, which gives 504 + 1 = 505 samples per block.
std::string imaAdpcm() {
    std::string body = formatBody(0x11, 1, 8000, 256, 4);
    appendLittleEndian(body, 2, 2);    // extension size
    appendLittleEndian(body, 505, 2);  // samples per block
    std::string block(256, '\x37');
    // The first two bytes are the starting sample, here 0, and the fourth is reserved. The step
    // index has to lie within 0 to 88, which the fill byte 0x37 would also do, but 10 starts with
    // small steps.
    block[0] = 0;
    block[1] = 0;
    block[2] = 10;  // step index
    block[3] = 0;
    return withFormat(body, block);
}

// One mono block of 256 bytes. Its 7-byte header holds two samples and the other 249 bytes two
// each, so 498 + 2 = 500 samples per block. The extension's 32 bytes are two counts of 2 bytes and
// seven coefficient pairs of 4.
std::string msAdpcm() {
    std::string body = formatBody(0x02, 1, 8000, 256, 4);
    appendLittleEndian(body, 32, 2);   // extension size
    appendLittleEndian(body, 500, 2);  // samples per block
    const std::pair<int, int> coefficients[] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                                {240, 0}, {460, -208}, {392, -232}};
    appendLittleEndian(body, 7, 2);
    for (const auto& [first, second] : coefficients) {
        // The cast keeps the two's complement bits of negative coefficients: -256 is written as
        // 0xff00.
        appendLittleEndian(body, static_cast<std::uint16_t>(first), 2);
        appendLittleEndian(body, static_cast<std::uint16_t>(second), 2);
    }
    std::string block(256, '\x52');
    // Predictor 0 picks the first coefficient pair. The delta is 16, low byte first in block[1]
    // and block[2]; the two starting samples after it keep the fill byte.
    block[0] = 0;  // predictor
    block[1] = 16;
    block[2] = 0;  // delta
    return withFormat(body, block);
}

std::string extensiblePcm() {
    std::string body = formatBody(0xfffe, 2, 44100, 4, 16);
    // The extension's size: 2 bytes of valid bits, 4 of channel mask and the 16 of the subformat.
    appendLittleEndian(body, 22, 2);
    appendLittleEndian(body, 16, 2);  // valid bits
    appendLittleEndian(body, 3, 4);   // channel mask
    // The length is given because the literal holds zero bytes, and without it the string would
    // end at the first one.
    body += std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 16);
    return withFormat(body, std::string(400, '\x11'));
}

// Puts a LIST chunk at offset 12, straight after the RIFF header. Its size says 5 without the
// padding, so a reader has to round up to find the format chunk at 12 + 8 + 5 + 1 = 26.
std::string chunkBeforeFormat() {
    std::string bytes = zentavo::testing::constantWave(1200, 50);
    std::string list = "LIST";
    appendLittleEndian(list, 5, 4);
    list += "INFOx";
    list.push_back('\0');  // padding to even
    bytes.insert(12, list);
    return bytes;
}

// Swaps the chunks: bytes 0 to 11 are the RIFF header, 12 to 35 the format chunk with its 8-byte
// head, and the data chunk starts at 36.
std::string dataBeforeFormat() {
    const std::string wave = zentavo::testing::constantWave(1200, 50);
    return wave.substr(0, 12) + wave.substr(36) + wave.substr(12, 24);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: clip_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const WaveFormat mono22{.channels = 1, .sampleRate = 22050};
    const WaveFormat mono8bit{.channels = 1, .sampleRate = 8000, .bitsPerSample = 8};
    const WaveFormat oneHertz{.channels = 1, .sampleRate = 1, .bitsPerSample = 8};
    const std::string whole = zentavo::testing::constantWave(1000, 200);
    // File names without their ending, each with the file's bytes. The two cuts of the whole clip
    // end at 30, inside the format chunk, and at 36, just before the data chunk.
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"whole-stereo", whole},
        {"voice-mono-22k", withBody(mono22, 2000, 2000)},
        {"mono-8bit-8k", withBody(mono8bit, 1000, 1000, '\x90')},
        {"pcm-24bit", withBody({.bitsPerSample = 24}, 600, 600)},
        {"pcm-32bit", withBody({.bitsPerSample = 32}, 800, 800)},
        {"float-32bit", withBody({.bitsPerSample = 32, .encoding = 3}, 800, 800, '\0')},
        {"a-law", withBody({.channels = 1, .bitsPerSample = 8, .encoding = 6}, 500, 500)},
        {"mu-law", withBody({.channels = 1, .bitsPerSample = 8, .encoding = 7}, 500, 500)},
        {"ima-adpcm", imaAdpcm()},
        {"ms-adpcm", msAdpcm()},
        {"extensible-pcm", extensiblePcm()},
        {"no-samples", zentavo::testing::constantWave(1000, 0)},
        {"streaming-writer-size", withBody({}, 0xffffffff, 1200)},
        {"size-a-few-bytes-long", withBody({}, 1206, 1200)},
        {"cut-inside-a-frame", withBody({}, 4000, 1203)},
        {"cut-inside-the-header", whole.substr(0, 30)},
        {"no-data-chunk", whole.substr(0, 36)},
        {"chunk-before-format", chunkBeforeFormat()},
        {"data-before-format", dataBeforeFormat()},
        {"one-hertz", withBody(oneHertz, 1000, 1000)},
        {"rate-3999", withBody({.sampleRate = 3999}, 400, 400)},
        {"rate-192001", withBody({.sampleRate = 192'001}, 400, 400)},
        {"nine-channels", withBody({.channels = 9}, 360, 360)},
        {"no-channels", withBody({.channels = 0}, 400, 400)},
        {"45-megabytes-declared", withBody(mono8bit, 45'000'000, 1000)},
        {"unknown-encoding", withBody({.encoding = 0x1234}, 400, 400)},
        {"other-riff", std::string("RIFF\x04\0\0\0AVI LIST", 16)},
        {"text", "not a clip\r\n"},
        {"empty", ""},
    };
    for (const auto& [name, bytes] : seeds) {
        zentavo::testing::writeFile(folder / (name + ".wav"), bytes);
    }
    return 0;
}
