// The one JVM of the process: its options, heap and classes, the threads
// attached to it, and the string buffers lent out by Get*Chars.
#ifndef JNIDOUBLE_VM_H
#define JNIDOUBLE_VM_H

#include <jni.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ClassCatalog.h"
#include "Heap.h"

namespace jnidouble {

// A thread's view of the VM. The env is handed out as the thread's JNIEnv*;
// after DetachCurrentThread the state stays, marked detached, so a late
// call through the old env is recognised, until the thread attaches again
// and gets it back.
struct ThreadState {
  JNIEnv_ env;
  int threadId = 0;  // ThisThreadNumber() of the thread
  std::string name;
  bool attached = true;
  Object* pendingException = nullptr;
  // Scripted Java methods running on this thread right now.
  int javaFrames = 0;
};

// A number of the calling thread, unique among the threads alive.
int ThisThreadNumber();

// What sets one build of the double apart from another.
struct VmOptions {
  // The classes besides java.lang's.
  std::vector<ClassDefinition> classes;
  // NewGlobalRef makes a reference of its own, which knows when it was
  // deleted, instead of answering the object's address.
  bool globalReferencesOfTheirOwn = false;
  // The longest DestroyJavaVM waits for other threads to detach.
  std::chrono::milliseconds destroyWait{60000};
  // Asked by AttachCurrentThread of a thread not attached: a reason to
  // answer JNI_ERR instead, or null to attach.
  std::function<const char*(const JavaVMAttachArgs* theArguments)> refuseAttach;
};

// Whether a JNI function may be called with an exception pending.
enum class WhilePending { kAllowed, kWarn };

class Vm {
 public:
  explicit Vm(VmOptions theOptions);
  Vm(const Vm&) = delete;
  Vm& operator=(const Vm&) = delete;

  JavaVM* Handle() { return &itsHandle; }
  const VmOptions& Options() const { return itsOptions; }
  Heap& GetHeap() { return itsHeap; }
  ClassCatalog& Classes() { return itsClasses; }

  // Attaches the calling thread; an attached one keeps its state and
  // theAlready says so.
  ThreadState& AttachCurrentThread(const std::string& theName, bool& theAlready);
  // Null when the calling thread is not attached.
  ThreadState* CurrentThread();
  // False when the calling thread was not attached.
  bool DetachCurrentThread();
  // The newest JNI version GetEnv grants: JNI 1.8 unless lowered.
  std::atomic<jint> newestEnvVersion{JNI_VERSION_1_8};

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

  // Whether the calling thread is attached with an exception pending.
  bool ExceptionPendingHere();

  // Frees what no reference reaches (Heap::CollectGarbage), keeping the
  // pending exceptions and the strings whose characters are lent out.
  void CollectGarbage();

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

  VmOptions itsOptions;
  JavaVM_ itsHandle;
  Heap itsHeap;
  ClassCatalog itsClasses;

  std::mutex itsThreadMutex;
  std::condition_variable itsThreadDetached;
  std::vector<std::unique_ptr<ThreadState>> itsThreads;
  bool itsDestroyed = false;
  int itsNextThreadNumber = 0;

  std::mutex itsBufferMutex;
  std::map<const void*, std::unique_ptr<LentBuffer>> itsBuffers;
};

// The VM JNI_CreateJavaVM made; null before that.
Vm* TheVm();
// Makes the process's VM; it lives until the process ends.
Vm& MakeVm(VmOptions theOptions);

// The VM behind a JavaVM*; a pointer that is not the double's is a fault.
Vm& VmOf(JavaVM* theVm, const char* theCall);

}  // namespace jnidouble

#endif
