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
thread_local bool thePending = false;

struct Method {
  const char* name;
  const char* signature;
};
const Method kGetParent{"getParent", "()Ljava/awt/Component;"};
const Method kHandle{"handle", "(Ljava/lang/String;)V"};

Object* Of(jobject object) { return reinterpret_cast<Object*>(object); }
jobject Ref(Object* object) { return reinterpret_cast<jobject>(object); }

jclass JNICALL FindClass(JNIEnv*, const char* name) {
  if (std::strcmp(name, "java/awt/Component") == 0) {
    return reinterpret_cast<jclass>(&theJvm->componentClass);
  }
  thePending = true;  // NoClassDefFoundError
  return nullptr;
}

jboolean JNICALL IsInstanceOf(JNIEnv*, jobject object, jclass cls) {
  Object* target = Of(object);
  if (cls == reinterpret_cast<jclass>(&theJvm->componentClass)) {
    return target->kind == Object::Kind::kComponent ? JNI_TRUE : JNI_FALSE;
  }
  return JNI_FALSE;
}

jclass JNICALL GetObjectClass(JNIEnv*, jobject object) {
  switch (Of(object)->kind) {
    case Object::Kind::kListener: return reinterpret_cast<jclass>(&theJvm->listenerClass);
    case Object::Kind::kComponent: return reinterpret_cast<jclass>(&theJvm->componentClass);
    case Object::Kind::kString: return reinterpret_cast<jclass>(&theJvm->stringClass);
    case Object::Kind::kClass: break;
  }
  return nullptr;
}

jmethodID JNICALL GetMethodID(JNIEnv*, jclass cls, const char* name, const char* signature) {
  if (cls == reinterpret_cast<jclass>(&theJvm->listenerClass)) {
    for (const Method* method : {&kGetParent, &kHandle}) {
      if (std::strcmp(name, method->name) == 0 && std::strcmp(signature, method->signature) == 0) {
        return reinterpret_cast<jmethodID>(const_cast<Method*>(method));
      }
    }
  }
  thePending = true;  // NoSuchMethodError
  return nullptr;
}

jobject JNICALL CallObjectMethodV(JNIEnv*, jobject object, jmethodID method, va_list) {
  if (method == reinterpret_cast<jmethodID>(const_cast<Method*>(&kGetParent))) {
    return Ref(Of(object)->parent);
  }
  return nullptr;
}

void JNICALL CallVoidMethodV(JNIEnv*, jobject object, jmethodID method, va_list) {
  if (method == reinterpret_cast<jmethodID>(const_cast<Method*>(&kHandle))) {
    ++Of(object)->handled;
  }
}

jstring JNICALL NewString(JNIEnv*, const jchar*, jsize) {
  ++theJvm->itsLiveStrings;
  return reinterpret_cast<jstring>(new Object(Object::Kind::kString));
}

void JNICALL DeleteLocalRef(JNIEnv*, jobject object) {
  if (object != nullptr && Of(object)->kind == Object::Kind::kString) {
    --theJvm->itsLiveStrings;
    delete Of(object);
  }
}

jobject JNICALL NewLocalRef(JNIEnv*, jobject object) { return object; }

jobject JNICALL NewGlobalRef(JNIEnv*, jobject object) {
  if (object != nullptr) ++Of(object)->globalRefs;
  return object;
}

void JNICALL DeleteGlobalRef(JNIEnv*, jobject object) {
  if (object != nullptr && --Of(object)->globalRefs < 0) ++theJvm->itsExtraDeletes;
}

jboolean JNICALL IsSameObject(JNIEnv*, jobject a, jobject b) {
  return a == b ? JNI_TRUE : JNI_FALSE;
}

jboolean JNICALL ExceptionCheck(JNIEnv*) { return thePending ? JNI_TRUE : JNI_FALSE; }
void JNICALL ExceptionClear(JNIEnv*) { thePending = false; }
void JNICALL ExceptionDescribe(JNIEnv*) { thePending = false; }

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

// The objects live as long as the process; the test makes a handful.
std::mutex theObjectsMutex;
std::deque<Object> theObjects;

}  // namespace

Jvm::Jvm() {
  theJvm = this;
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
  itsEnv.functions = &itsFunctions;
  itsVm.functions = &itsInvoke;
}

void Jvm::AttachThisThread() { theAttached = true; }

Object* Jvm::NewComponent() {
  std::lock_guard<std::mutex> lock(theObjectsMutex);
  return &theObjects.emplace_back(Object::Kind::kComponent);
}

Object* Jvm::NewListener(Object* theParent) {
  std::lock_guard<std::mutex> lock(theObjectsMutex);
  Object& listener = theObjects.emplace_back(Object::Kind::kListener);
  listener.parent = theParent;
  return &listener;
}

}  // namespace jni_double
