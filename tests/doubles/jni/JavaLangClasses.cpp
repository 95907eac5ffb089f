/*
 * Defines the root classes as data, with each method bound to a body that reads the C++ object
 * behind self and answers a jvalue. Bodies that answer new text go through NewString, which looks
 * up java/lang/String in the VM's own catalog. DescribeThrowable makes the text that toString and
 * printStackTrace share, and that DetachCurrentThread prints for an uncaught exception.
 */
#include "JavaLangClasses.h"

#include <cstdio>

#include "Invocation.h"
#include "Text.h"
#include "Vm.h"

namespace jnidouble {
namespace {

jvalue Nothing() { return jvalue{}; }

// A string answers itself, with no copy. Other instances get a fixed "@1" in place of a hash, so
// the text is the same from run to run but does not tell two objects of a class apart.
jvalue ObjectToString(Invocation& theCall) {
  if (auto* string = dynamic_cast<StringObject*>(theCall.self)) return ObjectValue(string);
  std::string text = JavaName(theCall.self->cls) + "@1";
  if (auto* cls = dynamic_cast<const ClassObject*>(theCall.self)) text = "class " + JavaName(cls);
  return ObjectValue(NewString(theCall.vm, std::u16string(text.begin(), text.end())));
}

jvalue ObjectGetClass(Invocation& theCall) {
  return ObjectValue(const_cast<ClassObject*>(theCall.self->cls));
}

jvalue ClassGetName(Invocation& theCall) {
  // The cast relies on Invoke, which faults unless the class of self derives from the method's
  // owner, here java/lang/Class.
  std::string name = JavaName(static_cast<const ClassObject*>(theCall.self));
  return ObjectValue(NewString(theCall.vm, std::u16string(name.begin(), name.end())));
}

jvalue ThrowableGetMessage(Invocation& theCall) {
  const auto* throwable = static_cast<const ThrowableObject*>(theCall.self);
  // An empty message stands for none, so a throwable made with an empty text also answers null.
  if (throwable->message.empty()) return ObjectValue(nullptr);
  return ObjectValue(NewString(theCall.vm, throwable->message));
}

jvalue ThrowableGetCause(Invocation& theCall) {
  return ObjectValue(static_cast<const ThrowableObject*>(theCall.self)->cause);
}

jvalue ThrowableToString(Invocation& theCall) {
  const auto* throwable = static_cast<const ThrowableObject*>(theCall.self);
  return ObjectValue(NewString(theCall.vm, DescribeThrowable(*throwable)));
}

jvalue ThrowablePrintStackTrace(Invocation& theCall) {
  const auto* throwable = static_cast<const ThrowableObject*>(theCall.self);
  // Flushing standard output first keeps the two streams in order when they end in the same place.
  // One line is printed, with no stack frames.
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", Utf8FromUtf16(DescribeThrowable(*throwable)).c_str());
  std::fflush(stderr);
  return Nothing();
}

}  // namespace

// Answers the bare heap object, not a reference; for a body's result, Invoke makes the local
// reference.
StringObject* NewString(Vm& theVm, std::u16string theChars) {
  return theVm.GetHeap().New<StringObject>(theVm.Classes().Find("java/lang/String"),
                                           std::move(theChars));
}

// With a message the text is "java.lang.RuntimeException: thrown by handle"; without one it is the
// name alone, with no colon. The name is widened char by char, so it is taken to be ASCII.
std::u16string DescribeThrowable(const ThrowableObject& theThrowable) {
  std::string name = JavaName(theThrowable.cls);
  std::u16string text(name.begin(), name.end());
  if (!theThrowable.message.empty()) text += u": " + theThrowable.message;
  return text;
}

// Each class stands after its superclass, and Object alone names none; keep this when adding one.
// Code that throws names its class by these strings, as NativeArrays.cpp does for the two array
// exceptions, so a renamed entry must be changed there too.
std::vector<ClassDefinition> JavaLangClasses() {
  return {
      {"java/lang/Object",
       nullptr,
       {{"toString", "()Ljava/lang/String;", false, ObjectToString},
        {"getClass", "()Ljava/lang/Class;", false, ObjectGetClass}}},
      {"java/lang/Class",
       "java/lang/Object",
       {{"getName", "()Ljava/lang/String;", false, ClassGetName}}},
      {"java/lang/String", "java/lang/Object", {}},
      {"java/lang/Throwable",
       "java/lang/Object",
       {{"getMessage", "()Ljava/lang/String;", false, ThrowableGetMessage},
        {"toString", "()Ljava/lang/String;", false, ThrowableToString},
        {"getCause", "()Ljava/lang/Throwable;", false, ThrowableGetCause},
        {"printStackTrace", "()V", false, ThrowablePrintStackTrace}}},
      {"java/lang/Exception", "java/lang/Throwable", {}},
      {"java/lang/RuntimeException", "java/lang/Exception", {}},
      {"java/lang/IllegalStateException", "java/lang/RuntimeException", {}},
      {"java/lang/ArrayIndexOutOfBoundsException", "java/lang/RuntimeException", {}},
      {"java/lang/ArrayStoreException", "java/lang/RuntimeException", {}},
      {"java/lang/Error", "java/lang/Throwable", {}},
      {"java/lang/LinkageError", "java/lang/Error", {}},
      {"java/lang/NoClassDefFoundError", "java/lang/LinkageError", {}},
      {"java/lang/ExceptionInInitializerError", "java/lang/LinkageError", {}},
      {"java/lang/NoSuchMethodError", "java/lang/LinkageError", {}},
      {"java/lang/UnsatisfiedLinkError", "java/lang/LinkageError", {}},
  };
}

}  // namespace jnidouble
