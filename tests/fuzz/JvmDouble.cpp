/*
 * Answers JNI calls with plain functions that the Jvm constructor puts into two function tables,
 * so callers reach them through an ordinary JNIEnv or JavaVM pointer. A reference is simply the
 * address of an Object, and counts kept beside it show what is still held. The functions find
 * their state through one file-wide pointer, so a Jvm must exist before any call, while attachment
 * and the pending exception belong to the thread. Each JNIEnv function first goes through Enter,
 * and misuse is added to the record as text instead of stopping the process.
 */
#include "JvmDouble.h"

#include <cstdarg>
#include <cstring>

namespace jvm_double {

namespace {

// Set by the constructor and cleared by the destructor; the table functions use it without a null
// check.
Jvm* theJvm = nullptr;

// Per thread, as the JVM keeps them.
thread_local bool theAttached = false;
// Only a flag, as no throwable object is kept. Constructing a new Jvm does not reset it.
thread_local bool thePending = false;

struct Method {
  const char* name;
  const char* signature;
};
const Method kGetParent{"getParent", "()Ljava/awt/Component;"};
const Method kHandle{"handle", "(Ljava/lang/String;)V"};

Object* Of(jobject object) { return reinterpret_cast<Object*>(object); }
// The address of the constant serves as the ID, so IDs are compared as pointers and each method
// must stay a single object.
jmethodID IdOf(const Method& method) {
  return reinterpret_cast<jmethodID>(const_cast<Method*>(&method));
}

void Violation(const char* theFunction, const char* theWhat) {
  theJvm->record.violations.push_back(std::string(theFunction) + ": " + theWhat);
}

// The checks of a call: the thread must be attached, and only the calls
// the JNI allows with an exception pending may come while one is.
void Enter(const char* theFunction, bool theAllowedWhilePending = false) {
  // Both checks only record and the call then carries on, so one call can add two violations.
  if (!theAttached) Violation(theFunction, "called on a thread not attached to the JVM");
  if (thePending && !theAllowedWhilePending)
    Violation(theFunction, "called with an exception pending");
}

// A new local reference to the object, for the caller to delete.
template <typename Ref>
Ref Hand(Object* theObject) {
  // Two references to one object are the same pointer, so the map counts them per object. Null
  // gets no entry.
  if (theObject != nullptr) ++theJvm->itsLocalRefs[theObject];
  return reinterpret_cast<Ref>(theObject);
}

jclass JNICALL FindClass(JNIEnv*, const char* name) {
  Enter("FindClass");
  if (std::strcmp(name, "java/awt/Component") == 0) return Hand<jclass>(&theJvm->componentClass);
  thePending = true;  // NoClassDefFoundError
  return nullptr;
}

jboolean JNICALL IsInstanceOf(JNIEnv*, jobject object, jclass cls) {
  Enter("IsInstanceOf");
  // The JNI lets null be cast to any class, so it counts as an instance.
  if (object == nullptr) return JNI_TRUE;
  if (cls == reinterpret_cast<jclass>(&theJvm->componentClass)) {
    return Of(object)->kind == Object::Kind::kComponent ? JNI_TRUE : JNI_FALSE;
  }
  return JNI_FALSE;
}

jclass JNICALL GetObjectClass(JNIEnv*, jobject object) {
  Enter("GetObjectClass");
  if (object == nullptr) {
    Violation("GetObjectClass", "given a null object");
    return nullptr;
  }
  switch (Of(object)->kind) {
    case Object::Kind::kListener: return Hand<jclass>(&theJvm->listenerClass);
    case Object::Kind::kComponent: return Hand<jclass>(&theJvm->componentClass);
    case Object::Kind::kString: return Hand<jclass>(&theJvm->stringClass);
    case Object::Kind::kClass: break;
  }
  return nullptr;
}

jmethodID JNICALL GetMethodID(JNIEnv*, jclass cls, const char* name, const char* signature) {
  Enter("GetMethodID");
  auto is = [&](const Method& method) {
    return std::strcmp(name, method.name) == 0 && std::strcmp(signature, method.signature) == 0;
  };
  if (cls == reinterpret_cast<jclass>(&theJvm->listenerClass)) {
    if (is(kGetParent)) return IdOf(kGetParent);
    // With listenerHasHandle off, even the right name and signature fall through to the pending
    // exception below.
    if (is(kHandle) && theJvm->behaviour.listenerHasHandle) return IdOf(kHandle);
  }
  thePending = true;  // NoSuchMethodError
  return nullptr;
}

// The C++ wrapper CallObjectMethod packs its arguments and calls this V entry, so the V form is
// the one to fill in; the same holds for CallVoidMethodV.
jobject JNICALL CallObjectMethodV(JNIEnv*, jobject object, jmethodID method, va_list) {
  Enter("CallObjectMethodV");
  if (Of(object) != theJvm->listener() || method != IdOf(kGetParent)) {
    Violation("CallObjectMethodV", "not the listener's getParent()");
    return nullptr;
  }
  return Hand<jobject>(Of(object)->parent);
}

void JNICALL CallVoidMethodV(JNIEnv*, jobject object, jmethodID method, va_list args) {
  Enter("CallVoidMethodV");
  if (Of(object) != theJvm->listener() || method != IdOf(kHandle)) {
    Violation("CallVoidMethodV", "not the listener's handle(String)");
    return;
  }
  jstring text = va_arg(args, jstring);
  // The lookup compares addresses only, so the pointer is not read through unless it belongs to a
  // string still in the map.
  auto string = theJvm->itsStrings.find(Of(text));
  if (string == theJvm->itsStrings.end()) {
    Violation("CallVoidMethodV", "handle(String) given no live string");
    return;
  }
  // Recorded before the exception is raised, so a call that throws still shows its text.
  theJvm->record.handled.push_back(string->second->text);
  if (theJvm->behaviour.handleThrows) thePending = true;
}

jstring JNICALL NewString(JNIEnv*, const jchar* chars, jsize length) {
  Enter("NewString");
  if (length < 0 || (chars == nullptr && length > 0)) {
    Violation("NewString", "given a negative length or no characters");
    return nullptr;
  }
  auto string = std::make_unique<Object>(Object::Kind::kString);
  if (length > 0) string->text.assign(reinterpret_cast<const char16_t*>(chars), length);
  // The address is taken before the move, because it is both the map key and the reference handed
  // out.
  Object* object = string.get();
  theJvm->itsStrings.emplace(object, std::move(string));
  return Hand<jstring>(object);
}

void JNICALL DeleteLocalRef(JNIEnv*, jobject object) {
  // Allowed while an exception is pending, since callers must be able to clean up on that path.
  Enter("DeleteLocalRef", true);
  if (object == nullptr) return;
  auto held = theJvm->itsLocalRefs.find(Of(object));
  if (held == theJvm->itsLocalRefs.end()) {
    Violation("DeleteLocalRef", "of a reference not held");
    return;
  }
  // With a count of 2 the first delete stops here at 1 and the second goes on to erase. For an
  // object that is no string, the last erase finds nothing.
  if (--held->second > 0) return;
  theJvm->itsLocalRefs.erase(held);
  theJvm->itsStrings.erase(Of(object));  // its last reference: the string goes
}

jobject JNICALL NewLocalRef(JNIEnv*, jobject object) {
  Enter("NewLocalRef");
  return Hand<jobject>(Of(object));
}

jobject JNICALL NewGlobalRef(JNIEnv*, jobject object) {
  Enter("NewGlobalRef");
  if (object != nullptr) ++Of(object)->globalRefs;
  // The global reference is the same pointer as the one passed in; only globalRefs tells that it
  // is held.
  return object;
}

void JNICALL DeleteGlobalRef(JNIEnv*, jobject object) {
  Enter("DeleteGlobalRef", true);
  if (object == nullptr) return;
  if (Of(object)->globalRefs == 0) {
    Violation("DeleteGlobalRef", "of a reference not held");
    return;
  }
  --Of(object)->globalRefs;
}

jboolean JNICALL IsSameObject(JNIEnv*, jobject a, jobject b) {
  Enter("IsSameObject");
  // Comparing pointers is enough, as every reference to an object has the same address.
  return a == b ? JNI_TRUE : JNI_FALSE;
}

jboolean JNICALL ExceptionCheck(JNIEnv*) {
  Enter("ExceptionCheck", true);
  return thePending ? JNI_TRUE : JNI_FALSE;
}
void JNICALL ExceptionClear(JNIEnv*) {
  Enter("ExceptionClear", true);
  thePending = false;
}
// Prints the exception and clears it, as the JVM does.
void JNICALL ExceptionDescribe(JNIEnv*) {
  Enter("ExceptionDescribe", true);
  thePending = false;
}

jint JNICALL GetJavaVM(JNIEnv*, JavaVM** vm) {
  Enter("GetJavaVM");
  *vm = theJvm->vm();
  return JNI_OK;
}

jint JNICALL GetEnv(JavaVM*, void** env, jint version) {
  // No Enter here: an unattached thread may ask this, and gets JNI_EDETACHED as an answer, not a
  // violation.
  ++theJvm->record.getEnvCalls;
  jint newest = theJvm->behaviour.hasVersion18 ? JNI_VERSION_1_8 : JNI_VERSION_1_6;
  *env = nullptr;
  // Checked before attachment: without version 1.8, a request for it gives JNI_EVERSION on any
  // thread, and a second request for 1.6 gives the environment or JNI_EDETACHED.
  if (version > newest) return JNI_EVERSION;
  if (!theAttached) return JNI_EDETACHED;
  *env = theJvm->env();
  return JNI_OK;
}

jint JNICALL AttachCurrentThread(JavaVM*, void** env, void*) {
  // Attaching again is a harmless repeat that leaves both counters alone, so attaches can be
  // matched against detaches.
  if (theAttached) {
    *env = theJvm->env();
    return JNI_OK;
  }
  ++theJvm->record.attachCalls;
  // A failed attempt has already raised attachCalls but leaves attaches as it was, and the thread
  // stays unattached.
  if (theJvm->behaviour.attachFails) {
    *env = nullptr;
    return JNI_ERR;
  }
  ++theJvm->record.attaches;
  theAttached = true;
  *env = theJvm->env();
  return JNI_OK;
}

jint JNICALL DetachCurrentThread(JavaVM*) {
  if (!theAttached) {
    Violation("DetachCurrentThread", "of a thread not attached");
    return JNI_EDETACHED;
  }
  theAttached = false;
  ++theJvm->record.detaches;
  return JNI_OK;
}

}  // namespace

Jvm::Jvm() {
  theJvm = this;
  itsListener.parent = &itsComponent;
  itsFunctions.FindClass = FindClass;
  itsFunctions.IsInstanceOf = IsInstanceOf;
  itsFunctions.GetObjectClass = GetObjectClass;
  itsFunctions.GetMethodID = GetMethodID;
  itsFunctions.CallObjectMethodV = CallObjectMethodV;
  itsFunctions.CallVoidMethodV = CallVoidMethodV;
  itsFunctions.NewString = NewString;
  itsFunctions.DeleteLocalRef = DeleteLocalRef;
  itsFunctions.NewLocalRef = NewLocalRef;
  itsFunctions.NewGlobalRef = NewGlobalRef;
  itsFunctions.DeleteGlobalRef = DeleteGlobalRef;
  itsFunctions.IsSameObject = IsSameObject;
  itsFunctions.ExceptionCheck = ExceptionCheck;
  itsFunctions.ExceptionClear = ExceptionClear;
  itsFunctions.ExceptionDescribe = ExceptionDescribe;
  itsFunctions.GetJavaVM = GetJavaVM;
  itsInvoke.GetEnv = GetEnv;
  itsInvoke.AttachCurrentThread = AttachCurrentThread;
  itsInvoke.DetachCurrentThread = DetachCurrentThread;
  // JNIEnv and JavaVM reach their functions through this one pointer, so env() and vm() are usable
  // from here on.
  itsEnv.functions = &itsFunctions;
  itsVm.functions = &itsInvoke;
}

Jvm::~Jvm() { theJvm = nullptr; }

// Changes the flag alone; the attach and detach counts in the record do not move.
void Jvm::SetThreadAttached(bool theAttachedNow) { theAttached = theAttachedNow; }
bool Jvm::threadAttached() const { return theAttached; }
bool Jvm::exceptionPending() const { return thePending; }

int Jvm::liveLocalRefs() const {
  int count = 0;
  // Adds up the counts, not the entries: a component held twice gives 2.
  for (const auto& held : itsLocalRefs) count += held.second;
  return count;
}

}  // namespace jvm_double
