#pragma once

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace zentavo {

// Qt hands work from thread to thread under locks of its own that ThreadSanitizer cannot see
// (a thread's start and QThread::wait, the thread pool's queue, a future's result): the thread
// that hands data over marks the |token| before the hand-off, the one that takes it marks the
// same token after. Both do nothing in other builds.
inline void handOver([[maybe_unused]] const void* token) {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void*>(token));  // NOLINT(cppcoreguidelines-pro-type-const-cast)
#endif
}

inline void takeOver([[maybe_unused]] const void* token) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void*>(token));  // NOLINT(cppcoreguidelines-pro-type-const-cast)
#endif
}

}  // namespace zentavo
