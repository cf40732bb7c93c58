/*
 * Judges whether a folder can serve as a voice by probing the paths that the clip catalogue and
 * clip naming give, without listing the folder. checkVoiceFolder() first settles whether the
 * folder can be used at all, then asks folderHoldsClip() about each catalogue clip and counts the
 * extras apart. voiceFolderCheckText() turns the resulting struct into one line and touches no
 * file, so the same result can be worded again with other phrases.
 */
#include "voice/voice_folder_check.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "common/text_pattern.h"
#include "voice/clip_catalogue.h"
#include "voice/clip_names.h"

namespace zentavo {
namespace {

namespace fs = std::filesystem;

// Missing clips named in full before the rest are only counted.
constexpr std::size_t kNamedMissing = 2;

// The status follows symbolic links, so a link to a readable regular file counts as a clip.
bool isReadableClipFile(const std::string& path) {
    std::error_code error;
    // A FIFO or a device under a clip's name is never opened; it is no clip.
    return fs::is_regular_file(fs::status(path, error)) && !error &&
           ::access(path.c_str(), R_OK) == 0;
}

}  // namespace

bool folderHoldsClip(std::string_view waveDir, int number) {
    const ClipName clip = clipName(number);
    if (isReadableClipFile(clipPath(waveDir, clip))) {
        return true;
    }
    // Alternates are numbered from 1 up to and including kAlternateClips; the first readable one
    // settles it.
    for (int alternate = 1; alternate <= kAlternateClips; ++alternate) {
        if (isReadableClipFile(alternateClipPath(waveDir, clip, alternate))) {
            return true;
        }
    }
    return false;
}

namespace {

std::string missingText(const std::vector<int>& missing, const VoiceFolderPhrases& phrases) {
    // Three names read as easily as two names and "1 more".
    const std::size_t named = missing.size() <= kNamedMissing + 1 ? missing.size() : kNamedMissing;
    std::string names;
    for (std::size_t i = 0; i < named; ++i) {
        const std::string name = clipNumberText(missing[i]);
        if (i == 0) {
            names = name;
        } else {
            // The closing phrase is used only when the whole list is named; in a cut list andMore
            // supplies the ending. With the English phrases, three missing clips give "075, 090
            // and 105", while four give "075, 090 and 2 more".
            const bool last = i + 1 == named && named == missing.size();
            names = filledIn(last ? phrases.lastName : phrases.nextName, {names, name});
        }
    }
    if (named < missing.size()) {
        names = filledIn(phrases.andMore, {names, std::to_string(missing.size() - named)});
    }
    return filledIn(phrases.missing, {names});
}

std::string extrasText(const VoiceFolderCheck& check, const VoiceFolderPhrases& phrases) {
    std::string text = filledIn(
        phrases.extraCalls, {std::to_string(check.extraPresent), std::to_string(check.extraTotal)});
    if (check.wholeNumbersPresent > 0) {
        text += filledIn(phrases.wholeNumbers, {std::to_string(check.wholeNumbersPresent),
                                                std::to_string(kWholeNumberCount)});
    }
    return text;
}

}  // namespace

VoiceFolderCheck checkVoiceFolder(std::string_view waveDir) {
    VoiceFolderCheck check;
    const auto clips = completeVoiceClips();
    check.total = static_cast<int>(clips.size());
    check.extraTotal = static_cast<int>(extraCallClips().size());
    // Until the files are looked at, every clip counts as missing, so the early returns below
    // leave a full list and zero found.
    check.missing.reserve(clips.size());
    for (const CatalogueClip& clip : clips) {
        check.missing.push_back(clip.number);
    }

    std::error_code error;
    const fs::file_status folder = fs::status(fs::path(waveDir), error);
    // A path that does not exist is left to the directory test below and becomes NotAFolder; other
    // errors, such as a parent folder without search permission, mean that nothing could be learnt
    // about it.
    if (error && error != std::errc::no_such_file_or_directory &&
        error != std::errc::not_a_directory) {
        check.state = VoiceFolderCheck::State::Unreadable;
        return check;
    }
    if (waveDir.empty() || !fs::is_directory(folder)) {
        check.state = VoiceFolderCheck::State::NotAFolder;
        return check;
    }
    // Without search permission no file in the folder can be opened.
    if (::access(std::string(waveDir).c_str(), X_OK) != 0) {
        check.state = VoiceFolderCheck::State::Unreadable;
        return check;
    }

    // The provisional list gives way to the clips really absent, in catalogue order.
    check.missing.clear();
    for (const CatalogueClip& clip : clips) {
        if (folderHoldsClip(waveDir, clip.number)) {
            ++check.present;
        } else {
            check.missing.push_back(clip.number);
        }
    }
    check.state = check.missing.empty() ? VoiceFolderCheck::State::Complete
                                        : VoiceFolderCheck::State::Incomplete;
    // The state is already set: absent extras show in the counts but never turn Complete into
    // Incomplete.
    for (const CatalogueClip& clip : extraCallClips()) {
        check.extraPresent += folderHoldsClip(waveDir, clip.number) ? 1 : 0;
    }
    for (int value = 0; value < kWholeNumberCount; ++value) {
        check.wholeNumbersPresent += folderHoldsClip(waveDir, wholeNumberClip(value)) ? 1 : 0;
    }
    return check;
}

std::string voiceFolderCheckText(const VoiceFolderCheck& check, const VoiceFolderPhrases& phrases) {
    switch (check.state) {
        case VoiceFolderCheck::State::Complete:
            return filledIn(phrases.clipsOfTotal,
                            {std::to_string(check.present), std::to_string(check.total)}) +
                   extrasText(check, phrases);
        case VoiceFolderCheck::State::Incomplete:
            return missingText(check.missing, phrases) + extrasText(check, phrases);
        case VoiceFolderCheck::State::NotAFolder:
            return phrases.notAFolder;
        case VoiceFolderCheck::State::Unreadable:
            return phrases.unreadable;
    }
    return {};
}

}  // namespace zentavo
