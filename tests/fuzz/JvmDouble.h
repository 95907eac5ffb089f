// A test double of the JVM for the notification fuzz target, which cannot
// host a real JVM: a JavaVM and JNIEnv answering the calls Lumbrix and the
// stand-in's JAWT make, with one component and one listener whose
// getParent() gives that component. Unlike a real JVM it keeps account of
// what the caller must get right: every local reference held and deleted,
// global references, the text each handle(String) call receives, threads
// attached and detached, and every call made on a thread that is not
// attached or while an exception is pending (the JNI forbids both). Calls
// outside its set are null entries of the function table.
#ifndef TESTS_FUZZ_JVMDOUBLE_H
#define TESTS_FUZZ_JVMDOUBLE_H

#include <jni.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace jvm_double {

// A Java object of the double: a class, a component, a listener, or a
// string with its characters.
struct Object {
  enum class Kind { kClass, kComponent, kListener, kString };
  explicit Object(Kind theKind) : kind(theKind) {}

  Kind kind;
  Object* parent = nullptr;  // a listener's component
  std::u16string text;       // a string's characters
  int globalRefs = 0;
};

// How the double's JVM and listener behave on the next calls.
struct Behaviour {
  bool listenerHasHandle = true;  // else GetMethodID raises NoSuchMethodError
  bool handleThrows = false;      // handle(String) returns with an exception
  bool hasVersion18 = true;       // else GetEnv answers JNI_EVERSION
  bool attachFails = false;       // AttachCurrentThread answers JNI_ERR
};

// What the calls since the last ResetRecord did.
struct Record {
  std::vector<std::u16string> handled;  // each handle(String) call's text
  int getEnvCalls = 0;
  int attachCalls = 0;  // AttachCurrentThread on a thread not attached
  int attaches = 0;     // of those, the ones that attached
  int detaches = 0;
  std::vector<std::string> violations;  // misuses of the JNI, in words
};

// The double's one JVM; the process may hold only one.
class Jvm {
 public:
  Jvm();
  ~Jvm();
  Jvm(const Jvm&) = delete;
  Jvm& operator=(const Jvm&) = delete;

  JavaVM* vm() { return &itsVm; }
  JNIEnv* env() { return &itsEnv; }
  Object* component() { return &itsComponent; }
  Object* listener() { return &itsListener; }

  // Makes the calling thread one the JVM knows, as a Java thread is, or
  // one it has never seen.
  void SetThreadAttached(bool theAttached);
  bool threadAttached() const;
  bool exceptionPending() const;

  // Local references held now: every one a call handed out and the caller
  // has not deleted. Strings not deleted yet (each held by such a reference).
  int liveLocalRefs() const;
  int liveStrings() const { return static_cast<int>(itsStrings.size()); }

  Behaviour behaviour;
  Record record;
  void ResetRecord() { record = Record(); }

  // Used by the function table.
  Object listenerClass{Object::Kind::kClass};
  Object componentClass{Object::Kind::kClass};
  Object stringClass{Object::Kind::kClass};
  std::map<const Object*, int> itsLocalRefs;
  std::map<const Object*, std::unique_ptr<Object>> itsStrings;

 private:
  Object itsComponent{Object::Kind::kComponent};
  Object itsListener{Object::Kind::kListener};
  JNINativeInterface_ itsFunctions{};
  JNIInvokeInterface_ itsInvoke{};
  JNIEnv itsEnv{};
  JavaVM itsVm{};
};

}  // namespace jvm_double

#endif
