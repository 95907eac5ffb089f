/*
 * Each function hands one file name macro to PathBesideThisExecutable and returns the resulting
 * path. Nothing is stored here, so the functions can be called in any order.
 */
#include "DoubleFiles.h"

#include "ProcessRunner.h"

namespace windowstest {

std::string PlainDoublePath() { return testsupport::PathBesideThisExecutable(JVM_DOUBLE_FILE); }

std::string DoubleWithRuntimePath() {
  return testsupport::PathBesideThisExecutable(JVM_DOUBLE_WITH_RUNTIME_FILE);
}

std::string DoubleRuntimePath() {
  return testsupport::PathBesideThisExecutable(JVM_DOUBLE_RUNTIME_FILE);
}

std::string WithoutCreatePath() {
  return testsupport::PathBesideThisExecutable(JVM_WITHOUT_CREATE_FILE);
}

std::string ThirtyTwoBitPath() { return testsupport::PathBesideThisExecutable(JVM_32BIT_FILE); }

}  // namespace windowstest
