// The whole-program tests' helper: makes the test voice, decodes what the program played and
// checks the saved report and the speech against the presses that made them.
//
//   e2e_tool voice FOLDER MANIFEST [STEM=missing|empty|garbage]... [+EXTRA_STEM]...
//   e2e_tool decode RAW MANIFEST
//   e2e_tool check-report REPORT [--presses FILE [--tolerance S]] [--laps N] [--circuit TEXT]
//                         [--driver TEXT]
//   e2e_tool check-speech RAW MANIFEST REPORT [--style N] [--call-lap-count 0|1] [--target S]
//                         [--race-time S] [--best-lap 0|1] [--finish-after-lap 0|1]
//                         [--whole-numbers 0|1] [--marks S,S,...] [--tail]
//
// RAW is what SDL's disk audio driver wrote: interleaved 16-bit stereo at 44100 Hz unless
// --rate and --channels say otherwise. The presses FILE holds one time in seconds per line: the
// start press, then one per lap. Exit status 0 when every check holds, 1 with the faults on stderr.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "clip_decoder.h"
#include "expected_speech.h"
#include "race_report.h"
#include "tone_voice.h"

namespace {

using namespace zentavo::e2e;

// Binary mode hands the bytes on unchanged, line endings included, so the parsers see exactly what
// was written.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Positional arguments and --name value options.
struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::string> options;
    // Options that take no value. They are kept apart so that the word after one is not swallowed
    // as its value.
    std::vector<std::string> flags;

    std::string option(const std::string& name, const std::string& fallback) const {
        const auto found = options.find(name);
        return found == options.end() ? fallback : found->second;
    }
    bool flag(const std::string& name) const {
        return std::find(flags.begin(), flags.end(), name) != flags.end();
    }
};

// Sorts the words after the command. A listed flag stands alone, any other word beginning with two
// dashes takes the next word as its value whatever that looks like, and the rest are positional in
// their order. A dashed word with nothing after it is positional too.
Arguments parseArguments(std::span<char*> words) {
    static const std::vector<std::string> kFlags = {"--tail"};
    Arguments arguments;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string word = words[i];
        if (std::find(kFlags.begin(), kFlags.end(), word) != kFlags.end()) {
            arguments.flags.push_back(word);
        } else if (word.starts_with("--") && i + 1 < words.size()) {
            // The dashes stay part of the key, so lookups must use names such as "--laps". A
            // repeated option keeps its last value.
            arguments.options[word] = words[++i];
        } else {
            arguments.positional.push_back(word);
        }
    }
    return arguments;
}

// The index counts from zero after the command and options are taken out, while the message counts
// from one. The reference points into the arguments, which must outlive it.
const std::string& positional(const Arguments& arguments, std::size_t index) {
    if (index >= arguments.positional.size()) {
        throw std::runtime_error("missing argument " + std::to_string(index + 1));
    }
    return arguments.positional[index];
}

// Gives the exit status of a check: 1 when there is a fault, 0 for an empty list.
int report(const std::vector<std::string>& faults) {
    for (const auto& fault : faults) {
        std::cerr << "FAULT: " << fault << '\n';
    }
    return faults.empty() ? 0 : 1;
}

// Plans the voice from the words after the folder and the manifest, writes its files, then saves
// the manifest that decode and check-speech later read to learn which tones to expect.
int makeVoice(const Arguments& arguments) {
    std::map<std::string, ClipKind> kinds;
    std::vector<std::string> extras;
    const std::map<std::string, ClipKind> kKindNames = {
        {"missing", ClipKind::Missing}, {"empty", ClipKind::Empty}, {"garbage", ClipKind::Garbage}};
    // The first two positional words are the folder and the manifest, so changes to the voice
    // begin at index 2.
    for (std::size_t i = 2; i < arguments.positional.size(); ++i) {
        const auto& word = arguments.positional[i];
        const auto equals = word.find('=');
        if (word.starts_with("+")) {
            extras.push_back(word.substr(1));
        } else if (equals != std::string::npos && kKindNames.contains(word.substr(equals + 1))) {
            // The word "075=missing" makes the stem "075" a missing file. An unknown kind after
            // the equals sign ends in the exception below instead of being passed over.
            kinds[word.substr(0, equals)] = kKindNames.at(word.substr(equals + 1));
        } else {
            throw std::runtime_error("cannot tell what to make of " + word);
        }
    }
    const auto plan = planVoice(kinds, extras);
    writeVoice(positional(arguments, 0), plan);
    // The unnamed stream is closed at the end of this statement, so the manifest is flushed before
    // the tool returns.
    std::ofstream(positional(arguments, 1), std::ios::trunc) << manifestText(plan);
    return 0;
}

