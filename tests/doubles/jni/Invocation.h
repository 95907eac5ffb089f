// One call of a Java method of the double: what its body gets. The body
// is the user's: a class definition names it (ClassDefinitions.h).
#ifndef JNIDOUBLE_INVOCATION_H
#define JNIDOUBLE_INVOCATION_H

#include <jni.h>

#include <string>
#include <vector>

#include "Objects.h"

namespace jnidouble {

class Vm;
struct ThreadState;

struct Invocation {
  Vm& vm;
  ThreadState& thread;
  const Method& method;
  Object* self;  // null for static methods
  std::vector<jvalue> arguments;
};

// "java.lang.NoClassDefFoundError: com/talvik/service/ServiceShell".
std::u16string DescribeThrowable(const ThrowableObject& theThrowable);

// A new java/lang/String.
StringObject* NewString(Vm& theVm, std::u16string theChars);

}  // namespace jnidouble

#endif
