// CreateThread: the start routine runs on a new POSIX thread, represented
// by a thread object that is signaled when the routine has returned.
#include "threads.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>

#include "kernel_objects.h"
#include "support_hooks.h"
#include "thread_start.h"

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
// Reservations are rounded to the allocation granularity.
constexpr std::size_t kReservationGranularity = std::size_t{64} << 10;

class ThreadObject : public standin::KernelObject {
 public:
  DWORD Wait(DWORD milliseconds) override {
    std::unique_lock<std::mutex> lock(itsMutex);
    auto ended = [this] { return itsExitCode.has_value(); };
    if (milliseconds == INFINITE) {
      itsEnded.wait(lock, ended);
      return WAIT_OBJECT_0;
    }
    return itsEnded.wait_for(lock, std::chrono::milliseconds(milliseconds), ended) ? WAIT_OBJECT_0
                                                                                   : WAIT_TIMEOUT;
  }

  void Finish(DWORD exitCode) {
    {
      std::lock_guard<std::mutex> lock(itsMutex);
      itsExitCode = exitCode;
    }
    itsEnded.notify_all();
  }

  std::optional<DWORD> ExitCode() {
    std::lock_guard<std::mutex> lock(itsMutex);
    return itsExitCode;
  }

 private:
  std::mutex itsMutex;
  std::condition_variable itsEnded;
  std::optional<DWORD> itsExitCode;
};

// Marks the thread ended however its routine leaves, with the routine's
// result when it returned one.
class FinishOnExit {
 public:
  explicit FinishOnExit(std::shared_ptr<ThreadObject> thread) : itsThread(std::move(thread)) {}
  ~FinishOnExit() { itsThread->Finish(itsExitCode); }
  FinishOnExit(const FinishOnExit&) = delete;
  FinishOnExit& operator=(const FinishOnExit&) = delete;

  void SetExitCode(DWORD exitCode) { itsExitCode = exitCode; }

 private:
  std::shared_ptr<ThreadObject> itsThread;
  DWORD itsExitCode = 0;
};

std::atomic<DWORD> lastThreadId{0};

// Thread ids are multiples of four, as the system's are, and never zero.
DWORD NewThreadId() {
  for (;;) {
    DWORD id = lastThreadId.fetch_add(4) + 4;
    if (id != 0) return id;
  }
}

std::optional<std::size_t> RoundUp(std::size_t size, std::size_t granularity) {
  if (size > std::numeric_limits<std::size_t>::max() - (granularity - 1)) return std::nullopt;
  return (size + granularity - 1) / granularity * granularity;
}

// Without STACK_SIZE_PARAM_IS_A_RESERVATION the size is what to commit at
// first, and the stack reserves the executable's default; a commit beyond
// that default makes the reserve a whole number of MiB that holds it. With
// the flag the size is the reserve. The stand-in never gives less than the
// executable's default reserve.
std::optional<std::size_t> StackSizeFor(SIZE_T requested, DWORD flags) {
  if (requested <= standin::kDefaultStackReserve) return standin::kDefaultStackReserve;
  bool reservation = (flags & STACK_SIZE_PARAM_IS_A_RESERVATION) != 0;
  return RoundUp(requested, reservation ? kReservationGranularity : kMiB);
}

DWORD Win32ErrorFromThreadError(int error) {
  return error == EINVAL ? ERROR_INVALID_PARAMETER : ERROR_NOT_ENOUGH_MEMORY;
}

}  // namespace

extern "C" HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                                      LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                                      DWORD dwCreationFlags, LPDWORD lpThreadId) {
  (void)lpThreadAttributes;
  if (lpStartAddress == nullptr || (dwCreationFlags & ~STACK_SIZE_PARAM_IS_A_RESERVATION) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A failure tests script (FailServiceManagerFunction, fail=CreateThread:...).
  if (DWORD scripted = standin::scm::ScriptedFailure("CreateThread")) {
    SetLastError(scripted);
    return nullptr;
  }
  std::optional<std::size_t> stackSize = StackSizeFor(dwStackSize, dwCreationFlags);
  if (!stackSize) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }

  auto thread = std::make_shared<ThreadObject>();
  HANDLE handle = standin::OpenHandle(thread);
  if (handle == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  int error = standin::StartDetachedThread(*stackSize, [thread, lpStartAddress, lpParameter] {
    FinishOnExit finish(thread);
    finish.SetExitCode(lpStartAddress(lpParameter));
  });
  if (error != 0) {
    standin::CloseObjectHandle(handle);
    SetLastError(Win32ErrorFromThreadError(error));
    return nullptr;
  }
  if (lpThreadId != nullptr) *lpThreadId = NewThreadId();
  standin::support::ThreadStarted(dwStackSize, *stackSize);
  return handle;
}

namespace standin {

std::optional<DWORD> ThreadExitCode(HANDLE thread) {
  auto object = std::dynamic_pointer_cast<ThreadObject>(ObjectOf(thread));
  return object != nullptr ? object->ExitCode() : std::nullopt;
}

std::size_t OpenThreadHandles() {
  return CountOpenHandles([](const KernelObject& object) {
    return dynamic_cast<const ThreadObject*>(&object) != nullptr;
  });
}

}  // namespace standin
