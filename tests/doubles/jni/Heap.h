// Owns every object and method of the double, tells the references and
// method IDs it handed out from anything else a program might pass in, and
// keeps count of the local and global references held.
#ifndef JNIDOUBLE_HEAP_H
#define JNIDOUBLE_HEAP_H

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Journal.h"
#include "Objects.h"

namespace jnidouble {

class Heap {
 public:
  template <typename T, typename... Arguments>
  T* New(Arguments&&... theArguments) {
    auto object = std::make_unique<T>(std::forward<Arguments>(theArguments)...);
    T* address = object.get();
    std::lock_guard<std::mutex> lock(itsMutex);
    itsKnown.insert(static_cast<const Object*>(address));
    itsObjects.push_back(std::move(object));
    return address;
  }

  // Adds a method to its class and makes its ID known.
  jmethodID AddMethod(ClassObject& theClass, std::unique_ptr<Method> theMethod);

  // The object a reference names; null for null. A reference the double
  // never handed out is a fault of theCall; a global reference of its own
  // that was deleted is warned of, and still names its object.
  Object* Resolve(jobject theReference, const char* theCall);

  // As Resolve, and the object must be a T (theWhat names T in the fault).
  template <typename T>
  T* ResolveAs(jobject theReference, const char* theCall, const char* theWhat) {
    Object* object = Resolve(theReference, theCall);
    if (object == nullptr) return nullptr;
    T* typed = dynamic_cast<T*>(object);
    if (typed == nullptr) Fault(std::string(theCall) + " given a reference that is not " + theWhat);
    return typed;
  }

  const Method* ResolveMethod(jmethodID theMethod, const char* theCall);

  // A new local reference to the object, for the program to delete; null
  // for null.
  jobject LocalReference(Object* theObject);
  // False when the reference is a global one of its own, or its object has
  // no local reference left to delete.
  bool DeleteLocalReference(jobject theReference);

  // A new global reference: the object's address, or a record of its own.
  jobject NewGlobalReference(Object* theObject, bool theOfItsOwn);
  // False when the reference is not a global one (or, of its own, was
  // deleted before).
  bool DeleteGlobalReference(jobject theReference);

  // Global references to the object a reference names, not deleted yet.
  int GlobalReferencesTo(jobject theReference);

  // Local references handed out and not deleted; of those, the ones to
  // strings.
  long LocalReferencesHeld();
  long StringsHeld();

  // Frees every object no reference, pending exception or lent buffer
  // reaches, through array elements, a listener's parent or a throwable's
  // cause, and the global references of their own that were deleted;
  // classes stay. A reference to what was freed is one the double never
  // handed out. theRoots adds the VM's own roots.
  void CollectGarbage(const std::vector<const Object*>& theRoots);

 private:
  Object* ResolveLocked(jobject theReference, const char* theCall);

  std::mutex itsMutex;
  std::vector<std::unique_ptr<Object>> itsObjects;
  std::unordered_set<const void*> itsKnown;
  std::unordered_set<const void*> itsMethods;
  long itsLocalReferences = 0;
  long itsStringReferences = 0;
};

}  // namespace jnidouble

#endif
