/*
 * Holds key and value texts in a sorted map and turns them into lines and back. load() hands the
 * file's bytes to fromText(). The getters with a fallback go through value() and interpret the
 * text at each call, so a malformed value shows up there and not at load. Setters change only the
 * map; nothing reaches the disk until save() writes text().
 */
#include "settings/extra_settings.h"

#include <charconv>

#include "common/atomic_file.h"
#include "common/regular_file.h"
#include "common/single_line_text.h"

namespace zentavo {
namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

ExtraSettings ExtraSettings::load(const std::filesystem::path& file) {
    const RegularFileRead read =
        readRegularFile(file, kExtraSettingsFileCap, BeyondLimit::readNothing);
    if (!read.failure.empty() || !read.whole) return {};
    return fromText(read.bytes);
}

ExtraSettings ExtraSettings::fromText(std::string_view text) {
    ExtraSettings settings;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // Without a final LF the rest is one last line, and text becomes empty to end the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        // Lines starting with '#' are not stored, so text() does not write them back.
        if (key.empty() || key.front() == '#') continue;
        // A repeated key keeps its last value. Only the first '=' splits: "a=b=c" stores "b=c"
        // under "a".
        settings.values_.insert_or_assign(std::string(key),
                                          std::string(trimmed(line.substr(equals + 1))));
    }
    return settings;
}

std::string ExtraSettings::text() const {
    std::string text;
    for (const auto& [key, value] : values_) {
        text.append(key).append("=").append(value).append("\n");
    }
    return text;
}

std::optional<std::string> ExtraSettings::value(std::string_view key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

std::string ExtraSettings::textOr(std::string_view key, std::string_view fallback) const {
    return value(key).value_or(std::string(fallback));
}

long long ExtraSettings::numberOr(std::string_view key, long long fallback, long long minimum,
                                  long long maximum) const {
    const auto text = value(key);
    if (!text) return fallback;
    long long number = 0;
    const char* const end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, number);
    // from_chars takes no leading '+' or blank and reports overflow as an error; stop != end
    // refuses a partly numeric value such as "80x".
    if (error != std::errc{} || stop != end || number < minimum || number > maximum)
        return fallback;
    return number;
}

bool ExtraSettings::flagOr(std::string_view key, bool fallback) const {
    const auto text = value(key);
    // An absent key equals none of these texts and reaches the fallback, as does "True", since
    // case counts.
    if (text == "1" || text == "true") return true;
    if (text == "0" || text == "false") return false;
    return fallback;
}

void ExtraSettings::set(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(trimmed(singleLineText(key))),
                             std::string(trimmed(singleLineText(value))));
}

void ExtraSettings::setNumber(std::string_view key, long long value) {
    set(key, std::to_string(value));
}

void ExtraSettings::setFlag(std::string_view key, bool value) { set(key, value ? "1" : "0"); }

void ExtraSettings::erase(std::string_view key) {
    if (const auto found = values_.find(key); found != values_.end()) values_.erase(found);
}

std::optional<std::string> ExtraSettings::save(const std::filesystem::path& file) const {
    return writeFileAtomically(file, text());
}

std::filesystem::path extraSettingsFileBeside(const std::filesystem::path& settingsFile) {
    // A bare "zentavo.conf" has an empty parent path, which gives the bare extra file name.
    return settingsFile.parent_path() / kExtraSettingsFileName;
}

}  // namespace zentavo
