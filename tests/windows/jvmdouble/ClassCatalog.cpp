/*
 * Turns class names into ClassObjects on demand. Find looks in the map of classes already made
 * and, on a miss, has Make build the class from the list Definitions returns, or from the element
 * class for an array name. Make calls Find again for superclasses and for java/lang/Class, so one
 * request can create several classes, all under the same recursive lock. The heap owns the
 * objects; the map holds plain pointers to them.
 */
#include "ClassCatalog.h"

#include <vector>

#include "ClassDefinitions.h"
#include "ScriptedMethods.h"

namespace jvmdouble {
namespace {

// Builds a fresh list on each call. The order of the entries does not matter, since a superclass
// is named by text and looked up later.
std::vector<ClassDefinition> Definitions(const Scenario& theScenario) {
  std::vector<ClassDefinition> classes = {
      {"java/lang/Object",
       nullptr,
       {{"toString", "()Ljava/lang/String;", false, scripted::ObjectToString},
        {"getClass", "()Ljava/lang/Class;", false, scripted::ObjectGetClass}}},
      {"java/lang/Class",
       "java/lang/Object",
       {{"getName", "()Ljava/lang/String;", false, scripted::ClassGetName}}},
      {"java/lang/String", "java/lang/Object", {}},
      {"java/lang/Throwable",
       "java/lang/Object",
       {{"getMessage", "()Ljava/lang/String;", false, scripted::ThrowableGetMessage},
        {"toString", "()Ljava/lang/String;", false, scripted::ThrowableToString},
        {"getCause", "()Ljava/lang/Throwable;", false, scripted::ThrowableGetCause},
        {"printStackTrace", "()V", false, scripted::ThrowablePrintStackTrace}}},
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
  // ViewerClasses returns a temporary that lives as long as the loop, so its elements can be moved
  // from.
  for (ClassDefinition& viewer : ViewerClasses()) classes.push_back(std::move(viewer));
  // Without the main class, mainPresent and cleanupPresent have no effect, and Find returns null
  // for its name.
  if (theScenario.mainClassPresent) {
    ClassDefinition shell{kMainClassName,
                          "java/lang/Object",
                          {{"proc_info", "()Ljava/lang/String;", true, scripted::ProcInfo}}};
    if (theScenario.mainPresent) {
      shell.methods.push_back({"main", "([Ljava/lang/String;)V", true, scripted::Main});
    }
    if (theScenario.cleanupPresent) {
      shell.methods.push_back({"cleanup", "()V", true, scripted::Cleanup});
    }
    classes.push_back(shell);
  }
  return classes;
}

}  // namespace

ClassCatalog::ClassCatalog(Heap& theHeap, const Scenario& theScenario)
    : itsHeap(theHeap), itsScenario(theScenario) {}

// The lock must be recursive, as Make comes back here on the same thread. A name that is not found
// is not remembered, so asking again searches the definitions again.
ClassObject* ClassCatalog::Find(const std::string& theName) {
  std::lock_guard<std::recursive_mutex> lock(itsMutex);
  auto found = itsClasses.find(theName);
  if (found != itsClasses.end()) return found->second;
  return Make(theName);
}

// "java/lang/String" becomes "[Ljava/lang/String;", and that in turn becomes
// "[[Ljava/lang/String;": an array name gets neither L nor semicolon.
ClassObject* ClassCatalog::ArrayOf(const ClassObject& theElement) {
  if (theElement.name[0] == '[') return Find("[" + theElement.name);
  return Find("[L" + theElement.name + ";");
}

ClassObject* ClassCatalog::Make(const std::string& theName) {
  // Arrays of classes the catalog has; arrays of primitives it has not.
  if (!theName.empty() && theName[0] == '[') {
    std::string element = theName.substr(1);
    // "[Ljava/lang/String;" has lost its bracket by now and here loses L and ";" to give
    // "java/lang/String". "[[Ljava/lang/String;" still starts with a bracket, stays as it is and
    // is resolved by the recursive Find. "[I" leaves "I" and ends in null, as does "[L;", which
    // names no class.
    if (element.size() > 2 && element.front() == 'L' && element.back() == ';') {
      element = element.substr(1, element.size() - 2);
    } else if (element.empty() || element[0] != '[') {
      return nullptr;
    }
    // Looked up before the array is made, so an unknown element class leaves nothing behind in the
    // heap or the map.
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

  for (const ClassDefinition& definition : Definitions(itsScenario)) {
    if (theName != definition.name) continue;
    // Entered before its superclass and its own class are looked up, so
    // java/lang/Class and java/lang/Object can name each other.
    ClassObject* made = itsHeap.New<ClassObject>(nullptr);
    made->name = theName;
    // For java/lang/Object, the lookup of java/lang/Class below makes that class, whose superclass
    // lookup then finds this entry. Without the entry the two would make each other without end.
    itsClasses[theName] = made;
    if (definition.superclass != nullptr) made->superclass = Find(definition.superclass);
    made->cls = Find("java/lang/Class");
    for (const MethodDefinition& method : definition.methods) {
      // Built in place: a Method holds an atomic and cannot be moved.
      std::unique_ptr<Method> entry(
          new Method{made, method.name, method.signature, method.isStatic, method.body});
      entry->isNative = method.isNative;
      // AddMethod also registers the ID; a method put straight into made->methods would be refused
      // by Heap::ResolveMethod.
      itsHeap.AddMethod(*made, std::move(entry));
    }
    return made;
  }
  return nullptr;
}

// Walks from the class up to its root, and the first match wins: toString on
// java/lang/RuntimeException finds the one of Throwable before that of Object. Name, signature and
// static flag must all match, so asking for an instance method as static gives null.
const Method* ClassCatalog::Lookup(const ClassObject& theClass, const std::string& theName,
                                   const std::string& theSignature, bool theStatic) {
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

}  // namespace jvmdouble
