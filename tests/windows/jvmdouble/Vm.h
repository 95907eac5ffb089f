// The one JVM of the process: its settings, heap and classes, the threads
// attached to it, the gate main waits at for cleanup(), and the string
// buffers lent out by Get*Chars.
#ifndef JVMDOUBLE_VM_H
#define JVMDOUBLE_VM_H

#include <windows.h>

#include <jni.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ClassCatalog.h"
#include "Heap.h"
#include "Settings.h"

namespace jvmdouble {

// A thread's view of the VM. The env is handed out as the thread's JNIEnv*;
// after DetachCurrentThread the state stays, marked detached, so a late
// call through the old env is recognised.
struct ThreadState {
  JNIEnv_ env;
  DWORD threadId = 0;
  std::string name;
  bool attached = true;
  Object* pendingException = nullptr;
  // Scripted Java methods running on this thread right now.
  int javaFrames = 0;
};

// Whether a JNI function may be called with an exception pending.
enum class WhilePending { kAllowed, kWarn };

class Vm {
 public:
  explicit Vm(Settings theSettings);
  Vm(const Vm&) = delete;
  Vm& operator=(const Vm&) = delete;

  JavaVM* Handle() { return &itsHandle; }
  const Settings& GetSettings() const { return itsSettings; }
  Heap& GetHeap() { return itsHeap; }
  ClassCatalog& Classes() { return itsClasses; }

  // Attaches the calling thread; an attached one keeps its state and
  // theAlready says so.
  ThreadState& AttachCurrentThread(const std::string& theName, bool& theAlready);
  // Null when the calling thread is not attached.
  ThreadState* CurrentThread();
  // False when the calling thread was not attached.
  bool DetachCurrentThread();
  // Attached threads other than the calling one.
  int OtherAttachedThreads();
  // Until no other thread is attached; false when the limit ran out first.
  bool WaitForOtherThreadsToDetach(std::chrono::milliseconds theLimit);

  // The state behind an env, checked for use on its own attached thread in
  // a VM not yet destroyed; a call with an exception pending is warned of
  // unless allowed.
  ThreadState& Enter(JNIEnv* theEnv, const char* theCall,
                     WhilePending theRule = WhilePending::kWarn);

  void MarkDestroyed();
  bool IsDestroyed();

  // Counts a cleanup() call and wakes main.
  void CountCleanup();
  // Until cleanup() has been called theCount times; false when the limit
  // ran out first.
  bool WaitForCleanups(int theCount, std::chrono::milliseconds theLimit);

  // Get*Chars and their Release*: a lent copy of a string's contents.
  const jchar* LendChars(const StringObject& theString);
  const char* LendUtfChars(const StringObject& theString);
  // False when the buffer was not lent out for this string.
  bool TakeBack(const StringObject& theString, const void* theBuffer);
  std::size_t BuffersLentOut();

  // A new throwable of the named class as the thread's pending exception.
  void Throw(ThreadState& theThread, const char* theClassName, std::u16string theMessage);
  // The same, caused by theCause.
  void Throw(ThreadState& theThread, const char* theClassName, std::u16string theMessage,
             ThrowableObject* theCause);
  // A new throwable of the named class, not thrown.
  ThrowableObject* NewThrowable(const char* theClassName, std::u16string theMessage);

 private:
  struct LentBuffer {
    const StringObject* owner;
    std::vector<jchar> chars;
    std::string utf;
  };

  Settings itsSettings;
  JavaVM_ itsHandle;
  Heap itsHeap;
  ClassCatalog itsClasses;

  std::mutex itsThreadMutex;
  std::condition_variable itsThreadDetached;
  std::vector<std::unique_ptr<ThreadState>> itsThreads;
  bool itsDestroyed = false;
  int itsNextThreadNumber = 0;

  std::mutex itsCleanupMutex;
  std::condition_variable itsCleanupCalled;
  int itsCleanups = 0;

  std::mutex itsBufferMutex;
  std::map<const void*, std::unique_ptr<LentBuffer>> itsBuffers;
};

// The VM JNI_CreateJavaVM made; null before that.
Vm* TheVm();
// Makes the process's VM; it lives until the process ends.
Vm& MakeVm(Settings theSettings);

// The VM behind a JavaVM*; a pointer that is not the double's is a fault.
Vm& VmOf(JavaVM* theVm, const char* theCall);

}  // namespace jvmdouble

#endif
