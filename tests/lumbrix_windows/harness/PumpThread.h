// A thread that owns windows and pumps their messages, as a toolkit's
// event thread does: work handed to Run() executes on it (so windows made
// there belong to it), and messages sent to its windows from other threads
// and processes are dispatched while it waits for its next message.
#ifndef LUMBRIX_TESTS_HARNESS_PUMPTHREAD_H
#define LUMBRIX_TESTS_HARNESS_PUMPTHREAD_H

#include <windows.h>

#include <jni.h>

#include <functional>
#include <string>
#include <thread>

namespace lumbrixtest {

class PumpThread {
 public:
  // With a VM, the thread is attached to it under theName while it runs
  // (a Java thread); without, it never meets the JVM.
  explicit PumpThread(JavaVM* theVm = nullptr, const std::string& theName = "");
  // Ends the loop and joins the thread; windows still alive then are the
  // caller's fault and are destroyed by the system with the thread.
  ~PumpThread();
  PumpThread(const PumpThread&) = delete;
  PumpThread& operator=(const PumpThread&) = delete;

  // Runs theWork on the thread and waits for it.
  void Run(const std::function<void()>& theWork);

  // The thread's env, when attached.
  JNIEnv* Env() const { return itsEnv; }
  DWORD Id() const { return itsId; }

 private:
  void Loop(JavaVM* theVm, const std::string& theName);

  HANDLE itsReady = nullptr;
  DWORD itsId = 0;
  JNIEnv* itsEnv = nullptr;
  std::thread itsThread;
};

}  // namespace lumbrixtest

#endif
