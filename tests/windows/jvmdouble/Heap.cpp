/*
 * Registers methods and checks the handles that programs pass in. A handle is the object's or
 * method's own address, and it is looked up in a set before anything reads through it, so a stray
 * pointer ends in a Fault and not in a wild read.
 */
#include "Heap.h"

namespace jvmdouble {

jmethodID Heap::AddMethod(ClassObject& theClass, std::unique_ptr<Method> theMethod) {
  Method* method = theMethod.get();
  std::lock_guard<std::mutex> lock(itsMutex);
  itsMethods.insert(method);
  // The class holds pointers to its methods, so a growing vector does not move a Method and its ID
  // stays valid.
  theClass.methods.push_back(std::move(theMethod));
  return reinterpret_cast<jmethodID>(method);
}

Object* Heap::Resolve(jobject theReference, const char* theCall) {
  if (theReference == nullptr) return nullptr;
  {
    // The inner block releases the lock before Fault is called.
    std::lock_guard<std::mutex> lock(itsMutex);
    Object* object = reinterpret_cast<Object*>(theReference);
    if (itsKnown.count(object) != 0) return object;
  }
  Fault(std::string(theCall) + " given a reference the double never handed out");
}

const Method* Heap::ResolveMethod(jmethodID theMethod, const char* theCall) {
  {
    std::lock_guard<std::mutex> lock(itsMutex);
    if (theMethod != nullptr && itsMethods.count(theMethod) != 0) {
      return reinterpret_cast<const Method*>(theMethod);
    }
  }
  Fault(std::string(theCall) + " given a method ID the double never handed out");
}

void Heap::AddGlobalReference(Object* theObject) {
  std::lock_guard<std::mutex> lock(itsMutex);
  ++theObject->globalReferences;
}

bool Heap::RemoveGlobalReference(Object* theObject) {
  std::lock_guard<std::mutex> lock(itsMutex);
  if (theObject->globalReferences == 0) return false;
  --theObject->globalReferences;
  return true;
}

}  // namespace jvmdouble
