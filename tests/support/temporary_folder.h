#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace zentavo::testing {

// A fresh temporary folder, removed at the end, that a test can make unwritable. Folder permissions
// do not stop root, so when the tests run as root the effective user becomes "nobody" while the
// folder is unwritable; the destructor restores both.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        static std::atomic<int> counter{0};
        path_ =
            std::filesystem::temp_directory_path() /
            ("zentavo_test_folder_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        // The real path, so that paths the code under test resolves compare equal.
        path_ = std::filesystem::canonical(path_);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        makeWritable();
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

    // False when the folder could not be made unwritable for this process.
    bool makeUnwritable() {
        std::filesystem::permissions(
            path_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                       std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                       std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
        if (::geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            droppedRoot_ = ::seteuid(kNobody) == 0;
            return droppedRoot_;
        }
        return true;
    }

    void makeWritable() {
        if (droppedRoot_) {
            droppedRoot_ = ::seteuid(0) != 0;
        }
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    }

  private:
    std::filesystem::path path_;
    bool droppedRoot_ = false;
};

}  // namespace zentavo::testing
