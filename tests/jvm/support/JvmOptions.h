// The JVM options of one test binary: its class path and whatever else
// jvm_add_gtest was given, in a source file the build generates for it.
#ifndef TESTS_JVM_SUPPORT_JVMOPTIONS_H
#define TESTS_JVM_SUPPORT_JVMOPTIONS_H

#include <string>
#include <vector>

namespace jvm_options {

std::vector<std::string> BinaryOptions();

}  // namespace jvm_options

#endif
