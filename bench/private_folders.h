#pragma once

#include <stdlib.h>

#include <QByteArray>
#include <QDir>
#include <filesystem>
#include <string>
#include <system_error>

namespace zentavo::bench {

// Points the journal's and the kept races' folders at a fresh folder under the working folder
// (on the disk where the build lives, not in memory) while it lives, so that a benchmark flushes
// to a real disk and never writes into the user's own folders.
class PrivateStateFolders {
  public:
    PrivateStateFolders() {
        std::string pattern = QDir::currentPath().toStdString() + "/zentavo-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) {
            folder_ = pattern;
        }
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString(folder_.string() + "/state"));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(folder_.string() + "/data"));
    }
    PrivateStateFolders(const PrivateStateFolders&) = delete;
    PrivateStateFolders& operator=(const PrivateStateFolders&) = delete;
    ~PrivateStateFolders() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    const std::filesystem::path& path() const { return folder_; }

  private:
    std::filesystem::path folder_;
};

}  // namespace zentavo::bench
