#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "voice/clip_slot.h"

namespace zentavo::testing {

// Forwards to a slot of the back end and counts the completions it hands on.
class CountingSlot final : public ClipSlot {
  public:
    explicit CountingSlot(std::unique_ptr<ClipSlot> slot) : slot_(std::move(slot)) {}
    void setNotify(bool notify) override { slot_->setNotify(notify); }
    void setWait(bool wait) override { slot_->setWait(wait); }
    void setShareable(bool shareable) override { slot_->setShareable(shareable); }
    void setDeviceType(const std::string& type) override { slot_->setDeviceType(type); }
    void setFileName(const std::string& fileName) override { slot_->setFileName(fileName); }
    void command(std::string_view word) override { slot_->command(word); }
    bool playAfter(ClipSlot& previous) override {
        auto* const counting = dynamic_cast<CountingSlot*>(&previous);
        return slot_->playAfter(counting != nullptr ? *counting->slot_ : previous);
    }
    std::int16_t status() const override { return slot_->status(); }
    void setDoneHandler(DoneHandler handler) override {
        slot_->setDoneHandler([this, handler = std::move(handler)](int notifyCode) {
            ++completions;
            if (handler) {
                handler(notifyCode);
            }
        });
    }
    int completions = 0;

  private:
    std::unique_ptr<ClipSlot> slot_;
};

}  // namespace zentavo::testing
