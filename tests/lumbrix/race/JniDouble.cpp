/*
 * Imitates the part of a JVM that a native listener library calls, and counts misuse instead of
 * crashing on it. The constructor fills the two JNI function tables with the functions here, which
 * reach their counters and classes through one global pointer; a Jvm must therefore exist before
 * any of them is called, and the one made last is served. Objects, classes and global references
 * are all Object entries whose addresses serve as JNI handles. Attachment and the pending
 * exception are kept per thread, since all threads share one JNIEnv.
 */
#include "JniDouble.h"

#include <cstdarg>
#include <cstring>
#include <deque>
#include <mutex>

namespace jni_double {

namespace {

Jvm* theJvm = nullptr;

// Per thread, as the JVM keeps them.
thread_local bool theAttached = false;
// A bare flag: which exception was thrown is not kept.
thread_local bool thePending = false;

// A method: its class, name and descriptor; its ID is its address.
struct Method {
  const Object* owner;
  const char* name;
  const char* signature;
};
constexpr const char* kGetParent = "getParent";
constexpr const char* kGetParentSignature = "()Ljava/awt/Component;";
constexpr const char* kHandle = "handle";
constexpr const char* kHandleSignature = "(Ljava/lang/String;)V";

// The listener classes' methods, of the Jvm made last.
Method theMethods[5];

Object* Of(jobject object) { return reinterpret_cast<Object*>(object); }
jobject Ref(Object* object) { return reinterpret_cast<jobject>(object); }
const Method* MethodOf(jmethodID method) { return reinterpret_cast<const Method*>(method); }

// The object a reference stands for; a use of a deleted global reference
// is counted (the real JVM would read freed memory, or crash).
Object* Resolve(jobject reference) {
  // A local reference is the object's own address, so it and null pass straight through. A deleted
  // global reference still yields its target, so the test runs on and finds the misuse in the
  // count.
  Object* object = Of(reference);
  if (object == nullptr || object->kind != Object::Kind::kGlobalRef) return object;
  if (object->deleted.load()) ++theJvm->itsStaleUses;
  return object->target;
}

// The objects and references live as long as the process.
std::mutex theObjectsMutex;
// Handles are addresses of these elements, so they must not move; a deque's emplace_back leaves
// the existing ones in place, where a vector's could relocate them.
std::deque<Object> theObjects;

Object& NewObject(Object::Kind kind) {
  std::lock_guard<std::mutex> lock(theObjectsMutex);
  return theObjects.emplace_back(kind);
}

jclass JNICALL FindClass(JNIEnv*, const char* name) {
  if (std::strcmp(name, "java/awt/Component") == 0) {
    return reinterpret_cast<jclass>(&theJvm->componentClass);
  }
  thePending = true;  // NoClassDefFoundError
  return nullptr;
}

jboolean JNICALL IsInstanceOf(JNIEnv*, jobject object, jclass cls) {
  Object* target = Resolve(object);
  if (cls == reinterpret_cast<jclass>(&theJvm->componentClass)) {
    return target->kind == Object::Kind::kComponent ? JNI_TRUE : JNI_FALSE;
  }
  return JNI_FALSE;
}

jclass JNICALL GetObjectClass(JNIEnv*, jobject object) {
  Object* target = Resolve(object);
  switch (target->kind) {
    case Object::Kind::kListener: return reinterpret_cast<jclass>(target->cls);
    case Object::Kind::kComponent: return reinterpret_cast<jclass>(&theJvm->componentClass);
    case Object::Kind::kString: return reinterpret_cast<jclass>(&theJvm->stringClass);
    // NewGlobalRef resolves its argument before storing it, so a resolved target is never itself a
    // global reference.
    case Object::Kind::kClass:
    case Object::Kind::kGlobalRef: break;
  }
  return nullptr;
}

jmethodID JNICALL GetMethodID(JNIEnv*, jclass cls, const char* name, const char* signature) {
  auto* target = reinterpret_cast<Object*>(cls);
  // Counted before the search, so failed lookups count too.
  if (std::strcmp(name, kHandle) == 0) ++target->handleLookups;
  for (const Method& method : theMethods) {
    // The owner is part of the match, so handle of two classes gives two different IDs, and an ID
    // used on a listener of the other class can be told apart.
    if (method.owner == target && std::strcmp(name, method.name) == 0 &&
        std::strcmp(signature, method.signature) == 0) {
      return reinterpret_cast<jmethodID>(const_cast<Method*>(&method));
    }
  }
  thePending = true;  // NoSuchMethodError
  return nullptr;
}

// Whether the object's class declares the method; counted when not.
bool Declares(const Object* object, const Method* method) {
  // Classes are compared exactly, without inheritance. With the ID from theMethods[1], owned by
  // listenerClass, a listener of otherListenerClass is counted as a wrong call and the caller
  // drops the call; so is a null object.
  if (object != nullptr && object->kind == Object::Kind::kListener &&
      object->cls == method->owner) {
    return true;
  }
  ++theJvm->itsWrongClassCalls;
  return false;
}

// The C++ wrappers with variable arguments in jni.h go through the V functions, so these are the
// forms to provide.
jobject JNICALL CallObjectMethodV(JNIEnv*, jobject object, jmethodID method, va_list) {
  Object* target = Resolve(object);
  if (!Declares(target, MethodOf(method))) return nullptr;
  if (std::strcmp(MethodOf(method)->name, kGetParent) == 0) return Ref(target->parent);
  return nullptr;
}

void JNICALL CallVoidMethodV(JNIEnv*, jobject object, jmethodID method, va_list) {
  Object* target = Resolve(object);
  if (!Declares(target, MethodOf(method))) return;
  if (std::strcmp(MethodOf(method)->name, kHandle) == 0) {
    // Counted before the hook runs, so a hook already finds its own call in the number. The hook
    // runs on the calling thread and may call back into the JNI.
    ++target->handled;
    if (target->onHandle) target->onHandle();
  }
}

// The text is dropped; only the number of strings not yet deleted matters. Strings stay out of
// theObjects because DeleteLocalRef frees them.
jstring JNICALL NewString(JNIEnv*, const jchar*, jsize) {
  ++theJvm->itsLiveStrings;
  return reinterpret_cast<jstring>(new Object(Object::Kind::kString));
}

void JNICALL DeleteLocalRef(JNIEnv*, jobject object) {
  // For other kinds this does nothing, as their local references are not tracked. Of is used
  // instead of Resolve so that a global reference is not mistaken for its target.
  if (object != nullptr && Of(object)->kind == Object::Kind::kString) {
    --theJvm->itsLiveStrings;
    delete Of(object);
  }
}

jobject JNICALL NewLocalRef(JNIEnv*, jobject object) { return Ref(Resolve(object)); }

jobject JNICALL NewGlobalRef(JNIEnv*, jobject object) {
  if (object == nullptr) return nullptr;
  Object* target = Resolve(object);
  // Each call makes an entry with its own deleted flag, while the target keeps the total: after
  // two calls and one delete, globalRefs is 1 and the other reference is still valid.
  ++target->globalRefs;
  Object& reference = NewObject(Object::Kind::kGlobalRef);
  reference.target = target;
  return Ref(&reference);
}

void JNICALL DeleteGlobalRef(JNIEnv*, jobject object) {
  if (object == nullptr) return;
  Object* reference = Of(object);
  // The order matters: exchange lets just one delete of a reference reach the decrement, even with
  // two threads at once. Made once and deleted twice, the first delete takes globalRefs from 1 to
  // 0, and the second finds the flag set, adds an extra delete and leaves 0.
  if (reference->kind != Object::Kind::kGlobalRef || reference->deleted.exchange(true) ||
      --reference->target->globalRefs < 0) {
    ++theJvm->itsExtraDeletes;
  }
}

jboolean JNICALL IsSameObject(JNIEnv*, jobject a, jobject b) {
  // Compares targets, so a global and a local reference to one object are the same.
  return Resolve(a) == Resolve(b) ? JNI_TRUE : JNI_FALSE;
}

jboolean JNICALL ExceptionCheck(JNIEnv*) { return thePending ? JNI_TRUE : JNI_FALSE; }
void JNICALL ExceptionClear(JNIEnv*) { thePending = false; }
void JNICALL ExceptionDescribe(JNIEnv*) {
  ++theJvm->itsDescribed;
  // Describing an exception also clears it, as the JNI defines.
  thePending = false;
}

jint JNICALL GetJavaVM(JNIEnv*, JavaVM** vm) {
  *vm = theJvm->vm();
  return JNI_OK;
}

jint JNICALL GetEnv(JavaVM*, void** env, jint version) {
  if (version > JNI_VERSION_1_8) return JNI_EVERSION;
  if (!theAttached) {
    *env = nullptr;
    return JNI_EDETACHED;
  }
  *env = theJvm->env();
  return JNI_OK;
}

jint JNICALL AttachCurrentThread(JavaVM*, void** env, void*) {
  // Attaching an attached thread only hands out the environment again and is not counted.
  if (!theAttached) ++theJvm->itsAttached;
  theAttached = true;
  *env = theJvm->env();
  return JNI_OK;
}

jint JNICALL DetachCurrentThread(JavaVM*) {
  if (!theAttached) return JNI_EDETACHED;
  theAttached = false;
  ++theJvm->itsDetached;
  return JNI_OK;
}

}  // namespace

Jvm::Jvm() {
  theJvm = this;
  // The owners are addresses of this Jvm's members. silentListenerClass gets no handle entry,
  // which makes its lookup fail with a pending exception.
  theMethods[0] = {&listenerClass, kGetParent, kGetParentSignature};
  theMethods[1] = {&listenerClass, kHandle, kHandleSignature};
  theMethods[2] = {&otherListenerClass, kGetParent, kGetParentSignature};
  theMethods[3] = {&otherListenerClass, kHandle, kHandleSignature};
  theMethods[4] = {&silentListenerClass, kGetParent, kGetParentSignature};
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
  // Both structures point into this Jvm, so it must stay at its address while they are in use.
  itsEnv.functions = &itsFunctions;
  itsVm.functions = &itsInvoke;
}

// Leaves itsAttached alone, so that count holds only attachments made through the JavaVM
// functions.
void Jvm::AttachThisThread() { theAttached = true; }

Object* Jvm::NewComponent() { return &NewObject(Object::Kind::kComponent); }

Object* Jvm::NewListener(Object* theParent, Object* theClass) {
  Object& listener = NewObject(Object::Kind::kListener);
  // A null class stands for listenerClass.
  listener.cls = theClass != nullptr ? theClass : &listenerClass;
  listener.parent = theParent;
  return &listener;
}

}  // namespace jni_double
