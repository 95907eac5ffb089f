// The calling thread's JNI environment, with the thread attached to the JVM
// for as long as this lives where it had to be attached.
#ifndef JNISCOPE_ATTACHEDTHREAD_H
#define JNISCOPE_ATTACHEDTHREAD_H

#include <jni.h>

namespace jniscope {

// How to have the environment: first from GetEnv of theVersion, attaching
// only a thread the JVM has never seen (JNI_EDETACHED).
struct IfDetached {
  jint version;
};

class AttachedThread {
 public:
  // Attaches the calling thread with theArgs (null: the JVM's defaults),
  // and detaches it at the end, as AttachCurrentThread and
  // DetachCurrentThread do whether or not it was attached before. A null
  // VM attaches nothing and gives no environment.
  explicit AttachedThread(JavaVM* theVm, JavaVMAttachArgs* theArgs = nullptr) : itsVm(theVm) {
    if (theVm == nullptr) return;
    itsResult = theVm->AttachCurrentThread(reinterpret_cast<void**>(&itsEnv), theArgs);
    Settle();
  }

  // The environment of a thread attached already, which stays so; a thread
  // that is not is attached with the JVM's defaults, and detached at the
  // end. No environment when GetEnv fails otherwise or the attach fails.
  AttachedThread(JavaVM* theVm, IfDetached theMode) : itsVm(theVm) {
    itsResult = theVm->GetEnv(reinterpret_cast<void**>(&itsEnv), theMode.version);
    if (itsResult == JNI_OK) return;
    itsEnv = nullptr;
    if (itsResult != JNI_EDETACHED) return;
    itsResult = theVm->AttachCurrentThread(reinterpret_cast<void**>(&itsEnv), nullptr);
    Settle();
  }

  ~AttachedThread() {
    if (itsAttached) itsVm->DetachCurrentThread();
  }
  AttachedThread(const AttachedThread&) = delete;
  AttachedThread& operator=(const AttachedThread&) = delete;

  // Null when no environment could be had.
  JNIEnv* env() const { return itsEnv; }
  // The last answer of the JVM: JNI_OK, or why there is no environment
  // (JNI_ERR for a null VM).
  jint result() const { return itsResult; }

 private:
  void Settle() {
    itsAttached = itsResult == JNI_OK;
    if (!itsAttached) itsEnv = nullptr;
  }

  JavaVM* itsVm;
  JNIEnv* itsEnv = nullptr;
  jint itsResult = JNI_ERR;
  bool itsAttached = false;
};

}  // namespace jniscope

#endif
