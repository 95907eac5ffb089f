// The calling thread's pending exception, as FindClass, GetMethodID and the
// array functions leave it, and Throw.
#include <cstdio>

#include "Entry.h"
#include "Invocation.h"
#include "Journal.h"
#include "NativeInterface.h"
#include "Text.h"

namespace jnidouble {
namespace {

// Reads, prints, sets and clears the calling thread's pendingException, the field that failed
// lookups elsewhere also set. Throw stores an object there, and it stays until ExceptionDescribe
// or ExceptionClear resets it or another throw replaces it. The functions that inspect or clear it
// pass kAllowed to Enter, since they are meant to be called with an exception pending; Throw does
// not, so Enter warns if one is.
jboolean JNICALL ExceptionCheck(JNIEnv* theEnv) {
  Entered entered = Enter(theEnv, "ExceptionCheck", WhilePending::kAllowed);
  bool pending = entered.thread.pendingException != nullptr;
  Note(std::string("ExceptionCheck -> ") + (pending ? "true" : "false"));
  return pending ? JNI_TRUE : JNI_FALSE;
}

// Looking does not clear: the exception stays pending, and the caller gets a local reference to
// it, counted like others.
jthrowable JNICALL ExceptionOccurred(JNIEnv* theEnv) {
  Entered entered = Enter(theEnv, "ExceptionOccurred", WhilePending::kAllowed);
  Object* pending = entered.thread.pendingException;
  Note("ExceptionOccurred -> " + (pending ? pending->cls->name : "null"));
  return static_cast<jthrowable>(entered.vm.GetHeap().LocalReference(pending));
}

void JNICALL ExceptionDescribe(JNIEnv* theEnv) {
  Entered entered = Enter(theEnv, "ExceptionDescribe", WhilePending::kAllowed);
  // The field is a plain Object pointer and this cast is unchecked, so whoever sets
  // pendingException must store a ThrowableObject. Throw ensures that by resolving its argument as
  // one.
  auto* pending = static_cast<ThrowableObject*>(entered.thread.pendingException);
  Note("ExceptionDescribe" + (pending ? " " + pending->cls->name : ""));
  if (pending == nullptr) return;
  // As a real JVM: the description goes to standard error and the
  // exception is cleared.
  std::fflush(stdout);
  // With stdout flushed first, its earlier output comes out ahead of this text when both streams
  // share a terminal.
  std::fprintf(stderr, "Exception in thread \"%s\" %s\n", entered.thread.name.c_str(),
               Utf8FromUtf16(DescribeThrowable(*pending)).c_str());
  std::fflush(stderr);
  entered.thread.pendingException = nullptr;
}

jint JNICALL Throw(JNIEnv* theEnv, jthrowable theThrowable) {
  Entered entered = Enter(theEnv, "Throw");
  auto* throwable =
      entered.vm.GetHeap().ResolveAs<ThrowableObject>(theThrowable, "Throw", "a throwable");
  if (throwable == nullptr) Fault("Throw given a null throwable");
  Note("Throw " + throwable->cls->name);
  // Replaces an exception already pending; the earlier one is not kept as a cause.
  entered.thread.pendingException = throwable;
  return JNI_OK;
}

void JNICALL ExceptionClear(JNIEnv* theEnv) {
  Entered entered = Enter(theEnv, "ExceptionClear", WhilePending::kAllowed);
  Note("ExceptionClear");
  entered.thread.pendingException = nullptr;
}

}  // namespace

void FillExceptionSlots(JNINativeInterface_& theTable) {
  theTable.ExceptionCheck = ExceptionCheck;
  theTable.ExceptionOccurred = ExceptionOccurred;
  theTable.ExceptionDescribe = ExceptionDescribe;
  theTable.ExceptionClear = ExceptionClear;
  theTable.Throw = Throw;
}

}  // namespace jnidouble
