#include "BuildOutputs.h"

namespace scenarios {

std::filesystem::path JarFile(Jar theJar) {
  switch (theJar) {
    case Jar::kWaitsForCleanup: return SCENARIO_JAR_WAITS_FOR_CLEANUP;
    case Jar::kReturnsAtOnce: return SCENARIO_JAR_RETURNS_AT_ONCE;
    case Jar::kThrowsFromMain: return SCENARIO_JAR_THROWS_FROM_MAIN;
    case Jar::kThrowsAfterCleanup: return SCENARIO_JAR_THROWS_AFTER_CLEANUP;
    case Jar::kThrowsFromCleanup: return SCENARIO_JAR_THROWS_FROM_CLEANUP;
    case Jar::kThrowsFromProcInfo: return SCENARIO_JAR_THROWS_FROM_PROC_INFO;
    case Jar::kNoCleanupMethod: return SCENARIO_JAR_NO_CLEANUP_METHOD;
    case Jar::kProcInfoNull: return SCENARIO_JAR_PROC_INFO_NULL;
    case Jar::kSlowToStore: return SCENARIO_JAR_SLOW_TO_STORE;
    case Jar::kNoShellClass: return SCENARIO_JAR_NO_SHELL_CLASS;
    case Jar::kShutdownHook: return SCENARIO_JAR_SHUTDOWN_HOOK;
    case Jar::kNoMainMethod: return SCENARIO_JAR_NO_MAIN_METHOD;
    case Jar::kStaticInitializerFails: return SCENARIO_JAR_STATIC_INITIALIZER_FAILS;
    case Jar::kIgnoresCleanup: return SCENARIO_JAR_IGNORES_CLEANUP;
    case Jar::kHangsInCleanup: return SCENARIO_JAR_HANGS_IN_CLEANUP;
    case Jar::kProcInfoWithNul: return SCENARIO_JAR_PROC_INFO_WITH_NUL;
    case Jar::kProcInfoLines: return SCENARIO_JAR_PROC_INFO_LINES;
    case Jar::kProcInfoWaitsForCleanup: return SCENARIO_JAR_PROC_INFO_WAITS_FOR_CLEANUP;
    case Jar::kProcInfoEmpty: return SCENARIO_JAR_PROC_INFO_EMPTY;
    case Jar::kProcInfoManyScripts: return SCENARIO_JAR_PROC_INFO_MANY_SCRIPTS;
    case Jar::kPrintsToStandardOutput: return SCENARIO_JAR_PRINTS_TO_STANDARD_OUTPUT;
    case Jar::kDemo: return SCENARIO_JAR_DEMO;
  }
  return {};
}

std::filesystem::path FakeJvmFile(testsupport::PrivateJre theJre) {
  switch (theJre) {
    case testsupport::PrivateJre::kWithoutCreate: return SCENARIO_FAKE_JVM_WITHOUT_CREATE;
    case testsupport::PrivateJre::kCreateFails: return SCENARIO_FAKE_JVM_FAILING_CREATE;
    case testsupport::PrivateJre::kRuntimeMissing: return SCENARIO_FAKE_JVM_NEEDS_RUNTIME;
    case testsupport::PrivateJre::kUndefinedSymbol: return SCENARIO_FAKE_JVM_UNDEFINED_SYMBOL;
    default: testsupport::RefusePrivateJre("host (no fake JVM library)", theJre);
  }
}

std::filesystem::path LaunchsvcProgram() { return SCENARIO_LAUNCHSVC; }
std::filesystem::path StandinLibrary() { return SCENARIO_STANDIN_LIBRARY; }
std::filesystem::path JdkHome() { return SCENARIO_JDK_HOME; }
std::filesystem::path JdkJvmLibrary() { return JdkHome() / "lib" / "server" / "libjvm.so"; }
std::filesystem::path JdkJavaProgram() { return JdkHome() / "bin" / "java"; }

}  // namespace scenarios
