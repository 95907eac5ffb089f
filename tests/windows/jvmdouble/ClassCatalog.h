// The classes the double can find: a few of java.lang, the scripted main
// class com/talvik/service/ServiceShell, shaped by the scenario, and the
// viewer classes of ClassDefinitions.h. Classes
// are made on first use, once each, and keep their identity.
#ifndef JVMDOUBLE_CLASSCATALOG_H
#define JVMDOUBLE_CLASSCATALOG_H

#include <map>
#include <mutex>
#include <string>

#include "Heap.h"
#include "Settings.h"

namespace jvmdouble {

inline constexpr const char* kMainClassName = "com/talvik/service/ServiceShell";
inline constexpr const char* kConstructorName = "<init>";

class ClassCatalog {
 public:
  ClassCatalog(Heap& theHeap, const Scenario& theScenario);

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
  const Scenario& itsScenario;
  std::recursive_mutex itsMutex;
  std::map<std::string, ClassObject*> itsClasses;
};

}  // namespace jvmdouble

#endif
