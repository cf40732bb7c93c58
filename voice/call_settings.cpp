/*
 * Translates between CallSettings and the text keys of an ExtraSettings. Reading falls back on the
 * struct's own defaults for the flags and filters the marks through the clip catalogue; writing
 * stores the flags and joins the marks with commas in the order they have.
 */
#include "voice/call_settings.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <string_view>

#include "voice/clip_catalogue.h"

namespace zentavo {
namespace {

// The reader and the writer share these keys; a changed spelling would leave values already stored
// unread.
constexpr std::string_view kBestLap = "calls.bestLap";
constexpr std::string_view kFinishAfterLap = "calls.finishAfterLap";
constexpr std::string_view kWholeNumbers = "calls.wholeNumbers";
constexpr std::string_view kShortForm = "calls.shortForm";
constexpr std::string_view kMarks = "calls.marks";

// The known marks of a comma-separated list, each once, longest first.
std::vector<int> marksOf(std::string_view text) {
    // "60, 300,45,60" gives {300, 60}: 45 is no known mark and the second 60 is a repeat.
    std::vector<int> marks;
    while (!text.empty()) {
        const auto comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        // Without the npos case, npos + 1 would wrap to 0 and the loop would take the same text
        // for ever.
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        while (!item.empty() && item.front() == ' ') {
            item.remove_prefix(1);
        }
        while (!item.empty() && item.back() == ' ') {
            item.remove_suffix(1);
        }
        int seconds = 0;
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), seconds);
        // The number must fill the whole item, so "60s" is dropped, as is an empty item.
        if (error == std::errc{} && end == item.data() + item.size() &&
            timeMarkClip(seconds) != 0 && std::ranges::find(marks, seconds) == marks.end()) {
            marks.push_back(seconds);
        }
    }
    std::ranges::sort(marks, std::greater<>());
    return marks;
}

}  // namespace

CallSettings readCallSettings(const ExtraSettings& extra) {
    const CallSettings defaults;
    CallSettings calls;
    calls.bestLap = extra.flagOr(kBestLap, defaults.bestLap);
    calls.finishAfterLap = extra.flagOr(kFinishAfterLap, defaults.finishAfterLap);
    calls.wholeNumbers = extra.flagOr(kWholeNumbers, defaults.wholeNumbers);
    calls.shortForm = extra.flagOr(kShortForm, defaults.shortForm);
    calls.marks = marksOf(extra.textOr(kMarks, ""));
    return calls;
}

void writeCallSettings(ExtraSettings& extra, const CallSettings& calls) {
    extra.setFlag(kBestLap, calls.bestLap);
    extra.setFlag(kFinishAfterLap, calls.finishAfterLap);
    extra.setFlag(kWholeNumbers, calls.wholeNumbers);
    extra.setFlag(kShortForm, calls.shortForm);
    std::string marks;
    for (const int seconds : calls.marks) {
        marks += (marks.empty() ? "" : ",") + std::to_string(seconds);
    }
    // Written even when empty, so that marks stored earlier do not survive.
    extra.set(kMarks, marks);
}

}  // namespace zentavo
