/*
 * Runs work for other threads on one thread that also pumps window messages and can be attached to
 * a VM. The constructor waits until that thread has a message queue and has stored its id, as Run
 * and the destructor post to that id. Run then waits for the event the loop sets once the work is
 * done.
 */
#include "PumpThread.h"

#include <stdexcept>

namespace lumbrixtest {
namespace {

// A thread message whose lParam points to the work and wParam to the event
// that tells the caller it is done.
constexpr UINT kRunMessage = WM_APP + 0x100;

}  // namespace

PumpThread::PumpThread(JavaVM* theVm, const std::string& theName)
    : itsReady(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  itsThread = std::thread([this, theVm, theName]() { Loop(theVm, theName); });
  if (WaitForSingleObject(itsReady, 30000) != WAIT_OBJECT_0) {
    throw std::runtime_error("the pump thread did not start");
  }
}

PumpThread::~PumpThread() {
  // WM_QUIT makes GetMessageA return 0, which ends the loop and lets the join return.
  PostThreadMessageA(itsId, WM_QUIT, 0, 0);
  itsThread.join();
  CloseHandle(itsReady);
}

void PumpThread::Loop(JavaVM* theVm, const std::string& theName) {
  // A null VM leaves the thread unattached.
  if (theVm != nullptr) {
    JavaVMAttachArgs arguments{JNI_VERSION_1_8, const_cast<char*>(theName.c_str()), nullptr};
    void* env = nullptr;
    if (theVm->AttachCurrentThread(&env, &arguments) == JNI_OK) {
      itsEnv = static_cast<JNIEnv*>(env);
    }
  }
  MSG message;
  // The thread's message queue exists from here on.
  PeekMessageA(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
  itsId = GetCurrentThreadId();
  SetEvent(itsReady);
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    // Thread messages have no window, so DispatchMessageA would not deliver this one.
    if (message.hwnd == nullptr && message.message == kRunMessage) {
      (*reinterpret_cast<const std::function<void()>*>(message.lParam))();
      SetEvent(reinterpret_cast<HANDLE>(message.wParam));
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  if (itsEnv != nullptr) theVm->DetachCurrentThread();
}

// Not for use on the pump thread itself, where the wait would block the loop that has to do the
// work. theWork is passed by address and must not throw, as nothing in the loop catches it.
void PumpThread::Run(const std::function<void()>& theWork) {
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!PostThreadMessageA(itsId, kRunMessage, reinterpret_cast<WPARAM>(done),
                          reinterpret_cast<LPARAM>(&theWork))) {
    CloseHandle(done);
    throw std::runtime_error("PostThreadMessageA failed with error " +
                             std::to_string(GetLastError()));
  }
  DWORD waited = WaitForSingleObject(done, 30000);
  CloseHandle(done);
  if (waited != WAIT_OBJECT_0) throw std::runtime_error("work on the pump thread did not end");
}

}  // namespace lumbrixtest
