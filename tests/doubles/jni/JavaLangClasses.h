// The classes of java.lang every build of the double has: Object, Class,
// String, Throwable and the exceptions and errors the double throws.
#ifndef JNIDOUBLE_JAVALANGCLASSES_H
#define JNIDOUBLE_JAVALANGCLASSES_H

#include <vector>

#include "ClassDefinitions.h"

namespace jnidouble {

std::vector<ClassDefinition> JavaLangClasses();

}  // namespace jnidouble

#endif
