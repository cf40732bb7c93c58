#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "voice/announcement.h"
#include "voice/clip_names.h"

namespace zentavo {

// What the announcer needs to know of the voice folder's clips beyond the complete voice: which
// ones it holds, and how long a clip lasts. Answers are kept per folder until forget() or until
// another folder is asked about, so that a lap's announcement reads no file twice.
class VoiceFolderClips {
  public:
    virtual ~VoiceFolderClips() = default;

    // Whether the folder holds the clip of |number|, under its own name or an alternate one.
    bool holds(std::string_view waveDir, int number);

    // The whole-number clips that the folder holds.
    WholeNumberClips wholeNumbers(std::string_view waveDir);

    // The clip's length in seconds by its WAV header; 0 when it cannot be read.
    double seconds(std::string_view waveDir, const ClipName& clip);

    // Forgets what was learnt, so that a changed folder is read anew.
    void forget();

  protected:
    // The file system's answers, replaced in tests.
    virtual bool findClip(std::string_view waveDir, int number) const;
    virtual double clipSeconds(std::string_view waveDir, const ClipName& clip) const;

  private:
    void useFolder(std::string_view waveDir);

    std::string folder_;
    std::map<int, bool> held_;
    std::optional<WholeNumberClips> wholeNumbers_;
    std::map<ClipName, double> seconds_;
};

// The length in seconds of the WAV file at |path|: its data chunk's bytes over the format's bytes
// a second (the bytes the file holds, when the header claims more). 0 for anything unreadable.
double waveFileSeconds(const std::string& path);

}  // namespace zentavo
