#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zentavo {

// One playback slot of the audio back end: closed, or holding one open WAV clip with a play
// position. It is driven by command words, matched without regard to case: "close", "Open",
// "Prep", "Prev" (rewind) and "Play". A command to a slot holding no clip does nothing.
class ClipSlot {
  public:
    using DoneHandler = std::function<void(int notifyCode)>;

    virtual ~ClipSlot() = default;

    // Settings that belong to the next "Open".
    virtual void setNotify(bool notify) = 0;
    virtual void setWait(bool wait) = 0;
    virtual void setShareable(bool shareable) = 0;
    virtual void setDeviceType(const std::string& deviceType) = 0;
    virtual void setFileName(const std::string& fileName) = 0;

    virtual void command(std::string_view word) = 0;

    // Back to back: asks the back end to start this slot's clip from its start at the very
    // sample where the playback of |previous| reaches its end, as a "Prev" and "Play" sent on
    // that completion would a moment later. Until then the slot counts as playing ("Play" does
    // nothing); "close", "Open" and "Prev" call it off, and a |previous| that is closed before
    // its end never starts it. False when the back end cannot: then nothing is arranged.
    virtual bool playAfter(ClipSlot& /*previous*/) { return false; }

    // After "Open": 0 on success, a positive code when the file is missing, unreadable or not
    // a WAV clip.
    virtual std::int16_t status() const = 0;

    // Called on the user-interface thread, between handlers, when a playback reaches the end
    // of its clip; never for a playback that was closed or replaced.
    virtual void setDoneHandler(DoneHandler handler) = 0;
};

// Makes the slots of a window (the main window's 27, the opening screen's one).
class ClipSlotFactory {
  public:
    virtual ~ClipSlotFactory() = default;
    virtual std::unique_ptr<ClipSlot> createSlot() = 0;

    // The clips of |folder| are the ones to be played from now on: a back end may get them
    // ready ahead of their first "Open".
    virtual void prepareFolder(const std::string& /*folder*/) {}
};

}  // namespace zentavo
