/*
 * Builds the Java objects the tests pass around by looking up a class, finding its constructor by
 * signature and calling it through JNI. A class or constructor that cannot be found becomes a
 * std::runtime_error.
 */
#include "JavaObjects.h"

#include <cstdarg>
#include <stdexcept>
#include <vector>

namespace lumbrixtest {
namespace {

jclass RequiredClass(JNIEnv* theEnv, const char* theName) {
  jclass cls = theEnv->FindClass(theName);
  if (cls == nullptr) throw std::runtime_error(std::string("the JVM double has no ") + theName);
  return cls;
}

// The variable arguments must match theSignature in number, order and type, since nothing here
// compares them with it; "()V" takes none.
jobject Construct(JNIEnv* theEnv, jclass theClass, const char* theSignature, ...) {
  jmethodID init = theEnv->GetMethodID(theClass, "<init>", theSignature);
  if (init == nullptr) throw std::runtime_error(std::string("no constructor ") + theSignature);
  va_list arguments;
  va_start(arguments, theSignature);
  jobject made = theEnv->NewObjectV(theClass, init, arguments);
  va_end(arguments);
  return made;
}

}  // namespace

jobject NewCanvas(JNIEnv* theEnv) {
  return Construct(theEnv, RequiredClass(theEnv, "java/awt/Canvas"), "()V");
}

// The signature fixes the argument order: first the parent component, then the tag.
jobject NewListener(JNIEnv* theEnv, const char* theClass, jobject theParent,
                    const std::string& theTag) {
  return Construct(theEnv, RequiredClass(theEnv, theClass),
                   "(Ljava/awt/Component;Ljava/lang/String;)V", theParent,
                   theEnv->NewStringUTF(theTag.c_str()));
}

jobject NewParentlessListener(JNIEnv* theEnv, const std::string& theTag) {
  return Construct(theEnv, RequiredClass(theEnv, kParentlessListener), "(Ljava/lang/String;)V",
                   theEnv->NewStringUTF(theTag.c_str()));
}

jstring JavaString(JNIEnv* theEnv, const std::u16string& theText) {
  // jchar and char16_t are distinct types, so the units are copied; the explicit length keeps
  // embedded zeros and needs no terminator.
  std::vector<jchar> units(theText.begin(), theText.end());
  return theEnv->NewString(units.data(), static_cast<jsize>(units.size()));
}

jobject NativeReceiver(JNIEnv* theEnv) { return RequiredClass(theEnv, "java/lang/Object"); }

std::string Described(const char* theClass, const std::string& theTag) {
  return std::string(theClass) + "(" + theTag + ")";
}

}  // namespace lumbrixtest
