#pragma once

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace zentavo::testing {

// Switches the C locale of this process to German, whose decimal separator is a comma, as a
// desktop session in Germany does once Qt starts. When the machine has no German locale
// installed, one is compiled with localedef into a private folder that LOCPATH points at.
// The C locale comes back when this object goes.
class CommaDecimalLocale {
  public:
    CommaDecimalLocale() {
        if (switchTo()) {
            return;
        }
        folder_ = std::filesystem::temp_directory_path() /
                  ("zentavo-locale-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        const std::string command =
            "localedef -i de_DE -f UTF-8 '" + (folder_ / kName).string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            failure_ = "localedef could not make " + std::string(kName) +
                       " (scripts/setup installs the locales package)";
            return;
        }
        ::setenv("LOCPATH", folder_.c_str(), 1);
        if (!switchTo()) {
            failure_ = "the locale made by localedef does not load";
        }
    }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;
    ~CommaDecimalLocale() {
        std::setlocale(LC_ALL, "C");
        if (!folder_.empty()) {
            ::unsetenv("LOCPATH");
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }

    // Empty when the comma locale is in force; otherwise why it is not.
    const std::string& failure() const { return failure_; }

  private:
    static constexpr const char* kName = "de_DE.UTF-8";

    static bool switchTo() {
        return std::setlocale(LC_ALL, kName) != nullptr &&
               std::string(std::localeconv()->decimal_point) == ",";
    }

    std::filesystem::path folder_;
    std::string failure_;
};

}  // namespace zentavo::testing
