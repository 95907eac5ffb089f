// Unnamed event objects: CreateEventA, SetEvent, ResetEvent. A wait on one
// (WaitForSingleObject) ends once it is signaled; a wait on an auto-reset
// event takes the signal with it, so it ends one wait.
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "kernel_objects.h"

namespace {

class EventObject : public standin::KernelObject {
 public:
  EventObject(bool manualReset, bool signaled)
      : itsManualReset(manualReset), itsSignaled(signaled) {}

  DWORD Wait(DWORD milliseconds) override {
    std::unique_lock<std::mutex> lock(itsMutex);
    auto signaled = [this] { return itsSignaled; };
    if (milliseconds == INFINITE) {
      itsChanged.wait(lock, signaled);
    } else if (!itsChanged.wait_for(lock, std::chrono::milliseconds(milliseconds), signaled)) {
      return WAIT_TIMEOUT;
    }
    if (!itsManualReset) itsSignaled = false;
    return WAIT_OBJECT_0;
  }

  void Set(bool signaled) {
    std::lock_guard<std::mutex> lock(itsMutex);
    itsSignaled = signaled;
    if (signaled) itsChanged.notify_all();
  }

 private:
  const bool itsManualReset;
  std::mutex itsMutex;
  std::condition_variable itsChanged;
  bool itsSignaled;
};

BOOL SetSignaled(HANDLE event, bool signaled) {
  std::shared_ptr<standin::KernelObject> object = standin::ObjectOf(event);
  auto* found = dynamic_cast<EventObject*>(object.get());
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  found->Set(signaled);
  return TRUE;
}

}  // namespace

extern "C" HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState,
                                      LPCSTR lpName) {
  // Named events, shared between processes, are not emulated.
  if (lpName != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HANDLE handle = standin::OpenHandle(
      std::make_shared<EventObject>(bManualReset != FALSE, bInitialState != FALSE));
  if (handle == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  SetLastError(ERROR_SUCCESS);
  return handle;
}

extern "C" BOOL WINAPI SetEvent(HANDLE hEvent) { return SetSignaled(hEvent, true); }

extern "C" BOOL WINAPI ResetEvent(HANDLE hEvent) { return SetSignaled(hEvent, false); }
