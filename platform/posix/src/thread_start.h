// Starting detached POSIX threads with a given stack size; internal to the
// stand-in.
#ifndef LAUNCHSVC_STANDIN_THREAD_START_H
#define LAUNCHSVC_STANDIN_THREAD_START_H

#include <cstddef>
#include <functional>

namespace standin {

// The stack every thread of launchsvc.exe reserves unless told otherwise:
// the executable is linked with a 1 MB reserve.
inline constexpr std::size_t kDefaultStackReserve = std::size_t{1} << 20;

// Runs body on a new detached thread with a stack of stackSize bytes.
// Returns 0, or the pthread error code when no thread could be started.
int StartDetachedThread(std::size_t stackSize, std::function<void()> body);

}  // namespace standin

#endif
