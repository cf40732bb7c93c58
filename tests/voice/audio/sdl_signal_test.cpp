#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "voice/audio/sdl_audio.h"

namespace zentavo {
namespace {

// Opening the audio device must leave SIGTERM and SIGINT to their usual effect: the program
// ends when the desktop or a user asks it to.
TEST(SdlAudio, LeavesTerminationSignalsAlone) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            const SdlAudio audio([](const std::function<void()>&) {});
            ::raise(signal);
            ::_exit(0);  // still running: SDL took the signal
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), signal);
        }
    }
}

}  // namespace
}  // namespace zentavo
