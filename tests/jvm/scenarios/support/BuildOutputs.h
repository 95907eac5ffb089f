// What the build made that a scenario run needs: the program and its
// stand-in library, the JDK, the scenario jars and the fake JVM libraries.
#ifndef LAUNCHSVC_TESTS_JVM_SCENARIOS_BUILDOUTPUTS_H
#define LAUNCHSVC_TESTS_JVM_SCENARIOS_BUILDOUTPUTS_H

#include <filesystem>

#include "PrivateJre.h"

namespace scenarios {

// The class launchsvc runs, as each jar has it (java/fixtures/scenarios/,
// java/service/).
enum class Jar {
  kWaitsForCleanup,  // returns after LAUNCHSVC_SCENARIO_CLEANUPS cleanup calls
  kReturnsAtOnce,
  kThrowsFromMain,
  // As kWaitsForCleanup, but main throws once its cleanup calls have come.
  kThrowsAfterCleanup,
  kNoCleanupMethod,  // main never returns
  kProcInfoNull,     // proc_info() gives null
  kSlowToStore,      // initializing the class takes LAUNCHSVC_SCENARIO_INIT_DELAY_MS
  kNoShellClass,     // no com.talvik.service.ServiceShell at all
  kDemo,             // the demo application
  // As kWaitsForCleanup, but each cleanup() throws once it has counted the call.
  kThrowsFromCleanup,
  // As kWaitsForCleanup, but each proc_info() throws.
  kThrowsFromProcInfo,
  // As kWaitsForCleanup, and a shutdown hook records "shutdown-hook".
  kShutdownHook,
  kNoMainMethod,            // the class has no main(String[])
  kStaticInitializerFails,  // the class's static initializer throws
  kIgnoresCleanup,          // cleanup() returns, main never does
  kHangsInCleanup,          // cleanup() never returns, main waits for it
  // As kWaitsForCleanup, but proc_info()'s text holds a U+0000.
  kProcInfoWithNul,
  // As kWaitsForCleanup, but proc_info()'s text has several lines.
  kProcInfoLines,
  // As kWaitsForCleanup, but proc_info() returns once cleanup() has been called.
  kProcInfoWaitsForCleanup,
  // As kWaitsForCleanup, but proc_info() gives an empty text.
  kProcInfoEmpty,
  // As kWaitsForCleanup, but proc_info()'s text has characters in and outside code page 1252.
  kProcInfoManyScripts,
  // Prints a line on System.out and one on System.err, lets a thread of its
  // own end with an uncaught exception, then returns.
  kPrintsToStandardOutput,
};

std::filesystem::path JarFile(Jar theJar);

// The fake libjvm.so, which cannot create a JVM, for kWithoutCreate (it
// exports no JNI_CreateJavaVM), kCreateFails (its JNI_CreateJavaVM returns
// JNI_ERR), kRuntimeMissing (it imports a library of its own, which is not
// laid out beside it) and kUndefinedSymbol (it imports a function that no
// library defines).
std::filesystem::path FakeJvmFile(testsupport::PrivateJre theJre);

std::filesystem::path LaunchsvcProgram();
std::filesystem::path StandinLibrary();
// The JDK the build was configured with.
std::filesystem::path JdkHome();
// Its JVM library and its java program.
std::filesystem::path JdkJvmLibrary();
std::filesystem::path JdkJavaProgram();

}  // namespace scenarios

#endif
