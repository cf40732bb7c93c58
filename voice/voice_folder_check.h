#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zentavo {

// How a folder stands as a voice: whether it holds every clip of a complete voice.
struct VoiceFolderCheck {
    enum class State { Complete, Incomplete, NotAFolder, Unreadable };

    State state = State::NotAFolder;
    int present = 0;           // clips found, under their own name or an alternate name
    int total = 0;             // clips of a complete voice
    std::vector<int> missing;  // numbers of the clips not found, ascending
    // The calls beyond the complete voice, and the whole-number clips; none of them is needed.
    int extraPresent = 0;
    int extraTotal = 0;
    int wholeNumbersPresent = 0;

    bool operator==(const VoiceFolderCheck&) const = default;
};

// Looks for every clip of a complete voice in |waveDir|: a clip is there when its own file or
// one of its alternate files is a regular file that can be read. The cost is bounded by the
// catalogue, not by the folder's size.
VoiceFolderCheck checkVoiceFolder(std::string_view waveDir);

// Whether |waveDir| holds the clip of |number|: its own file or one of its alternate files is a
// regular file that can be read.
bool folderHoldsClip(std::string_view waveDir, int number);

// The words of the line below, each a pattern with "%1" and "%2" for the numbers or names it
// takes; the defaults are the English line. A translation gives its own.
struct VoiceFolderPhrases {
    std::string clipsOfTotal = "%1 of %2 clips";
    std::string missing = "missing %1";
    std::string nextName = "%1, %2";         // a name added to a list of names
    std::string lastName = "%1 and %2";      // the last name of a list that names them all
    std::string andMore = "%1 and %2 more";  // the names given, and how many more are missing
    std::string extraCalls = "; extra calls: %1 of %2";
    std::string wholeNumbers = "; whole numbers: %1 of %2";
    std::string notAFolder = "not a folder";
    std::string unreadable = "the folder cannot be read";
};

// One line for the configuration dialog: "53 of 53 clips", "missing 075, 090 and 4 more",
// "not a folder", "the folder cannot be read"; for a folder, the extra calls counted apart
// ("53 of 53 clips; extra calls: 8 of 8"), then its whole-number clips where it has any
// ("; whole numbers: 100 of 100").
std::string voiceFolderCheckText(const VoiceFolderCheck& check,
                                 const VoiceFolderPhrases& phrases = {});

}  // namespace zentavo
