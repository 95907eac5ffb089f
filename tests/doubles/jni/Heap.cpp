/*
 * Hands out objects and methods as JNI references and IDs that are their addresses, and checks
 * those coming back against the sets of known ones. Reference counts live in the objects, and
 * CollectGarbage treats an object with a count above zero as a root. One mutex guards the sets,
 * lists and counts. It is not recursive, so code already holding it calls ResolveLocked instead of
 * Resolve.
 */
#include "Heap.h"

#include <algorithm>

namespace jnidouble {
namespace {

bool IsString(const Object* theObject) {
  return dynamic_cast<const StringObject*>(theObject) != nullptr;
}

}  // namespace

// The ID is the Method's address, which stays valid when the class's list grows because the list
// holds pointers.
jmethodID Heap::AddMethod(ClassObject& theClass, std::unique_ptr<Method> theMethod) {
  Method* method = theMethod.get();
  std::lock_guard<std::mutex> lock(itsMutex);
  itsMethods.insert(method);
  theClass.methods.push_back(std::move(theMethod));
  return reinterpret_cast<jmethodID>(method);
}

Object* Heap::ResolveLocked(jobject theReference, const char* theCall) {
  auto* object = reinterpret_cast<Object*>(theReference);
  // Compares only the pointer's value, so an unknown reference is refused before the cast below
  // reads the object.
  if (itsKnown.count(object) == 0) {
    Fault(std::string(theCall) + " given a reference the double never handed out");
  }
  auto* global = dynamic_cast<GlobalReference*>(object);
  if (global == nullptr) return object;
  // A deleted reference still resolves, with a warning, until CollectGarbage removes it from the
  // known set.
  if (global->deleted) Warn(std::string(theCall) + " given a deleted global reference");
  return global->target;
}

Object* Heap::Resolve(jobject theReference, const char* theCall) {
  if (theReference == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(itsMutex);
  return ResolveLocked(theReference, theCall);
}

// The inner block ends the lock before Fault is called.
const Method* Heap::ResolveMethod(jmethodID theMethod, const char* theCall) {
  {
    std::lock_guard<std::mutex> lock(itsMutex);
    if (theMethod != nullptr && itsMethods.count(theMethod) != 0) {
      return reinterpret_cast<const Method*>(theMethod);
    }
  }
  Fault(std::string(theCall) + " given a method ID the double never handed out");
}

jobject Heap::LocalReference(Object* theObject) {
  if (theObject == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(itsMutex);
  // Local references to one object are the same pointer and differ only in the count: two of them
  // make it 2, and one deletion leaves 1.
  ++theObject->localReferences;
  ++itsLocalReferences;
  // Counts references, not distinct strings: two references to one string add 2.
  if (IsString(theObject)) ++itsStringReferences;
  return Reference(theObject);
}

bool Heap::DeleteLocalReference(jobject theReference) {
  std::lock_guard<std::mutex> lock(itsMutex);
  auto* object = reinterpret_cast<Object*>(theReference);
  if (dynamic_cast<GlobalReference*>(object) != nullptr) return false;
  if (object->localReferences == 0) return false;
  --object->localReferences;
  --itsLocalReferences;
  if (IsString(object)) --itsStringReferences;
  return true;
}

jobject Heap::NewGlobalReference(Object* theObject, bool theOfItsOwn) {
  if (theObject == nullptr) return nullptr;
  // Without a reference of its own the caller gets the object's address, and only the count shows
  // that a global reference exists. With one, a separate GlobalReference is made, so a use after
  // its deletion can be told apart from other uses of the object.
  if (!theOfItsOwn) {
    std::lock_guard<std::mutex> lock(itsMutex);
    ++theObject->globalReferences;
    return Reference(theObject);
  }
  GlobalReference* reference = New<GlobalReference>(theObject);
  std::lock_guard<std::mutex> lock(itsMutex);
  ++theObject->globalReferences;
  return Reference(reference);
}

bool Heap::DeleteGlobalReference(jobject theReference) {
  std::lock_guard<std::mutex> lock(itsMutex);
  auto* object = reinterpret_cast<Object*>(theReference);
  if (auto* global = dynamic_cast<GlobalReference*>(object)) {
    if (global->deleted) return false;
    // Marked, not freed, so that a later use can be reported and a second deletion returns false
    // without lowering the target's count again.
    global->deleted = true;
    --global->target->globalReferences;
    return true;
  }
  if (object->globalReferences == 0) return false;
  --object->globalReferences;
  return true;
}

int Heap::GlobalReferencesTo(jobject theReference) {
  if (theReference == nullptr) return 0;
  std::lock_guard<std::mutex> lock(itsMutex);
  return ResolveLocked(theReference, "GlobalReferencesTo")->globalReferences;
}

long Heap::LocalReferencesHeld() {
  std::lock_guard<std::mutex> lock(itsMutex);
  return itsLocalReferences;
}

long Heap::StringsHeld() {
  std::lock_guard<std::mutex> lock(itsMutex);
  return itsStringReferences;
}

// Mark and sweep: gathers the roots, follows the links between objects, then drops what was not
// reached. An object held only by a local variable of the caller must be among theRoots to
// survive.
void Heap::CollectGarbage(const std::vector<const Object*>& theRoots) {
  std::lock_guard<std::mutex> lock(itsMutex);
  std::unordered_set<const Object*> reached;
  std::vector<const Object*> pending(theRoots.begin(), theRoots.end());
  for (const std::unique_ptr<Object>& object : itsObjects) {
    const Object* held = object.get();
    if (auto* global = dynamic_cast<const GlobalReference*>(held)) {
      // The target is the root here; the GlobalReference itself never enters the reached set, so
      // the sweep judges it by its deleted flag.
      if (!global->deleted) pending.push_back(global->target);
      continue;
    }
    if (held->localReferences > 0 || held->globalReferences > 0 ||
        dynamic_cast<const ClassObject*>(held) != nullptr) {
      pending.push_back(held);
    }
  }
  while (!pending.empty()) {
    const Object* object = pending.back();
    pending.pop_back();
    // Skips null links and objects already visited, which also ends cycles such as two arrays
    // holding each other.
    if (object == nullptr || !reached.insert(object).second) continue;
    if (auto* array = dynamic_cast<const ArrayObject*>(object)) {
      pending.insert(pending.end(), array->elements.begin(), array->elements.end());
    } else if (auto* instance = dynamic_cast<const InstanceObject*>(object)) {
      pending.push_back(instance->parent);
    } else if (auto* throwable = dynamic_cast<const ThrowableObject*>(object)) {
      pending.push_back(throwable->cause);
    }
  }
  // A partition keeps the dropped pointers intact at the end of the list, where remove_if would
  // leave them unspecified; the loop below needs their addresses.
  auto unreached = std::stable_partition(
      itsObjects.begin(), itsObjects.end(), [&](const std::unique_ptr<Object>& object) {
        auto* global = dynamic_cast<const GlobalReference*>(object.get());
        return global != nullptr ? !global->deleted : reached.count(object.get()) != 0;
      });
  // Must come before the erase, which destroys the objects and with them the addresses to forget.
  for (auto at = unreached; at != itsObjects.end(); ++at) itsKnown.erase(at->get());
  itsObjects.erase(unreached, itsObjects.end());
}

}  // namespace jnidouble
