// The threads CreateThread starts, as tests see them: the stack the last
// one reserves, a thread's exit code, and a line in the manager's record
// for every start, so that a whole-process test sees where a start falls
// among the status reports.
#include <windows.h>

#include <atomic>
#include <optional>
#include <string>

#include "service_manager.h"
#include "standin_testing.h"
#include "support_hooks.h"
#include "threads.h"

namespace {

std::atomic<std::size_t> lastStackSize{0};

}  // namespace

namespace standin::support {

void ThreadStarted(SIZE_T requestedStack, std::size_t reservedStack) {
  lastStackSize = reservedStack;
  standin::scm::Record("thread-start stack=" + std::to_string(requestedStack));
}

}  // namespace standin::support

namespace standin::testing {

std::size_t LastThreadStackSize() { return lastStackSize; }

std::optional<DWORD> ThreadExitCode(HANDLE thread) { return standin::ThreadExitCode(thread); }

std::size_t OpenThreadHandles() { return standin::OpenThreadHandles(); }

}  // namespace standin::testing
