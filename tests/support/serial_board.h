#pragma once

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <QtTest>
#include <filesystem>
#include <string>
#include <string_view>

namespace zentavo::testing {

// A pseudo-terminal standing in for the board, reached through a link as a USB device's
// stable name would be; unplugged, it is gone, and plugged back it is a new terminal.
class Board {
  public:
    explicit Board(std::filesystem::path link) : link_(std::move(link)) { plugIn(); }
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;
    ~Board() { unplug(); }

    void plugIn() {
        int slave = -1;
        QVERIFY(::openpty(&master_, &slave, nullptr, nullptr, nullptr) == 0);
        const std::string slaveName = ::ttyname(slave);
        ::close(slave);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        std::filesystem::remove(link_);
        std::filesystem::create_symlink(slaveName, link_);
    }
    void unplug() {
        if (master_ >= 0) {
            ::close(master_);
            master_ = -1;
        }
        std::error_code ignored;
        std::filesystem::remove(link_, ignored);
    }
    // Writes all of |bytes|, letting the program read while the terminal's buffer is full.
    void send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t written = ::write(master_, bytes.data(), bytes.size());
            if (written > 0) {
                bytes.remove_prefix(static_cast<std::size_t>(written));
            } else {
                QTest::qWait(1);
            }
        }
    }

  private:
    std::filesystem::path link_;
    int master_ = -1;
};

}  // namespace zentavo::testing
