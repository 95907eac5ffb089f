// GetStdHandle and SetStdHandle: the process's three standard handles, as
// the system keeps them, and GetCurrentProcessId. A handle set is only
// remembered: neither call opens, duplicates or closes one. Until one is
// set, each is null, as in a process the service control manager starts,
// which has no console to inherit them from; the C runtime's descriptors
// 0, 1 and 2 are the POSIX process's own and apart from these
// (crt_descriptors.cpp binds one to a handle).
#include <unistd.h>
#include <windows.h>

#include <atomic>

namespace {

std::atomic<HANDLE> standardHandles[3] = {nullptr, nullptr, nullptr};

// The slot of STD_INPUT_HANDLE, STD_OUTPUT_HANDLE or STD_ERROR_HANDLE;
// null for any other value.
std::atomic<HANDLE>* Slot(DWORD which) {
  switch (which) {
    case STD_INPUT_HANDLE: return &standardHandles[0];
    case STD_OUTPUT_HANDLE: return &standardHandles[1];
    case STD_ERROR_HANDLE: return &standardHandles[2];
    default: return nullptr;
  }
}

}  // namespace

extern "C" HANDLE WINAPI GetStdHandle(DWORD nStdHandle) {
  std::atomic<HANDLE>* slot = Slot(nStdHandle);
  if (slot == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return INVALID_HANDLE_VALUE;
  }
  return slot->load();
}

extern "C" BOOL WINAPI SetStdHandle(DWORD nStdHandle, HANDLE hHandle) {
  std::atomic<HANDLE>* slot = Slot(nStdHandle);
  if (slot == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  slot->store(hHandle);
  return TRUE;
}

extern "C" DWORD WINAPI GetCurrentProcessId(void) { return static_cast<DWORD>(::getpid()); }
