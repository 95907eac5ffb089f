/*
 * Builds the variant line from a path the runtime DLL reports.
 */
#include "JvmDoubleRuntime.h"
#include "Variant.h"

namespace jvmdouble {

std::string VariantLine() {
  return std::string("variant with-runtime runtime=") + JvmDoubleRuntimePath();
}

}  // namespace jvmdouble
