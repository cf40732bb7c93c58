#pragma once

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "voice/clip_slot.h"

namespace zentavo::testing {

// A clip slot that plays nothing and writes down every setting and command it is given, as
// "Notify=0", "FileName=/w/075.wav", "Open" and so on. Files named in |existingFiles| open
// with status 0; any other open reports status 1.
class RecordingClipSlot final : public ClipSlot {
  public:
    explicit RecordingClipSlot(std::vector<std::string>* sharedLog = nullptr, std::string name = {})
        : sharedLog_(sharedLog), name_(std::move(name)) {}

    void setNotify(bool notify) override { record("Notify=" + std::to_string(notify)); }
    void setWait(bool wait) override { record("Wait=" + std::to_string(wait)); }
    void setShareable(bool shareable) override { record("Shareable=" + std::to_string(shareable)); }
    void setDeviceType(const std::string& deviceType) override {
        record("DeviceType=" + deviceType);
    }
    void setFileName(const std::string& fileName) override {
        fileName_ = fileName;
        record("FileName=" + fileName);
    }
    void command(std::string_view word) override {
        record(std::string(word));
        if (word == "Open" || word == "open") {
            status_ = existingFiles.count(fileName_) != 0 ? 0 : 1;
            openFile_ = status_ == 0 ? fileName_ : std::string();
        } else if (word == "close" || word == "Close") {
            openFile_.clear();
        }
    }
    // Recorded as "PlayAfter=<name of |previous|>" when |chains| is set; otherwise refused.
    bool playAfter(ClipSlot& previous) override {
        if (!chains) {
            return false;
        }
        const auto* const recording = dynamic_cast<const RecordingClipSlot*>(&previous);
        record("PlayAfter=" + (recording != nullptr ? recording->name_ : std::string("?")));
        return !openFile_.empty();
    }
    std::int16_t status() const override { return status_; }
    void setDoneHandler(DoneHandler handler) override { done_ = std::move(handler); }

    // Reports the end of a playback, as the back end would between handlers.
    void finish(int notifyCode = 1) const {
        if (done_) {
            done_(notifyCode);
        }
    }

    const std::string& openFile() const { return openFile_; }
    std::vector<std::string> log;
    std::set<std::string> existingFiles;
    bool chains = false;  // whether the slot plays back to back

  private:
    void record(std::string entry) {
        if (sharedLog_ != nullptr) {
            sharedLog_->push_back(name_.empty() ? entry : name_ + ":" + entry);
        }
        log.push_back(std::move(entry));
    }

    std::vector<std::string>* sharedLog_;
    std::string name_;
    std::string fileName_;
    std::string openFile_;
    std::int16_t status_ = 0;
    DoneHandler done_;
};

// Hands out recording slots and keeps a pointer to each for the test to inspect.
class RecordingClipSlotFactory final : public ClipSlotFactory {
  public:
    std::unique_ptr<ClipSlot> createSlot() override {
        auto slot =
            std::make_unique<RecordingClipSlot>(&log, "slot" + std::to_string(createdSlots.size()));
        slot->existingFiles = existingFiles;
        slot->chains = chains;
        createdSlots.push_back(slot.get());
        return slot;
    }
    std::vector<RecordingClipSlot*> createdSlots;  // owned by whoever asked for them
    std::vector<std::string> log;
    std::set<std::string> existingFiles;
    bool chains = false;  // whether its slots play back to back
};

}  // namespace zentavo::testing
