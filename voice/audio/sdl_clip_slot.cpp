#include "voice/audio/sdl_clip_slot.h"

#include <algorithm>
#include <utility>

namespace zentavo {
namespace {

char lowerAscii(char letter) {
    return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
}

bool isWord(std::string_view given, std::string_view word) {
    return std::ranges::equal(given, word,
                              [](char a, char b) { return lowerAscii(a) == lowerAscii(b); });
}

}  // namespace

SdlClipSlot::SdlClipSlot(std::shared_ptr<AudioDevice> device)
    : device_(std::move(device)), voice_(device_->acquireVoice()) {}

SdlClipSlot::~SdlClipSlot() {
    stopPlayback();
    clip_.reset();
    device_->releaseVoice(voice_);
}

void SdlClipSlot::command(std::string_view word) {
    if (isWord(word, "close")) {
        close();
    } else if (isWord(word, "open")) {
        open();
    } else if (isWord(word, "prev")) {
        rewind();
    } else if (isWord(word, "play")) {
        play();
    }
    // "Prep" and any other word leave the slot as it is.
}

void SdlClipSlot::setDoneHandler(DoneHandler handler) {
    playback_->doneHandler = std::move(handler);
}

void SdlClipSlot::close() {
    stopPlayback();
    clip_.reset();
    isOpen_ = false;
    atStart_ = false;
    status_ = clip_status::kOpen;  // a close always succeeds
}

void SdlClipSlot::open() {
    close();
    CachedClip opened = device_->clips().open(fileName_);
    status_ = opened.status;
    if (status_ != clip_status::kOpen) {
        return;
    }
    isOpen_ = true;
    atStart_ = true;
    clip_ = std::move(opened.samples);
}

void SdlClipSlot::rewind() {
    if (!isOpen_) {
        return;
    }
    stopPlayback();
    atStart_ = true;
}

void SdlClipSlot::play() {
    // A playback under way goes on, and a clip that has played to its end stays there until
    // it is rewound.
    if (!isOpen_ || !atStart_ || playback_->playing) {
        return;
    }
    atStart_ = false;
    if (!clip_ || voice_ < 0) {
        return;
    }
    const std::uint64_t generation = ++playback_->generation;
    playback_->playing = true;
    device_->start(voice_, clip_, playback_, generation);
}

bool SdlClipSlot::playAfter(ClipSlot& previous) {
    const auto* const before = dynamic_cast<const SdlClipSlot*>(&previous);
    if (before == nullptr || before == this || before->device_ != device_ || before->voice_ < 0 ||
        !isOpen_ || !atStart_ || playback_->playing || !clip_ || voice_ < 0) {
        return false;
    }
    atStart_ = false;
    const std::uint64_t generation = ++playback_->generation;
    playback_->playing = true;
    device_->startAfter(voice_, before->voice_, clip_, playback_, generation);
    return true;
}

void SdlClipSlot::stopPlayback() {
    // Completions still queued for the old playback carry an older generation and are dropped.
    ++playback_->generation;
    if (!playback_->playing) {
        return;
    }
    playback_->playing = false;
    device_->stop(voice_);
}

}  // namespace zentavo
