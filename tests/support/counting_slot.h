/*
 * Wraps another ClipSlot so that a test can count finished playbacks while each call still reaches
 * the wrapped slot.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "voice/clip_slot.h"

namespace zentavo::testing {

// Forwards to a slot of the back end and counts the completions it hands on.
class CountingSlot final : public ClipSlot {
  public:
    explicit CountingSlot(std::unique_ptr<ClipSlot> slot) : slot_(std::move(slot)) {}
    void open(const std::string& path) override { slot_->open(path); }
    void rewind() override { slot_->rewind(); }
    void play() override { slot_->play(); }
    void close() override { slot_->close(); }
    bool playAfter(ClipSlot& previous) override {
        // When both slots are wrapped, the inner slot is given the one beneath the other wrapper,
        // so it never meets a CountingSlot here.
        auto* const counting = dynamic_cast<CountingSlot*>(&previous);
        return slot_->playAfter(counting != nullptr ? *counting->slot_ : previous);
    }
    ClipStatus status() const override { return slot_->status(); }
    void setDoneHandler(DoneHandler handler) override {
        // Counting starts only once a handler is set, and an empty one still counts. The lambda
        // keeps this object's address.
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
