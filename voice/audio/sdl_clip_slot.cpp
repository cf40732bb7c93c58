#include "voice/audio/sdl_clip_slot.h"

#include <utility>

namespace zentavo {

SdlClipSlot::SdlClipSlot(std::shared_ptr<AudioDevice> device)
    : device_(std::move(device)), voice_(device_->acquireVoice()) {}

SdlClipSlot::~SdlClipSlot() {
    stopPlayback();
    clip_.reset();
    device_->releaseVoice(voice_);
}

void SdlClipSlot::setDoneHandler(DoneHandler handler) {
    playback_->doneHandler = std::move(handler);
}

void SdlClipSlot::close() {
    stopPlayback();
    clip_.reset();
    isOpen_ = false;
    atStart_ = false;
    status_ = ClipStatus::Open;  // a close always succeeds
}

void SdlClipSlot::open(const std::string& path) {
    close();
    CachedClip opened = device_->clips().open(path);
    status_ = opened.status;
    if (status_ != ClipStatus::Open) {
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
