// The double's Java objects: small heap records. A JNI reference is the
// record's address, and deleting a reference frees nothing (the heap keeps
// every record until the process ends), so a reference never dangles. A
// global reference is the object's address too, or, where the VM makes
// global references of their own (VmOptions), a record of its own that
// names the object and knows when it was deleted.
#ifndef JNIDOUBLE_OBJECTS_H
#define JNIDOUBLE_OBJECTS_H

#include <jni.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace jnidouble {

struct ClassObject;
struct Invocation;

struct Object {
  explicit Object(const ClassObject* theClass) : cls(theClass) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const ClassObject* cls;
  // NewGlobalRef calls not yet matched by DeleteGlobalRef, and local
  // references handed out and not deleted (heap lock).
  int globalReferences = 0;
  int localReferences = 0;
};

// What a scripted Java method does; the result of a void method is unused.
using MethodBody = std::function<jvalue(Invocation& theCall)>;

struct Method {
  const ClassObject* owner;
  std::string name;
  std::string signature;
  bool isStatic;
  MethodBody body;
  // A method declared native runs the function RegisterNatives bound to it
  // (null until then).
  bool isNative = false;
  std::atomic<void*> nativeCode{nullptr};
};

struct ClassObject : Object {
  using Object::Object;
  std::string name;  // as FindClass takes it: "java/lang/String", "[Ljava/lang/String;"
  const ClassObject* superclass = nullptr;
  const ClassObject* elementClass = nullptr;  // array classes only
  std::vector<std::unique_ptr<Method>> methods;
  // Its static initializer "<clinit>", run by FindClass until it returns
  // without an exception pending; then the class is initialised. Null:
  // initialised from the start.
  const Method* initializer = nullptr;
  std::atomic<bool> initialized{false};
};

struct StringObject : Object {
  StringObject(const ClassObject* theClass, std::u16string theChars)
      : Object(theClass), chars(std::move(theChars)) {}
  const std::u16string chars;
};

struct ArrayObject : Object {
  ArrayObject(const ClassObject* theClass, std::size_t theLength, Object* theInitial)
      : Object(theClass), elements(theLength, theInitial) {}
  std::vector<Object*> elements;
};

// An instance of one of the double's plain classes (java/awt/Canvas, the
// listener classes): what its constructor was given.
struct InstanceObject : Object {
  using Object::Object;
  Object* parent = nullptr;  // getParent()'s answer
  std::u16string tag;        // names the object in the record
};

struct ThrowableObject : Object {
  ThrowableObject(const ClassObject* theClass, std::u16string theMessage,
                  ThrowableObject* theCause = nullptr)
      : Object(theClass), message(std::move(theMessage)), cause(theCause) {}
  const std::u16string message;
  ThrowableObject* const cause;  // getCause()'s answer
};

// A global reference of its own (VmOptions::globalReferencesOfTheirOwn).
struct GlobalReference : Object {
  explicit GlobalReference(Object* theTarget) : Object(nullptr), target(theTarget) {}
  Object* const target;
  bool deleted = false;  // heap lock
};

// True when theClass is theAncestor or derives from it.
bool IsSubclassOf(const ClassObject* theClass, const ClassObject* theAncestor);

// The class name as Java prints it: dots for slashes.
std::string JavaName(const ClassObject* theClass);

// An object for the record: "null", "class <name>" for a class, else the
// name of its class, followed by "(<tag>)" for an instance with a tag.
std::string DescribeObject(const Object* theObject);

inline jobject Reference(Object* theObject) { return reinterpret_cast<jobject>(theObject); }
inline jvalue ObjectValue(Object* theObject) {
  jvalue value{};
  value.l = Reference(theObject);
  return value;
}

}  // namespace jnidouble

#endif
