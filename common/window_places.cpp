/*
 * Writes the windows' places as text, reads them back, judges whether a place can still be used
 * and names the file they belong in. Nothing here touches the disk or the screens: callers pass in
 * the text, the screen areas and the environment's values. Reading is strict for each line but
 * lenient for the whole, so one damaged line costs one window.
 */
#include "common/window_places.h"

#include <algorithm>
#include <charconv>
#include <locale>
#include <sstream>

namespace zentavo {
namespace {

// The words of |line|, split at spaces.
std::vector<std::string_view> wordsOf(std::string_view line) {
    // The words are views into the caller's text and must not outlive it.
    std::vector<std::string_view> words;
    while (!line.empty()) {
        const auto start = line.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        line.remove_prefix(start);
        const auto end = std::min(line.find(' '), line.size());
        words.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
    return words;
}

bool readNumber(std::string_view word, int& number) {
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
    // The whole word has to be the number: "12px" stops at "p" and fails, as does a value too
    // large for int. "-40" passes.
    return error == std::errc{} && end == word.data() + word.size();
}

std::filesystem::path absoluteOrEmpty(const char* path) {
    if (path == nullptr) return {};
    const std::filesystem::path folder(path);
    return folder.is_absolute() ? folder : std::filesystem::path();
}

}  // namespace

std::string keptWindowsText(const KeptWindows& windows) {
    std::ostringstream text;
    text.imbue(std::locale::classic());  // no digit grouping, whatever the desktop's locale
    for (const auto& [name, kept] : windows) {
        // A name must hold no space, since the reader expects exactly seven words.
        text << name << ' ' << kept.place.x << ' ' << kept.place.y << ' ' << kept.place.width << ' '
             << kept.place.height << ' ' << (kept.open ? 1 : 0) << ' ' << (kept.fullScreen ? 1 : 0)
             << '\n';
    }
    return text.str();
}

KeptWindows keptWindowsFromText(std::string_view text) {
    KeptWindows windows;
    while (!text.empty()) {
        const auto end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // The last line may lack its newline; the min keeps the removal within the text.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::vector<std::string_view> words = wordsOf(line);
        if (words.size() != 7) continue;
        int numbers[6] = {};
        bool whole = true;
        for (std::size_t i = 0; i < 6; ++i) whole = whole && readNumber(words[i + 1], numbers[i]);
        // Only the size must be positive. A negative x or y is normal for a screen left of or
        // above the main one.
        if (!whole || numbers[2] <= 0 || numbers[3] <= 0) continue;
        // When a name occurs twice, the later line wins.
        windows.insert_or_assign(std::string(words[0]),
                                 KeptWindow{{numbers[0], numbers[1], numbers[2], numbers[3]},
                                            numbers[4] != 0,
                                            numbers[5] != 0});
    }
    return windows;
}

bool reachableOnScreens(const WindowPlace& place, const std::vector<WindowPlace>& screens) {
    // The strip along the window's top that a user drags it by.
    constexpr int kGrip = 24;
    constexpr int kEnough = 48;
    // One screen alone must show enough; pieces on two screens are not added up. On a screen from
    // 0 to 1920, a wide window at x 1872 shows 48 pixels and passes, while at 1873 it fails. One
    // row of the strip is enough in height. Without screens the answer is false.
    return std::any_of(screens.begin(), screens.end(), [&place](const WindowPlace& screen) {
        const int left = std::max(place.x, screen.x);
        const int right = std::min(place.x + place.width, screen.x + screen.width);
        const int top = std::max(place.y, screen.y);
        const int bottom = std::min(place.y + kGrip, screen.y + screen.height);
        return right - left >= kEnough && bottom > top;
    });
}

std::filesystem::path windowPlacesFile(const char* xdgConfigHome, const char* home) {
    std::filesystem::path config = absoluteOrEmpty(xdgConfigHome);
    // A relative XDG_CONFIG_HOME counts as unset, so HOME "/home/user" then leads to
    // /home/user/.config.
    if (config.empty()) {
        const std::filesystem::path homeFolder = absoluteOrEmpty(home);
        if (homeFolder.empty()) return {};
        config = homeFolder / ".config";
    }
    return config / "zentavo" / "window-places.conf";
}

}  // namespace zentavo
