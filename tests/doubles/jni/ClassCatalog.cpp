/*
 * Makes classes on demand from a list of definitions and caches them by name. Find answers from
 * the cache and hands a miss to Make, which calls Find again for element classes, superclasses and
 * java/lang/Class; the mutex is recursive for that reason. Make takes no lock itself and relies on
 * Find holding it. Lookup needs no catalog state and just follows the superclass links.
 */
#include "ClassCatalog.h"

#include <vector>

#include "JavaLangClasses.h"

namespace jnidouble {
ClassCatalog::ClassCatalog(Heap& theHeap, std::vector<ClassDefinition> theClasses)
    : itsHeap(theHeap), itsDefinitions(JavaLangClasses()) {
  for (ClassDefinition& definition : theClasses) itsDefinitions.push_back(std::move(definition));
}

ClassObject* ClassCatalog::Find(const std::string& theName) {
  std::lock_guard<std::recursive_mutex> lock(itsMutex);
  auto found = itsClasses.find(theName);
  if (found != itsClasses.end()) return found->second;
  return Make(theName);
}

// java/lang/String becomes [Ljava/lang/String; while an element that is already an array only
// gains a bracket, as in [[Ljava/lang/String;.
ClassObject* ClassCatalog::ArrayOf(const ClassObject& theElement) {
  if (theElement.name[0] == '[') return Find("[" + theElement.name);
  return Find("[L" + theElement.name + ";");
}

ClassObject* ClassCatalog::Make(const std::string& theName) {
  // Arrays of classes the catalog has; arrays of primitives it has not.
  if (!theName.empty() && theName[0] == '[') {
    std::string element = theName.substr(1);
    // An L and a semicolon with at least one character between them are stripped. A nested array
    // goes to Find as it is, one dimension less each time.
    if (element.size() > 2 && element.front() == 'L' && element.back() == ';') {
      element = element.substr(1, element.size() - 2);
    } else if (element.empty() || element[0] != '[') {
      return nullptr;
    }
    ClassObject* elementClass = Find(element);
    if (elementClass == nullptr) return nullptr;
    ClassObject* array = itsHeap.New<ClassObject>(nullptr);
    array->name = theName;
    array->elementClass = elementClass;
    itsClasses[theName] = array;
    array->superclass = Find("java/lang/Object");
    array->cls = Find("java/lang/Class");
    return array;
  }

  // The first match wins, and java.lang's definitions come first, so a user's definition under one
  // of their names is not reached.
  for (const ClassDefinition& definition : itsDefinitions) {
    if (theName != definition.name) continue;
    // Entered before its superclass and its own class are looked up, so
    // java/lang/Class and java/lang/Object can name each other.
    ClassObject* made = itsHeap.New<ClassObject>(nullptr);
    made->name = theName;
    itsClasses[theName] = made;
    if (definition.superclass != nullptr) made->superclass = Find(definition.superclass);
    made->cls = Find("java/lang/Class");
    for (const MethodDefinition& method : definition.methods) {
      // Built in place: a Method holds an atomic and cannot be moved.
      std::unique_ptr<Method> entry(
          new Method{made, method.name, method.signature, method.isStatic, method.body});
      entry->isNative = method.isNative;
      itsHeap.AddMethod(*made, std::move(entry));
    }
    if (definition.initializer) {
      std::unique_ptr<Method> initializer(
          new Method{made, "<clinit>", "()V", true, definition.initializer});
      // Taken before the move below empties the pointer; the Method keeps its address in the
      // class's list.
      made->initializer = initializer.get();
      itsHeap.AddMethod(*made, std::move(initializer));
    }
    return made;
  }
  return nullptr;
}

const Method* ClassCatalog::Lookup(const ClassObject& theClass, const std::string& theName,
                                   const std::string& theSignature, bool theStatic) {
  // Starts at the class itself, so an overriding method is found before the one it overrides.
  for (const ClassObject* step = &theClass; step != nullptr; step = step->superclass) {
    for (const std::unique_ptr<Method>& method : step->methods) {
      if (method->name == theName && method->signature == theSignature &&
          method->isStatic == theStatic) {
        return method.get();
      }
    }
  }
  return nullptr;
}

}  // namespace jnidouble
