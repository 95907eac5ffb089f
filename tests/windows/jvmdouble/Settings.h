// What the test asks of the double, read from the environment when the
// program creates its JVM (see README.md for the variables).
#ifndef JVMDOUBLE_SETTINGS_H
#define JVMDOUBLE_SETTINGS_H

#include <chrono>
#include <optional>
#include <string>

namespace jnidouble {}

namespace jvmdouble {

// This build's parts live beside the JNI double's (tests/doubles/jni).
using namespace jnidouble;

// One scripted behaviour of the JVM and of the main class.
struct Scenario {
  const char* name;
  bool createFails;       // JNI_CreateJavaVM answers JNI_ERR
  bool mainClassPresent;  // FindClass finds com/talvik/service/ServiceShell
  bool cleanupPresent;    // the main class has a static cleanup()V
  // main returns after this many calls of cleanup(); 0 returns at once.
  int cleanupsAwaited;
  // Without a cleanup method main waits out the wait limit.
  bool mainPresent = true;              // the main class has main([Ljava/lang/String;)V
  bool mainThrows = false;              // main ends with an exception (after its cleanups, if any)
  bool initializerFails = false;        // FindClass of the main class: its initializer threw
  bool attachFails = false;             // AttachCurrentThread with arguments answers JNI_ERR
  bool cleanupHangs = false;            // cleanup() waits out the wait limit
  bool printsToStandardOutput = false;  // main prints a line on each stream (StandardOutput.h)
};

struct Settings {
  Scenario scenario;
  // Text proc_info() returns; none: it returns null.
  std::optional<std::u16string> procInfo;
  // The longest any scripted wait lasts before it gives up.
  std::chrono::milliseconds waitLimit;
};

// The value of a variable as Windows holds it (UTF-16); when it is unset,
// the value jvm_double.scenario beside the DLL gives it; none otherwise.
std::optional<std::wstring> EnvironmentText(const wchar_t* theName);

// Reads JVM_DOUBLE_SCENARIO, JVM_DOUBLE_PROC_INFO and JVM_DOUBLE_WAIT_MS;
// an unknown scenario or a malformed number is a fault.
Settings ReadSettings();

// The settings JNI_CreateJavaVM read, kept for the process.
const Settings& TheSettings();
void KeepSettings(Settings theSettings);

// The scenario names the double knows, for messages.
std::string KnownScenarioNames();

}  // namespace jvmdouble

#endif
