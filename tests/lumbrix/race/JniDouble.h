// A test double of the JVM for the race test, which runs under
// ThreadSanitizer where the real JVM (not instrumented) cannot: a JavaVM
// and JNIEnv answering the few calls Lumbrix and the stand-in's JAWT make,
// with listener and component objects of its own. Calls outside that set
// are null entries of the function table.
#ifndef TESTS_LUMBRIX_RACE_JNIDOUBLE_H
#define TESTS_LUMBRIX_RACE_JNIDOUBLE_H

#include <jni.h>

#include <atomic>

namespace jni_double {

// A Java object of the double: a class, a component, a listener whose
// getParent() returns its component, or a string.
struct Object {
  enum class Kind { kClass, kComponent, kListener, kString };
  explicit Object(Kind theKind) : kind(theKind) {}

  Kind kind;
  Object* parent = nullptr;  // a listener's component
  std::atomic<int> globalRefs{0};
  std::atomic<int> handled{0};  // a listener's handle(String) calls
};

// The double's one JVM.
class Jvm {
 public:
  Jvm();
  Jvm(const Jvm&) = delete;
  Jvm& operator=(const Jvm&) = delete;

  JavaVM* vm() { return &itsVm; }
  JNIEnv* env() { return &itsEnv; }

  // Makes the calling thread one the JVM knows, as a Java thread is.
  void AttachThisThread();

  Object* NewComponent();
  Object* NewListener(Object* theParent);

  // Attachments made through AttachCurrentThread, and detachments.
  int attached() const { return itsAttached.load(); }
  int detached() const { return itsDetached.load(); }
  // Strings made and not deleted yet; global references deleted more often
  // than they were made.
  int liveStrings() const { return itsLiveStrings.load(); }
  int extraGlobalRefDeletes() const { return itsExtraDeletes.load(); }

  // Used by the function table.
  Object listenerClass{Object::Kind::kClass};
  Object componentClass{Object::Kind::kClass};
  Object stringClass{Object::Kind::kClass};
  std::atomic<int> itsAttached{0};
  std::atomic<int> itsDetached{0};
  std::atomic<int> itsLiveStrings{0};
  std::atomic<int> itsExtraDeletes{0};

 private:
  JNINativeInterface_ itsFunctions{};
  JNIInvokeInterface_ itsInvoke{};
  JNIEnv itsEnv{};
  JavaVM itsVm{};
};

}  // namespace jni_double

#endif
