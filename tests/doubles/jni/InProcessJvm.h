// The JNI double as a JVM in the process of its tests, for tests that
// cannot host a real one (under ThreadSanitizer, in a fuzz target): the
// process's one VM, with the viewer classes native window code meets, an
// AWT canvas and listeners whose getParent() names a component and whose
// handle(String) calls are kept per listener. Global references are
// references of their own, so a use of a deleted one is warned of; every
// call goes to an in-memory journal.
#ifndef JNIDOUBLE_INPROCESSJVM_H
#define JNIDOUBLE_INPROCESSJVM_H

#include <jni.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Journal.h"
#include "Vm.h"

namespace jnidouble {

// Listener classes, each with getParent() and a constructor-less instance
// made by NewListener: two unrelated ones with handle(String), and one
// without it.
inline constexpr const char* kListenerClass = "viewer/Listener";
inline constexpr const char* kOtherListenerClass = "viewer/OtherListener";
inline constexpr const char* kSilentListenerClass = "viewer/SilentListener";

class InProcessJvm {
 public:
  // The process's VM, made at the first call with that thread attached as
  // "main"; it lives until the process ends.
  static InProcessJvm& The();

  JavaVM* javaVm() { return itsVm.Handle(); }
  Vm& vm() { return itsVm; }
  RecordingJournal& journal() { return itsJournal; }

  // The calling thread attached as a Java thread is (not through
  // AttachCurrentThread, so the journal has no line of it), and its env.
  JNIEnv* AttachThisThread();
  // The calling thread detached as one the VM has never seen.
  void DetachThisThread();
  bool ThisThreadAttached();

  // A new java.awt.Canvas, and a new listener of one of the classes above
  // whose getParent() answers theParent: local references of the calling
  // thread, held for good.
  jobject NewComponent();
  jobject NewListener(jobject theParent, const char* theClass = kListenerClass);

  // The texts the listener's handle(String) got since the last call, in
  // order (a null string as "<null>").
  std::vector<std::u16string> TakeHandled(jobject theListener);
  // Run by the listener's handle(String) from now on, on the calling thread.
  void OnHandle(jobject theListener, std::function<void()> theAction);
  // Makes handle(String) of every listener throw, or not.
  void SetHandleThrows(bool theThrows) { itsHandleThrows = theThrows; }
  // Makes AttachCurrentThread of a thread not attached answer JNI_ERR.
  void SetAttachRefused(bool theRefused) { itsAttachRefused = theRefused; }

  int GlobalReferencesTo(jobject theReference);

 private:
  InProcessJvm();

  struct ListenerCalls {
    std::vector<std::u16string> texts;
    std::function<void()> onHandle;
  };
  jvalue Handle(Invocation& theCall);
  ListenerCalls* CallsOf(const Object* theListener);

  RecordingJournal itsJournal;
  std::atomic<bool> itsHandleThrows{false};
  std::atomic<bool> itsAttachRefused{false};
  Vm& itsVm;
  std::mutex itsMutex;
  std::map<const Object*, ListenerCalls> itsListeners;
};

}  // namespace jnidouble

#endif
