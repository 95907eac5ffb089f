// What sets the two builds of the double apart: the plain one stands
// alone, the other imports jvmdouble_runtime.dll the way a real JVM imports
// the C runtime DLLs of its runtime's bin folder.
#ifndef JVMDOUBLE_VARIANT_H
#define JVMDOUBLE_VARIANT_H

#include <string>

namespace jvmdouble {

// The record line that names the variant: "variant plain", or "variant
// with-runtime runtime=<path the runtime DLL was loaded from>".
std::string VariantLine();

}  // namespace jvmdouble

#endif
