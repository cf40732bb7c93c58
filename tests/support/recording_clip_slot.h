#pragma once

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "voice/clip_slot.h"

namespace zentavo::testing {

// A clip slot that plays nothing and writes down every call it is given, as "close",
// "open /w/075.wav", "rewind", "play" and "playAfter slot0". Files named in |existingFiles|
// open; any other open reports a missing file.
class RecordingClipSlot final : public ClipSlot {
  public:
    explicit RecordingClipSlot(std::vector<std::string>* sharedLog = nullptr, std::string name = {})
        : sharedLog_(sharedLog), name_(std::move(name)) {}

    void open(const std::string& path) override {
        record("open " + path);
        status_ = existingFiles.count(path) != 0 ? ClipStatus::Open : ClipStatus::Missing;
        openFile_ = status_ == ClipStatus::Open ? path : std::string();
    }
    void rewind() override { record("rewind"); }
    void play() override { record("play"); }
    void close() override {
        record("close");
        openFile_.clear();
        status_ = ClipStatus::Open;
    }
    // Recorded when |chains| is set; otherwise refused.
    bool playAfter(ClipSlot& previous) override {
        if (!chains) {
            return false;
        }
        const auto* const recording = dynamic_cast<const RecordingClipSlot*>(&previous);
        record("playAfter " + (recording != nullptr ? recording->name_ : std::string("?")));
        return !openFile_.empty();
    }
    ClipStatus status() const override { return status_; }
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
    std::string openFile_;
    ClipStatus status_ = ClipStatus::Open;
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