// Shared by decode and check-speech, which both take the raw file as their first positional word.
// The same rate must serve the reading and the decoding, or clip times and frequencies would be
// off.
std::vector<HeardClip> heardClips(const Arguments& arguments, const std::vector<VoiceFile>& voice) {
    RawFormat format;
    format.rate = std::stoi(arguments.option("--rate", "44100"));
    format.channels = std::stoi(arguments.option("--channels", "2"));
    return decodeClips(readRawMono(positional(arguments, 0), format), format.rate, voice);
}

int decode(const Arguments& arguments) {
    const auto voice = parseManifest(readFile(positional(arguments, 1)));
    for (const auto& clip : heardClips(arguments, voice)) {
        std::cout << clip.start << ' ' << clip.duration << ' ' << clip.stem << '\n';
    }
    return 0;
}

std::vector<double> readPresses(const std::string& path) {
    std::istringstream lines(readFile(path));
    std::vector<double> presses;
    double press = 0;
    // Reading stops at the end or at the first word that is no number. Any white space separates
    // the times, not only line ends.
    while (lines >> press) {
        presses.push_back(press);
    }
    return presses;
}

int checkReport(const Arguments& arguments) {
    const auto race = parseReport(readFile(positional(arguments, 0)));
    // Faults are gathered from here on instead of ending the check at the first, so one run shows
    // all that is wrong. The copy is needed because race is const.
    auto faults = race.faults;
    if (arguments.options.contains("--presses")) {
        const auto presses = readPresses(arguments.options.at("--presses"));
        const auto timing =
            compareWithPresses(race, presses, std::stod(arguments.option("--tolerance", "0.15")));
        faults.insert(faults.end(), timing.begin(), timing.end());
        double largest = 0;
        // Lap i lies between press i and press i + 1, so the presses hold one more entry than the
        // laps. Presses at 2.0 and 17.1 make an interval of 15.1, and a lap of 15.05 is then 0.05
        // off. This figure is only printed; the faults come from compareWithPresses.
        for (std::size_t i = 0; i + 1 < presses.size() && i < race.laps.size(); ++i) {
            double seconds = 0;
            if (parseLapSeconds(race.laps[i].lapTime, seconds)) {
                largest = std::max(largest, std::abs(seconds - (presses[i + 1] - presses[i])));
            }
        }
        std::cout << "lap times at most " << largest << " s off the intervals of the presses\n";
    }
    if (arguments.options.contains("--laps")) {
        const auto laps = static_cast<std::size_t>(std::stoul(arguments.options.at("--laps")));
        if (race.laps.size() != laps) {
            faults.push_back("the report holds " + std::to_string(race.laps.size()) +
                             " laps, not " + std::to_string(laps));
        }
        for (std::size_t i = 0; i < race.laps.size(); ++i) {
            // The numbers are compared as text, so even a leading zero counts as a fault.
            if (race.laps[i].lapNumber != std::to_string(i + 1)) {
                faults.push_back("lap line " + std::to_string(i + 1) + " carries lap number " +
                                 race.laps[i].lapNumber);
                // One line lost or doubled shifts all later numbers, so only the first mismatch is
                // reported.
                break;
            }
        }
    }
    // A detail is compared only when its option was given. Cutting two characters removes the
    // dashes, so "--circuit" appears as "circuit" in the message.
    const auto expectDetail = [&](const std::string& option, const std::string& value) {
        if (arguments.options.contains(option) && arguments.options.at(option) != value) {
            faults.push_back("the report names " + option.substr(2) + " \"" + value + "\", not \"" +
                             arguments.options.at(option) + "\"");
        }
    };
    expectDetail("--circuit", race.circuitName);
    expectDetail("--driver", race.driverName);
    std::cout << race.laps.size() << " laps\n";
    return report(faults);
}

