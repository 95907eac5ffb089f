// A test double of the JVM for the race tests, which run under
// ThreadSanitizer where the real JVM (not instrumented) cannot: a JavaVM
// and JNIEnv answering the few calls Lumbrix and the stand-in's JAWT make,
// with listener and component objects of its own. Calls outside that set
// are null entries of the function table.
//
// It also sees what the real JVM would only crash on or keep quiet about:
// a method called on an object of a class that does not declare it, a
// global reference used after it was deleted, and how often each class's
// handle(String) was looked up.
#ifndef TESTS_LUMBRIX_RACE_JNIDOUBLE_H
#define TESTS_LUMBRIX_RACE_JNIDOUBLE_H

#include <jni.h>

#include <atomic>
#include <functional>

namespace jni_double {

// A Java object of the double: a class, a component, a listener whose
// getParent() returns its component, a string, or a global reference to
// one of them (each NewGlobalRef makes a new one, as the JVM does).
struct Object {
  enum class Kind { kClass, kComponent, kListener, kString, kGlobalRef };
  explicit Object(Kind theKind) : kind(theKind) {}

  Kind kind;
  Object* cls = nullptr;     // a listener's class
  Object* parent = nullptr;  // a listener's component
  std::atomic<int> globalRefs{0};
  std::atomic<int> handled{0};  // a listener's handle(String) calls
  // Run by a listener's handle(String), on the notifying thread; set it
  // before the notifications.
  std::function<void()> onHandle;

  // A class's: how often its handle(String) was looked up, found or not.
  std::atomic<int> handleLookups{0};

  // A global reference's.
  Object* target = nullptr;
  std::atomic<bool> deleted{false};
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
  // A listener of theClass: listenerClass unless given (otherListenerClass,
  // silentListenerClass).
  Object* NewListener(Object* theParent, Object* theClass = nullptr);

  // Attachments made through AttachCurrentThread, and detachments.
  int attached() const { return itsAttached.load(); }
  int detached() const { return itsDetached.load(); }
  // Strings made and not deleted yet; global references deleted more often
  // than they were made.
  int liveStrings() const { return itsLiveStrings.load(); }
  int extraGlobalRefDeletes() const { return itsExtraDeletes.load(); }
  // Calls through a deleted global reference, and calls of a method on an
  // object whose class does not declare it.
  int staleReferenceUses() const { return itsStaleUses.load(); }
  int wrongClassCalls() const { return itsWrongClassCalls.load(); }
  // ExceptionDescribe calls.
  int described() const { return itsDescribed.load(); }

  // Two unrelated listener classes, each with getParent() and
  // handle(String) of its own, and one without handle(String).
  Object listenerClass{Object::Kind::kClass};
  Object otherListenerClass{Object::Kind::kClass};
  Object silentListenerClass{Object::Kind::kClass};
  Object componentClass{Object::Kind::kClass};
  Object stringClass{Object::Kind::kClass};

  // Used by the function table.
  std::atomic<int> itsAttached{0};
  std::atomic<int> itsDetached{0};
  std::atomic<int> itsLiveStrings{0};
  std::atomic<int> itsExtraDeletes{0};
  std::atomic<int> itsStaleUses{0};
  std::atomic<int> itsWrongClassCalls{0};
  std::atomic<int> itsDescribed{0};

 private:
  JNINativeInterface_ itsFunctions{};
  JNIInvokeInterface_ itsInvoke{};
  JNIEnv itsEnv{};
  JavaVM itsVm{};
};

}  // namespace jni_double

#endif
