#pragma once

#include <memory>
#include <string>

#include "voice/audio/sdl_audio_device.h"
#include "voice/clip_slot.h"

namespace zentavo {

// A clip slot on one voice of the device's mixer. An open takes the clip from the device's
// cache; every play returns at once and every playback that ends reports its completion.
class SdlClipSlot final : public ClipSlot {
  public:
    explicit SdlClipSlot(std::shared_ptr<AudioDevice> device);
    ~SdlClipSlot() override;
    SdlClipSlot(const SdlClipSlot&) = delete;
    SdlClipSlot& operator=(const SdlClipSlot&) = delete;

    void open(const std::string& path) override;
    void rewind() override;
    void play() override;
    void close() override;
    bool playAfter(ClipSlot& previous) override;
    ClipStatus status() const override { return status_; }
    void setDoneHandler(DoneHandler handler) override;

  private:
    // Ends the playback under way, if any, without a completion.
    void stopPlayback();

    const std::shared_ptr<AudioDevice> device_;
    const int voice_;
    const std::shared_ptr<SlotPlayback> playback_ = std::make_shared<SlotPlayback>();
    ClipStatus status_ = ClipStatus::Open;
    bool isOpen_ = false;
    bool atStart_ = false;
    std::shared_ptr<const ClipSamples> clip_;  // null without a device
};

}  // namespace zentavo
