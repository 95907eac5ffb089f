// Classes and methods: finding them, and the object identity questions.
#include "Entry.h"
#include "Invocation.h"
#include "Journal.h"
#include "NativeInterface.h"
#include "Text.h"

namespace jnidouble {
namespace {

// Answers JNI's questions about classes, methods and object identity, and puts the answering
// functions into the JNIEnv table. A call goes through Enter first, which checks the env and,
// where needed, yields the VM and the thread; then handles are turned into the double's own
// objects, and the outcome is noted for the record. A class or method that isn't found leaves a
// Java exception pending and gives null, while a misuse such as a null object goes to Fault. Code
// after a Fault relies on it not returning.
jint JNICALL GetVersion(JNIEnv* theEnv) {
  Enter(theEnv, "GetVersion");
  Note("GetVersion");
  return JNI_VERSION_1_8;
}

jint JNICALL GetJavaVM(JNIEnv* theEnv, JavaVM** theVm) {
  Entered entered = Enter(theEnv, "GetJavaVM");
  if (theVm == nullptr) Fault("GetJavaVM without a place for the JavaVM");
  Note("GetJavaVM");
  *theVm = entered.vm.Handle();
  return JNI_OK;
}

jclass JNICALL FindClass(JNIEnv* theEnv, const char* theName) {
  Entered entered = Enter(theEnv, "FindClass");
  std::string name = RequiredText(theName, "FindClass", "class name");
  ClassObject* cls = entered.vm.Classes().Find(name);
  // An unknown class is an ordinary Java failure: the caller gets null and finds a
  // NoClassDefFoundError pending whose message is the name as given, slashes included.
  if (cls == nullptr) {
    entered.vm.Throw(entered.thread, "java/lang/NoClassDefFoundError", Utf16FromModifiedUtf8(name));
    Note("FindClass " + name + " -> null");
    return nullptr;
  }
  // A static initializer runs at the first lookup of its class, not when the VM is made. Once the
  // flag is set, later lookups skip it.
  if (cls->initializer != nullptr && !cls->initialized.load()) {
    Invocation initializer{entered.vm, entered.thread, *cls->initializer, nullptr, {}};
    cls->initializer->body(initializer);
    // The initializer reports failure through the pending exception; its return value is ignored.
    // Returning before the flag is set means the next FindClass runs the initializer again.
    if (entered.thread.pendingException != nullptr) {
      Note("FindClass " + name + " -> null (its static initializer threw)");
      return nullptr;
    }
    cls->initialized = true;
  }
  Note("FindClass " + name);
  return static_cast<jclass>(entered.vm.GetHeap().LocalReference(cls));
}

jclass JNICALL GetObjectClass(JNIEnv* theEnv, jobject theObject) {
  Entered entered = Enter(theEnv, "GetObjectClass");
  Object* object = entered.vm.GetHeap().Resolve(theObject, "GetObjectClass");
  if (object == nullptr) Fault("GetObjectClass given a null object");
  Note("GetObjectClass -> " + object->cls->name);
  // Objects hold their class as const, but handing out a reference changes the count kept in the
  // class object, hence the cast.
  return static_cast<jclass>(
      entered.vm.GetHeap().LocalReference(const_cast<ClassObject*>(object->cls)));
}

// Does the work of both GetMethodID and GetStaticMethodID, which differ in the static flag and in
// the call name used for checks and the record. Unlike FindClass, it does not run a static
// initializer.
jmethodID FindMethod(JNIEnv* theEnv, jclass theClass, const char* theName, const char* theSignature,
                     bool theStatic, const char* theCall) {
  Entered entered = Enter(theEnv, theCall);
  ClassObject& cls = ResolveClass(entered.vm, theClass, theCall);
  std::string name = RequiredText(theName, theCall, "method name");
  std::string signature = RequiredText(theSignature, theCall, "signature");
  std::string line = std::string(theCall) + " " + cls.name + " " + name + " " + signature;
  const Method* method = ClassCatalog::Lookup(cls, name, signature, theStatic);
  if (method == nullptr) {
    entered.vm.Throw(entered.thread, "java/lang/NoSuchMethodError", Utf16FromModifiedUtf8(name));
    Note(line + " -> null");
    return nullptr;
  }
  Note(line);
  // The ID is the address of the Method itself. ClassObject keeps its methods behind unique_ptr,
  // so growing that vector does not move them or spoil IDs already given out.
  return reinterpret_cast<jmethodID>(const_cast<Method*>(method));
}

jmethodID JNICALL GetMethodID(JNIEnv* theEnv, jclass theClass, const char* theName,
                              const char* theSignature) {
  return FindMethod(theEnv, theClass, theName, theSignature, false, "GetMethodID");
}

jmethodID JNICALL GetStaticMethodID(JNIEnv* theEnv, jclass theClass, const char* theName,
                                    const char* theSignature) {
  return FindMethod(theEnv, theClass, theName, theSignature, true, "GetStaticMethodID");
}

jboolean JNICALL IsInstanceOf(JNIEnv* theEnv, jobject theObject, jclass theClass) {
  Entered entered = Enter(theEnv, "IsInstanceOf");
  Object* object = entered.vm.GetHeap().Resolve(theObject, "IsInstanceOf");
  ClassObject& cls = ResolveClass(entered.vm, theClass, "IsInstanceOf");
  // As Java's instanceof, but a null object is an instance of every class.
  bool instance = object == nullptr || IsSubclassOf(object->cls, &cls);
  Note("IsInstanceOf " + DescribeObject(object) + " " + cls.name + " -> " +
       (instance ? "true" : "false"));
  return instance ? JNI_TRUE : JNI_FALSE;
}

// Compares the resolved objects, not the handles: where global references are records of their
// own, a local and a global reference to one object have different addresses yet must compare
// equal. Two nulls are the same; null and an object are not.
jboolean JNICALL IsSameObject(JNIEnv* theEnv, jobject theFirst, jobject theSecond) {
  Entered entered = Enter(theEnv, "IsSameObject");
  Object* first = entered.vm.GetHeap().Resolve(theFirst, "IsSameObject");
  Object* second = entered.vm.GetHeap().Resolve(theSecond, "IsSameObject");
  bool same = first == second;
  Note(std::string("IsSameObject -> ") + (same ? "true" : "false"));
  return same ? JNI_TRUE : JNI_FALSE;
}

}  // namespace

// Slots not assigned here keep what they held, so the stubs must be in place before this runs, not
// after.
void FillClassSlots(JNINativeInterface_& theTable) {
  theTable.GetVersion = GetVersion;
  theTable.GetJavaVM = GetJavaVM;
  theTable.FindClass = FindClass;
  theTable.GetObjectClass = GetObjectClass;
  theTable.GetMethodID = GetMethodID;
  theTable.GetStaticMethodID = GetStaticMethodID;
  theTable.IsInstanceOf = IsInstanceOf;
  theTable.IsSameObject = IsSameObject;
}

}  // namespace jnidouble
