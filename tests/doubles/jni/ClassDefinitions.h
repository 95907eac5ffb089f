// What the catalog makes a class from: its name, superclass and methods.
#ifndef JNIDOUBLE_CLASSDEFINITIONS_H
#define JNIDOUBLE_CLASSDEFINITIONS_H

#include <vector>

#include "Objects.h"

namespace jnidouble {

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
  // Its static initializer, run by FindClass (ClassObject::initializer).
  MethodBody initializer = nullptr;
};

}  // namespace jnidouble

#endif
