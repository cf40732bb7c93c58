#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zentavo {

// What a clip slot holds after its last open or close.
enum class ClipStatus : std::uint8_t {
    Open,        // the clip is open, or the slot was closed (a close always succeeds)
    Missing,     // no such file
    Unreadable,  // not a regular file, or it cannot be read
    NotWave,     // no RIFF/WAVE header (an empty file, a text)
    Damaged,     // a WAV that cannot be decoded
    Refused,     // a WAV whose rate, channels or size are absurd
};

// One playback slot of the audio back end: closed, or holding one open WAV clip with a play
// position. A call to a slot holding no clip does nothing.
class ClipSlot {
  public:
    using DoneHandler = std::function<void(int notifyCode)>;

    virtual ~ClipSlot() = default;

    // Closes the slot and opens |path| on it, at its start; status() tells whether it opened.
    virtual void open(const std::string& path) = 0;
    // Back to the clip's start; a playback under way stops without a completion.
    virtual void rewind() = 0;
    // Starts the clip when the slot was just opened or rewound; a playback under way goes on.
    virtual void play() = 0;
    // Ends any playback without a completion and lets the clip go.
    virtual void close() = 0;

    // Back to back: asks the back end to start this slot's clip from its start at the very
    // sample where the playback of |previous| reaches its end, as a rewind() and play() on
    // that completion would a moment later. Until then the slot counts as playing (play()
    // does nothing); close(), open() and rewind() call it off, and a |previous| that is closed
    // before its end never starts it. False when the back end cannot: then nothing is
    // arranged and the caller chains the clips through their completions instead.
    virtual bool playAfter(ClipSlot& /*previous*/) { return false; }

    virtual ClipStatus status() const = 0;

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
    // ready ahead of their first open.
    virtual void prepareFolder(const std::string& /*folder*/) {}
};

}  // namespace zentavo