std::string joined(const std::vector<std::string>& stems) {
    std::string text;
    for (const auto& stem : stems) {
        text += (text.empty() ? "" : " ") + stem;
    }
    return text;
}

// Rebuilds from the saved report what should have been said and compares it with the decoded
// recording. The settings given here must match those of the recorded run, or the expected stems
// differ.
int checkSpeech(const Arguments& arguments) {
    const auto voice = parseManifest(readFile(positional(arguments, 1)));
    const auto race = parseReport(readFile(positional(arguments, 2)));
    // The expected speech is built from the report's laps, so a faulty report ends the check
    // before any audio is decoded.
    if (!race.faults.empty()) {
        return report(race.faults);
    }
    SpeechSettings settings;
    settings.style = static_cast<zentavo::VoiceStyle>(std::stoi(arguments.option("--style", "2")));
    settings.callLapCount = arguments.option("--call-lap-count", "1") == "1";
    settings.targetLapTime = std::stof(arguments.option("--target", "15"));
    settings.raceTime = std::stof(arguments.option("--race-time", "480"));
    CallSpeech calls;
    calls.bestLap = arguments.option("--best-lap", "0") == "1";
    calls.finishAfterLap = arguments.option("--finish-after-lap", "0") == "1";
    calls.wholeNumbers = arguments.option("--whole-numbers", "1") == "1";
    std::istringstream marks(arguments.option("--marks", ""));
    // "60,30" gives the marks 60 and 30. Without the option the text is empty and the loop does
    // not run.
    for (std::string mark; std::getline(marks, mark, ',');) {
        calls.marks.push_back(std::stoi(mark));
    }

    const std::string heard = joinStems(heardClips(arguments, voice));
    std::string expected;
    // With the flag only the end of the recording counts, so whatever sounded before the last lap
    // does not matter. The call options, marks included, play no part here.
    if (arguments.flag("--tail")) {
        if (race.laps.empty()) {
            return report({"the report holds no lap"});
        }
        expected = joined(expectedLapSpeech(settings, static_cast<int>(race.laps.size()),
                                            race.laps.back().lapTime, voice));
        if (!heard.ends_with(expected)) {
            return report(
                {"the run ends with \"" +
                 heard.substr(heard.size() - std::min(heard.size(), expected.size() + 40)) +
                 "\", not with the last lap's \"" + expected + "\""});
        }
        return 0;
    }
    std::vector<std::string> lapTimes;
    for (const auto& lap : race.laps) {
        lapTimes.push_back(lap.lapTime);
    }
    // Without the flag the whole recording must match, from the greeting on, stem for stem.
    expected = joined(expectedSpeech(settings, lapTimes, voice, calls));
    if (heard != expected) {
        return report({"heard    \"" + heard + "\"", "expected \"" + expected + "\""});
    }
    std::cout << "heard \"" << heard << "\"\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc < 2) {
            throw std::runtime_error("usage: e2e_tool voice|decode|check-report|check-speech ...");
        }
        const std::string command = argv[1];
        // Leaves out the program name and the command, so positional index 0 is the first word
        // after the command.
        const auto arguments = parseArguments(std::span(argv + 2, argv + argc));
        if (command == "voice") {
            return makeVoice(arguments);
        }
        if (command == "decode") {
            return decode(arguments);
        }
        if (command == "check-report") {
            return checkReport(arguments);
        }
        if (command == "check-speech") {
            return checkSpeech(arguments);
        }
        throw std::runtime_error("unknown command " + command);
    } catch (const std::exception& error) {
        std::cerr << "e2e_tool: " << error.what() << '\n';
        // Status 2 means that the check could not be carried out, through bad usage, an unreadable
        // file or a number that does not parse. It stays distinct from 1, which reports faults
        // found.
        return 2;
    }
}
