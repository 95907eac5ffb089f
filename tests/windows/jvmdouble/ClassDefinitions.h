// What the catalog makes a class from: its name, superclass and methods.
#ifndef JVMDOUBLE_CLASSDEFINITIONS_H
#define JVMDOUBLE_CLASSDEFINITIONS_H

#include <vector>

#include "Objects.h"

namespace jvmdouble {

struct MethodDefinition {
  const char* name;
  const char* signature;
  bool isStatic;
  MethodBody body;
  bool isNative = false;
};

struct ClassDefinition {
  const char* name;
  const char* superclass;
  std::vector<MethodDefinition> methods;
};

// The AWT classes and the listener classes of native window code under
// test (ViewerClasses.cpp): present in every scenario.
std::vector<ClassDefinition> ViewerClasses();

}  // namespace jvmdouble

#endif
