// The classes the double can find: those of java.lang (JavaLangClasses.h)
// and the ones its user defines. Classes are made on first use, once each,
// and keep their identity.
#ifndef JNIDOUBLE_CLASSCATALOG_H
#define JNIDOUBLE_CLASSCATALOG_H

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ClassDefinitions.h"
#include "Heap.h"

namespace jnidouble {

inline constexpr const char* kConstructorName = "<init>";

class ClassCatalog {
 public:
  ClassCatalog(Heap& theHeap, std::vector<ClassDefinition> theClasses);

  // The class of that name ("java/lang/String", "[Ljava/lang/String;"),
  // or null when the double has no such class.
  ClassObject* Find(const std::string& theName);

  // The class of arrays of theElement.
  ClassObject* ArrayOf(const ClassObject& theElement);

  // The method theClass or one of its superclasses declares; null if none.
  static const Method* Lookup(const ClassObject& theClass, const std::string& theName,
                              const std::string& theSignature, bool theStatic);

 private:
  ClassObject* Make(const std::string& theName);

  Heap& itsHeap;
  std::vector<ClassDefinition> itsDefinitions;
  std::recursive_mutex itsMutex;
  std::map<std::string, ClassObject*> itsClasses;
};

}  // namespace jnidouble

#endif
