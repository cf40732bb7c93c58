#include "voice/sdl_clip_slot.h"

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
    : device_(std::move(device)), channel_(device_->acquireChannel()) {}

SdlClipSlot::~SdlClipSlot() {
    stopPlayback();
    clip_.reset();
    device_->releaseChannel(channel_);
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
    clip_ = std::move(opened.chunk);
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
    if (!clip_ || channel_ < 0) {
        return;
    }
    const std::uint64_t generation = ++playback_->generation;
    playback_->playing = true;
    // The mixer would never finish a clip of no samples, and the chain must go on past it.
    if (clip_->alen == 0) {
        device_->postCompletion(playback_, generation);
        return;
    }
    device_->armCompletion(channel_, playback_, generation);
    if (Mix_PlayChannel(channel_, clip_.get(), 0) < 0) {
        device_->disarmCompletion(channel_);
        playback_->playing = false;
    }
}

void SdlClipSlot::stopPlayback() {
    // Completions still queued for the old playback carry an older generation and are dropped.
    ++playback_->generation;
    if (!playback_->playing) {
        return;
    }
    playback_->playing = false;
    // Disarmed first: the mixer reports a halted channel as finished, inside the halt call.
    device_->disarmCompletion(channel_);
    Mix_HaltChannel(channel_);
}

}  // namespace zentavo
