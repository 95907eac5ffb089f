// Owns every object and method of the double and tells the references and
// method IDs it handed out from anything else a program might pass in.
#ifndef JVMDOUBLE_HEAP_H
#define JVMDOUBLE_HEAP_H

#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Faults.h"
#include "Objects.h"

namespace jvmdouble {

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
  // never handed out is a fault of theCall.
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

  void AddGlobalReference(Object* theObject);
  // False when the object has no global reference left to delete.
  bool RemoveGlobalReference(Object* theObject);

 private:
  std::mutex itsMutex;
  std::vector<std::unique_ptr<Object>> itsObjects;
  std::unordered_set<const void*> itsKnown;
  std::unordered_set<const void*> itsMethods;
};

}  // namespace jvmdouble

#endif
