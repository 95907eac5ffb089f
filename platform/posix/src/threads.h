// The threads CreateThread made; internal to the stand-in.
#ifndef LAUNCHSVC_STANDIN_THREADS_H
#define LAUNCHSVC_STANDIN_THREADS_H

#include <windows.h>

#include <cstddef>
#include <optional>

namespace standin {

// The exit code of a thread whose routine has returned; none while it runs
// or for a handle that is not a thread's.
std::optional<DWORD> ThreadExitCode(HANDLE thread);
// How many thread handles are open.
std::size_t OpenThreadHandles();

}  // namespace standin

#endif
