#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "voice/clip_slot.h"
#include "voice/audio/sdl_audio_device.h"

namespace zentavo {

// A clip slot on one voice of the device's mixer. "Open" takes the clip from the device's cache;
// "Play" starts it from the start when the slot was just opened or rewound.
class SdlClipSlot final : public ClipSlot {
  public:
    explicit SdlClipSlot(std::shared_ptr<AudioDevice> device);
    ~SdlClipSlot() override;
    SdlClipSlot(const SdlClipSlot&) = delete;
    SdlClipSlot& operator=(const SdlClipSlot&) = delete;

    // The open settings ask nothing of this back end: every "Play" returns at once and every
    // playback that ends reports its completion.
    void setNotify(bool /*notify*/) override {}
    void setWait(bool /*wait*/) override {}
    void setShareable(bool /*shareable*/) override {}
    void setDeviceType(const std::string& /*deviceType*/) override {}
    void setFileName(const std::string& fileName) override { fileName_ = fileName; }

    void command(std::string_view word) override;
    bool playAfter(ClipSlot& previous) override;
    std::int16_t status() const override { return status_; }
    void setDoneHandler(DoneHandler handler) override;

  private:
    void close();
    void open();
    void rewind();
    void play();
    // Ends the playback under way, if any, without a completion.
    void stopPlayback();

    const std::shared_ptr<AudioDevice> device_;
    const int voice_;
    const std::shared_ptr<SlotPlayback> playback_ = std::make_shared<SlotPlayback>();
    std::string fileName_;
    std::int16_t status_ = 0;
    bool isOpen_ = false;
    bool atStart_ = false;
    std::shared_ptr<const ClipSamples> clip_;  // null without a device
};

}  // namespace zentavo
