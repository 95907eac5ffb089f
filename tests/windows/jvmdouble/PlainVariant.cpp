/*
 * Supplies the fixed variant line of the build without a runtime DLL.
 */
#include "Variant.h"

namespace jvmdouble {

std::string VariantLine() { return "variant plain"; }

}  // namespace jvmdouble
