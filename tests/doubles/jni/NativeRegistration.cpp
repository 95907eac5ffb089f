// RegisterNatives and UnregisterNatives: the functions a program binds to
// the native methods of the double's classes.
#include "Entry.h"
#include "Journal.h"
#include "NativeInterface.h"
#include "Text.h"

namespace jnidouble {
namespace {

// The class's own native method of that name and signature; null if none.
Method* FindNative(ClassObject& theClass, const std::string& theName,
                   const std::string& theSignature) {
  // Superclasses are not searched. Overloads are told apart by the signature, but static and
  // instance methods are not distinguished. The class keeps ownership of the Method returned.
  for (const std::unique_ptr<Method>& method : theClass.methods) {
    if (method->isNative && method->name == theName && method->signature == theSignature) {
      return method.get();
    }
  }
  return nullptr;
}

jint JNICALL RegisterNatives(JNIEnv* theEnv, jclass theClass, const JNINativeMethod* theMethods,
                             jint theCount) {
  Entered entered = Enter(theEnv, "RegisterNatives");
  ClassObject& cls = ResolveClass(entered.vm, theClass, "RegisterNatives");
  // A count of zero is accepted even with a null array: the loop does not run and the result is
  // JNI_OK.
  if (theCount < 0 || (theCount > 0 && theMethods == nullptr)) {
    Fault("RegisterNatives given no methods to register");
  }
  for (jint i = 0; i < theCount; ++i) {
    std::string name = RequiredText(theMethods[i].name, "RegisterNatives", "method name");
    std::string signature = RequiredText(theMethods[i].signature, "RegisterNatives", "signature");
    std::string line = "RegisterNatives " + cls.name + " " + name + " " + signature;
    Method* method = FindNative(cls, name, signature);
    // A null function pointer counts as a missing method, so an entry cannot be used to unbind
    // one. With three entries and the second unknown, the first is bound, the third is never
    // looked at, and the message reads like "pkg/Name.run()V".
    if (method == nullptr || theMethods[i].fnPtr == nullptr) {
      // As a real JVM: the methods before this one stay bound.
      entered.vm.Throw(entered.thread, "java/lang/NoSuchMethodError",
                       Utf16FromModifiedUtf8(cls.name + "." + name + signature));
      Note(line + " -> JNI_ERR");
      return JNI_ERR;
    }
    // The pointer is atomic because another thread may be reading it to make a call. Registering a
    // method again replaces its earlier function.
    method->nativeCode.store(theMethods[i].fnPtr);
    Note(line);
  }
  return JNI_OK;
}

jint JNICALL UnregisterNatives(JNIEnv* theEnv, jclass theClass) {
  Entered entered = Enter(theEnv, "UnregisterNatives");
  ClassObject& cls = ResolveClass(entered.vm, theClass, "UnregisterNatives");
  // Clears every native method of this class, bound or not, so calling this twice does no harm.
  // Methods with a scripted body are left alone, as are those of superclasses.
  for (const std::unique_ptr<Method>& method : cls.methods) {
    if (method->isNative) method->nativeCode.store(nullptr);
  }
  Note("UnregisterNatives " + cls.name);
  return JNI_OK;
}

}  // namespace

void FillNativeMethodSlots(JNINativeInterface_& theTable) {
  theTable.RegisterNatives = RegisterNatives;
  theTable.UnregisterNatives = UnregisterNatives;
}

}  // namespace jnidouble
