/*
 * Answers calls made through a JavaVM pointer. Each entry finds its Vm with VmOf, works on the
 * thread state that Vm keeps, and journals the outcome. Fault does not return, so the code after a
 * check can rely on it, while milder refusals come back as JNI error codes. Once DestroyJavaVM has
 * marked the VM, attaching, detaching and destroying fault, but GetEnv still answers, with
 * JNI_EDETACHED.
 */
#include "InvokeInterface.h"

#include <cstdio>

#include "Invocation.h"
#include "Journal.h"
#include "SlotNames.h"
#include "Text.h"
#include "UnexpectedCall.h"
#include "Vm.h"

namespace jnidouble {
namespace {

jint JNICALL DestroyJavaVM(JavaVM* theVm) {
  Vm& vm = VmOf(theVm, "DestroyJavaVM");
  if (vm.IsDestroyed()) Fault("DestroyJavaVM after DestroyJavaVM");
  int others = vm.OtherAttachedThreads();
  // Written before the wait, so the journal shows the call and its count even while other threads
  // hold it up.
  Note("DestroyJavaVM attached-elsewhere=" + std::to_string(others));
  // A real JVM waits here until every other thread has detached.
  if (!vm.WaitForOtherThreadsToDetach(vm.Options().destroyWait)) {
    Warn("DestroyJavaVM gave up waiting for " + std::to_string(vm.OtherAttachedThreads()) +
         " attached threads");
  }
  if (std::size_t lent = vm.BuffersLentOut(); lent != 0) {
    Warn("DestroyJavaVM with " + std::to_string(lent) + " string buffers not released");
  }
  vm.DetachCurrentThread();
  // Marked last, after the wait and this thread's own detach, since other threads calling
  // DetachCurrentThread on a destroyed VM would fault.
  vm.MarkDestroyed();
  return JNI_OK;
}

jint JNICALL AttachCurrentThread(JavaVM* theVm, void** theEnv, void* theArguments) {
  Vm& vm = VmOf(theVm, "AttachCurrentThread");
  if (vm.IsDestroyed()) Fault("AttachCurrentThread after DestroyJavaVM");
  if (theEnv == nullptr) Fault("AttachCurrentThread without a place for the JNIEnv");
  std::string line = "AttachCurrentThread";
  std::string name;
  if (theArguments == nullptr) {
    line += " args=null";
  } else {
    const JavaVMAttachArgs& arguments = *static_cast<const JavaVMAttachArgs*>(theArguments);
    line += " version=" + HexNumber(static_cast<unsigned long>(arguments.version));
    line += " name=" + (arguments.name != nullptr ? std::string(arguments.name) : "null");
    line += std::string(" group=") + (arguments.group != nullptr ? "object" : "null");
    if (arguments.name != nullptr) name = arguments.name;
    // The version is checked before the thread is looked at, so a bad one is refused even on an
    // attached thread. Null arguments skip the check.
    if (!IsSupportedVersion(arguments.version)) {
      Note(line + " -> JNI_EVERSION");
      *theEnv = nullptr;
      return JNI_EVERSION;
    }
  }
  const char* refusal = nullptr;
  // A thread already attached is not put to the hook and simply gets its env again. The hook may
  // be unset, and it must cope with null arguments.
  if (vm.CurrentThread() == nullptr && vm.Options().refuseAttach) {
    refusal = vm.Options().refuseAttach(static_cast<const JavaVMAttachArgs*>(theArguments));
  }
  if (refusal != nullptr) {
    Note(line + " -> JNI_ERR (" + refusal + ")");
    *theEnv = nullptr;
    return JNI_ERR;
  }
  bool already = false;
  ThreadState& thread = vm.AttachCurrentThread(name, already);
  Note(already ? line + " (already attached)" : line);
  *theEnv = &thread.env;
  return JNI_OK;
}

jint JNICALL DetachCurrentThread(JavaVM* theVm) {
  Vm& vm = VmOf(theVm, "DetachCurrentThread");
  if (vm.IsDestroyed()) Fault("DetachCurrentThread after DestroyJavaVM");
  ThreadState* thread = vm.CurrentThread();
  if (thread == nullptr) {
    // As a real JVM: detaching a thread that is not attached does nothing.
    Note("DetachCurrentThread (not attached)");
    return JNI_OK;
  }
  // Invoke in NativeCalls.cpp raises javaFrames around each body, so a body that tries to detach
  // its own thread is turned away while Invoke still uses the thread's state.
  if (thread->javaFrames > 0) {
    Warn("DetachCurrentThread inside a Java method");
    Note("DetachCurrentThread -> JNI_ERR");
    return JNI_ERR;
  }
  // Read before the detach below, while the thread's state is still there. The journal gets the
  // class name alone; standard error gets the message too.
  if (auto* pending = static_cast<ThrowableObject*>(thread->pendingException)) {
    // As a real JVM: an exception still pending is the thread's uncaught
    // exception, reported on standard error.
    Note("uncaught " + pending->cls->name);
    std::fflush(stdout);
    std::fprintf(stderr, "Exception in thread \"%s\" %s\n", thread->name.c_str(),
                 Utf8FromUtf16(DescribeThrowable(*pending)).c_str());
    std::fflush(stderr);
  }
  vm.DetachCurrentThread();
  Note("DetachCurrentThread");
  return JNI_OK;
}

// The env is set to null before the checks, so each failing return leaves it null. Detachment is
// tested before the version: a detached thread asking for a bad version gets JNI_EDETACHED.
jint JNICALL GetEnv(JavaVM* theVm, void** theEnv, jint theVersion) {
  Vm& vm = VmOf(theVm, "GetEnv");
  if (theEnv == nullptr) Fault("GetEnv without a place for the JNIEnv");
  std::string line = "GetEnv version=" + HexNumber(static_cast<unsigned long>(theVersion));
  *theEnv = nullptr;
  ThreadState* thread = vm.IsDestroyed() ? nullptr : vm.CurrentThread();
  if (thread == nullptr) {
    Note(line + " -> JNI_EDETACHED");
    return JNI_EDETACHED;
  }
  // newestEnvVersion is a further cap. With it at JNI_VERSION_1_6 (0x00010006), a request for
  // JNI_VERSION_1_8 (0x00010008) is a supported version but still answers JNI_EVERSION.
  if ((theVersion != JNI_VERSION_1_1 && !IsSupportedVersion(theVersion)) ||
      theVersion > vm.newestEnvVersion.load()) {
    Note(line + " -> JNI_EVERSION");
    return JNI_EVERSION;
  }
  Note(line);
  *theEnv = &thread->env;
  return JNI_OK;
}

// Stubs go in first and the real entries over them; in the other order a stub could replace a real
// entry.
JNIInvokeInterface_ MakeTable() {
  JNIInvokeInterface_ table{};
#define JVM_DOUBLE_STUB(slot) JVM_DOUBLE_STUB_SLOT(table, JNIInvokeInterface_, slot);
  JVM_DOUBLE_INVOKE_SLOTS(JVM_DOUBLE_STUB)
#undef JVM_DOUBLE_STUB
  table.DestroyJavaVM = DestroyJavaVM;
  table.AttachCurrentThread = AttachCurrentThread;
  table.DetachCurrentThread = DetachCurrentThread;
  table.GetEnv = GetEnv;
  return table;
}

}  // namespace

const JNIInvokeInterface_& InvokeTable() {
  static const JNIInvokeInterface_ table = MakeTable();
  return table;
}

bool IsSupportedVersion(jint theVersion) {
  // Matches exact values, not a range: 0x00010003 is refused although it lies between 1.2 and 1.4.
  switch (theVersion) {
    case JNI_VERSION_1_2:
    case JNI_VERSION_1_4:
    case JNI_VERSION_1_6:
    case JNI_VERSION_1_8: return true;
    default: return false;
  }
}

}  // namespace jnidouble
